/*
 * Checks the second generation's dump, which is one wavetable message followed by 61 wave
 * messages. The framing test runs several pictures through both conversion modes, since message
 * boundaries must not depend on the samples. The others pin the table entries, the split wave
 * numbers and the sample nibbles, the last by comparing them with the first generation's dump of
 * the same picture.
 */
#include "gen2/gen2_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gen1/gen1_dump.h"
#include "tests/pictures.h"

namespace kolvane {
namespace {

using testing::dump_of;
using Bytes = std::vector<std::uint8_t>;

Bytes slice(const Bytes& dump, std::size_t offset, std::size_t length) {
  return {dump.begin() + static_cast<std::ptrdiff_t>(offset),
          dump.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

// The table message takes 7 + 256 + 2 = 265 bytes and each wave message 7 + 128 + 2 = 137, so wave
// 60 starts at 8485 and the dump ends at 8622.
std::size_t wave_message(int j) { return 265 + 137 * static_cast<std::size_t>(j); }

TEST(Gen2DumpTest, FramingHoldsForAnyPictureAndMode) {
  const WavePicture pictures[] = {testing::filled(0), testing::filled(255),
                                  testing::random_picture(3), testing::sparse_spectra(4),
                                  testing::white_with(62, 0, 0)};
  for (const WavePicture& picture : pictures) {
    for (ConversionMode mode : {ConversionMode::kDirect, ConversionMode::kSynthesis}) {
      const Bytes dump = dump_of(picture, mode, write_gen2_dump);
      ASSERT_EQ(dump.size(), 8622u);
      EXPECT_EQ(std::count(dump.begin(), dump.end(), 0xF0), 62);
      EXPECT_EQ(std::count(dump.begin(), dump.end(), 0xF7), 62);
      // Just the 62 start and 62 end bytes may have the top bit set; a data byte that had it would
      // be read as a status byte and break the message.
      EXPECT_EQ(std::count_if(dump.begin(), dump.end(), [](std::uint8_t b) { return b >= 0x80; }),
                124);
      EXPECT_EQ(slice(dump, 263, 2), (Bytes{0x7F, 0xF7}));
      for (int j = 0; j < kWaveCount; ++j) {
        ASSERT_EQ(dump[wave_message(j)], 0xF0);
        ASSERT_EQ(slice(dump, wave_message(j) + 135, 2), (Bytes{0x7F, 0xF7}));
      }
    }
  }
}

TEST(Gen2DumpTest, WavetableMessageListsWaves1000To1060) {
  const Bytes dump = dump_of(testing::filled(128), ConversionMode::kDirect, write_gen2_dump);
  EXPECT_EQ(slice(dump, 0, 7), (Bytes{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}));
  EXPECT_EQ(slice(dump, 7, 4), (Bytes{0x0, 0x3, 0xE, 0x8}));           // 1000
  EXPECT_EQ(slice(dump, 7 + 60 * 4, 4), (Bytes{0x0, 0x4, 0x2, 0x4}));  // 1060
  // The three unused entries are 0xFFFF, which makes twelve nibbles of F.
  EXPECT_EQ(slice(dump, 7 + 61 * 4, 12), Bytes(12, 0x0F));
}

TEST(Gen2DumpTest, WaveNumbersSplitIntoSevenBitHalves) {
  const Bytes dump = dump_of(testing::filled(0), ConversionMode::kDirect, write_gen2_dump);
  EXPECT_EQ(slice(dump, wave_message(0), 7), (Bytes{0xF0, 0x3E, 0x0E, 0x00, 0x12, 0x07, 0x68}));
  // Wave 23 is the last whose high half is 7; wave 24 must carry into the high half and clear the
  // low one.
  EXPECT_EQ(slice(dump, wave_message(23) + 5, 2), (Bytes{0x07, 0x7F}));  // 1023
  EXPECT_EQ(slice(dump, wave_message(24) + 5, 2), (Bytes{0x08, 0x00}));  // 1024
  EXPECT_EQ(slice(dump, wave_message(60) + 5, 2), (Bytes{0x08, 0x24}));  // 1060
  for (int j = 0; j < kWaveCount; ++j) {
    // Black reads as 255, so both nibbles of each sample are F.
    ASSERT_EQ(slice(dump, wave_message(j) + 7, 128), Bytes(128, 0x0F)) << "wave " << j;
  }
}

TEST(Gen2DumpTest, SamplesAreTheSameAsTheFirstGenerations) {
  const WavePicture picture = testing::random_picture(9);
  for (ConversionMode mode : {ConversionMode::kDirect, ConversionMode::kSynthesis}) {
    const Bytes first = dump_of(picture, mode, write_gen1_dump);
    const Bytes second = dump_of(picture, mode, write_gen2_dump);
    for (int j = 0; j < kWaveCount; ++j) {
      // Both layouts store a wave as 128 nibbles, high one first, so the runs compare directly
      // once the different headers are skipped.
      ASSERT_EQ(slice(second, wave_message(j) + 7, 128),
                slice(first, 3077 + 128 * static_cast<std::size_t>(j), 128));
    }
  }
}

}  // namespace
}  // namespace kolvane
