#include "core/nibble_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace kolvane {
namespace {

std::vector<std::uint8_t> bytes_of(const NibbleWriter& out) {
  return {out.pending().begin(), out.pending().end()};
}

TEST(NibbleWriterTest, SplitsBytesAndWordsIntoNibblesMostSignificantFirst) {
  NibbleWriter out;
  out.put_byte(0xA7);
  EXPECT_EQ(out.checksum(), 17);
  out.put_word(0x0132);
  out.put_byte(0);
  EXPECT_EQ(bytes_of(out), (std::vector<std::uint8_t>{0x0A, 0x07, 0x00, 0x01, 0x03, 0x02, 0, 0}));
  EXPECT_EQ(out.checksum(), 17 + 6);
}

TEST(NibbleWriterTest, ChecksumWrapsAndIgnoresRawBytes) {
  NibbleWriter out;
  out.put_word(0xFFFF);
  EXPECT_EQ(out.checksum(), 60);
  for (int k = 0; k < 4; ++k) out.put_word(0xFFFF);
  EXPECT_EQ(out.checksum(), 44);  // 300 mod 256
  out.put_raw(0xF0);
  out.put_raw(0x7F);
  EXPECT_EQ(out.checksum(), 44);
  EXPECT_EQ(out.pending().size(), 22u);
  EXPECT_EQ(out.pending().back(), 0x7F);
  out.reset_checksum();
  EXPECT_EQ(out.checksum(), 0);
}

TEST(NibbleWriterTest, WritingPastTheBufferWithoutAFileIsReportedAsNotOpen) {
  NibbleWriter out;
  for (std::size_t k = 0; k < kMaxDumpBytes; ++k) out.put_raw(1);
  EXPECT_EQ(out.pending().size(), kMaxDumpBytes);
  out.put_raw(2);
  EXPECT_EQ(out.pending().size(), kMaxDumpBytes);
  const RunError error = out.close();
  EXPECT_EQ(error.number, kErrorNotOpen);
  EXPECT_EQ(error.place, FailPlace::kOutputWrite);
}

TEST(NibbleWriterTest, ChecksumCountsNibblesOnlyAcrossBufferFlushes) {
  char path[] = "/tmp/nibble-writer-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  NibbleWriter out;
  ASSERT_FALSE(out.open(path));
  out.put_byte(0xFF);  // counted before the reset only
  out.reset_checksum();
  unsigned want = 0;
  std::vector<std::uint8_t> written = {0x0F, 0x0F};
  for (int k = 0; k < 3000; ++k) {  // about 18 000 bytes: the buffer fills and flushes
    const auto b = static_cast<std::uint8_t>(k * 37);
    out.put_raw(0xF0);
    out.put_byte(b);
    const std::uint16_t w = static_cast<std::uint16_t>(k * 1009);
    out.put_words(std::span<const std::uint16_t>(&w, 1));
    want += (b >> 4) + (b & 15) + (w >> 12) + ((w >> 8) & 15) + ((w >> 4) & 15) + (w & 15);
    written.insert(written.end(),
                   {0xF0, static_cast<std::uint8_t>(b >> 4), static_cast<std::uint8_t>(b & 15),
                    static_cast<std::uint8_t>(w >> 12), static_cast<std::uint8_t>((w >> 8) & 15),
                    static_cast<std::uint8_t>((w >> 4) & 15), static_cast<std::uint8_t>(w & 15)});
  }
  EXPECT_EQ(out.checksum(), want % 256);
  EXPECT_FALSE(out.close());
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(file, written);
  ::unlink(path);
}

}  // namespace
}  // namespace kolvane
