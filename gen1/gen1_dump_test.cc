/*
 * Checks the first generation's dump by position: header, twelve tables, 61 waves, checksum and
 * end byte, 10887 bytes in all. Three tests convert a picture through dump_of, while the last
 * hands samples straight to write_gen1_dump. Many offsets are literal numbers, so a changed format
 * constant shows up here too.
 */
#include "gen1/gen1_dump.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/pictures.h"

namespace kolvane {
namespace {

using testing::dump_of;
using testing::filled;
using Bytes = std::vector<std::uint8_t>;

// offset + length must not pass the end of the dump, so the callers assert its size first.
Bytes slice(const Bytes& dump, std::size_t offset, std::size_t length) {
  return {dump.begin() + static_cast<std::ptrdiff_t>(offset),
          dump.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

// Joins four nibbles, the high one first: 0, 0, F, 6 gives 0x00F6, which is 246.
std::uint16_t word_at(const Bytes& dump, std::size_t offset) {
  std::uint16_t w = 0;
  for (std::size_t k = 0; k < 4; ++k) w = static_cast<std::uint16_t>(w << 4 | dump[offset + k]);
  return w;
}

TEST(Gen1DumpTest, KnownBytesOfAnAllWhiteDirectDump) {
  const Bytes dump = dump_of(filled(255), ConversionMode::kDirect, write_gen1_dump);
  ASSERT_EQ(dump.size(), 10887u);
  EXPECT_EQ(slice(dump, 0, 5), (Bytes{0xF0, 0x3E, 0x00, 0x00, 0x53}));
  EXPECT_EQ(slice(dump, 5, 4), (Bytes{0x00, 0x00, 0x0F, 0x06}));    // wave 246
  EXPECT_EQ(slice(dump, 245, 4), (Bytes{0x00, 0x01, 0x03, 0x02}));  // wave 306
  EXPECT_EQ(slice(dump, 249, 12), Bytes(12, 0x0F));                 // entries 61..63
  EXPECT_EQ(slice(dump, 3077, 7808), Bytes(7808, 0x00));
  // The 61 named entries add 726 and the unused entries of twelve tables 12 x 180 = 2160; 2886 mod
  // 128 is 70, or 0x46.
  EXPECT_EQ(dump[10885], 0x46);  // the table block's nibbles sum to 2886
  EXPECT_EQ(dump[10886], 0xF7);
}

TEST(Gen1DumpTest, AllBlackSendsFullSamplesAndTheSameChecksum) {
  const Bytes dump = dump_of(filled(0), ConversionMode::kDirect, write_gen1_dump);
  ASSERT_EQ(dump.size(), 10887u);
  EXPECT_EQ(slice(dump, 3077, 7808), Bytes(7808, 0x0F));
  EXPECT_EQ(dump[10885], 0x46);  // 7808 x 15 is a multiple of 128
}

TEST(Gen1DumpTest, EveryTableEntry) {
  const Bytes dump = dump_of(testing::random_picture(1), ConversionMode::kDirect, write_gen1_dump);
  for (int t = 0; t < kGen1TableCount; ++t) {
    for (int e = 0; e < kTableEntries; ++e) {
      // A table takes 256 bytes, so table 11 entry 63 starts at 3073 and ends just before the
      // waves at 3077.
      const int want = e >= kWaveCount ? 0xFFFF : t == 0 ? 246 + e : 0;
      ASSERT_EQ(word_at(dump, 5 + static_cast<std::size_t>((t * kTableEntries + e) * 4)), want)
          << "table " << t << " entry " << e;
    }
  }
}

TEST(Gen1DumpTest, WavesInOrderAndChecksumOverBothBlocks) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    WaveSamples samples;
    for (int j = 0; j < kWaveCount; ++j) {
      for (int i = 0; i < kSamplesPerWave; ++i) {
        // The unsigned product is cut to its low byte: seed 2, wave 1, sample 0 gives 4738, stored
        // as 130.
        samples.wave[j][i] = static_cast<std::uint8_t>((j * 64 + i) * seed * 37 + seed);
      }
    }
    NibbleWriter out;
    write_gen1_dump(out, samples);
    const Bytes dump(out.bytes().begin(), out.bytes().end());
    ASSERT_EQ(dump.size(), kGen1DumpBytes);
    unsigned sum = 0;
    for (std::size_t k = kGen1TableBlockOffset; k < kGen1ChecksumOffset; ++k) {
      ASSERT_LT(dump[k], 0x10) << "offset " << k;
      sum += dump[k];
    }
    EXPECT_EQ(dump[kGen1ChecksumOffset], sum % 128);
    for (int j = 0; j < kWaveCount; ++j) {
      for (int i = 0; i < kSamplesPerWave; ++i) {
        const std::size_t at = kGen1WaveBlockOffset + static_cast<std::size_t>(j * 128 + i * 2);
        ASSERT_EQ(dump[at] << 4 | dump[at + 1], samples.wave[j][i]) << j << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kolvane
