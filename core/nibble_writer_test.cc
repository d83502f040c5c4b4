#include "core/nibble_writer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kolvane
