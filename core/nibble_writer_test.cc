/*
 * Exercises the nibble encoder through its public calls, looking at the stored bytes and the
 * checksum side by side. Small inputs with sums worked by hand fix the nibble order, the wrap and
 * the exclusion of raw bytes. Run calls are then compared with single calls over many values, and
 * a last writer is filled past its end.
 */
#include "core/nibble_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kolvane {
namespace {

std::vector<std::uint8_t> bytes_of(const NibbleWriter& out) {
  return {out.bytes().begin(), out.bytes().end()};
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
  // Four nibbles of 15; the four further words below bring the sum to 300.
  EXPECT_EQ(out.checksum(), 60);
  for (int k = 0; k < 4; ++k) out.put_word(0xFFFF);
  EXPECT_EQ(out.checksum(), 44);  // 300 mod 256
  out.put_raw(0xF0);
  out.put_raw(0x7F);
  EXPECT_EQ(out.checksum(), 44);
  // Five words of four nibbles each, plus the two raw bytes.
  EXPECT_EQ(out.bytes().size(), 22u);
  EXPECT_EQ(out.bytes().back(), 0x7F);
  out.reset_checksum();
  EXPECT_EQ(out.checksum(), 0);
}

TEST(NibbleWriterTest, RunsWriteWhatSingleCallsWriteAndNothingPastTheBuffer) {
  NibbleWriter runs;
  NibbleWriter singles;
  // Kept at full width and reduced only in the comparison, so it does not share the writer's 8-bit
  // wrap.
  unsigned want = 0;
  const std::uint8_t raw[] = {0xF0, 0x7F};
  for (int k = 0; k < 400; ++k) {  // about 2800 bytes a writer
    const auto b = static_cast<std::uint8_t>(k * 37);
    const auto w = static_cast<std::uint16_t>(k * 1009);
    runs.put_raw(raw);
    runs.put_bytes(std::span<const std::uint8_t>(&b, 1));
    runs.put_words(std::span<const std::uint16_t>(&w, 1));
    for (std::uint8_t r : raw) singles.put_raw(r);
    singles.put_byte(b);
    singles.put_word(w);
    want += (b >> 4) + (b & 15) + (w >> 12) + ((w >> 8) & 15) + ((w >> 4) & 15) + (w & 15);
  }
  EXPECT_EQ(bytes_of(runs), bytes_of(singles));
  EXPECT_EQ(runs.checksum(), want % 256);
  EXPECT_EQ(singles.checksum(), want % 256);
  // A full buffer takes no more: a run that does not fit is cut at the end.
  NibbleWriter full;
  const std::vector<std::uint8_t> big(kMaxDumpBytes / 2 + 1, 0x12);
  full.put_bytes(big);
  ASSERT_EQ(full.bytes().size(), kMaxDumpBytes);
  // The last byte is the high nibble of 12h, which holds only while kMaxDumpBytes is odd: the
  // final pair is split and its low nibble dropped.
  EXPECT_EQ(full.bytes().back(), 0x01);
  full.put_raw(0xF7);
  EXPECT_EQ(full.bytes().size(), kMaxDumpBytes);
}

}  // namespace
}  // namespace kolvane
