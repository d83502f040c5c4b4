/*
 * Checks the dump reader against dumps made by the two real writers, both intact and damaged.
 * Intact dumps are read, turned back into a picture and written again, which must reproduce the
 * same bytes. Damaged ones are made by changing, cutting or extending a good dump, and the
 * reported offset must be the first byte that breaks the layout. The offsets used follow from the
 * layouts: a first-generation dump has 10887 bytes, while a second-generation one has a 265-byte
 * table message followed by 61 wave messages of 137 bytes, 8622 in all.
 */
#include "core/dump_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "tests/pictures.h"

namespace kolvane {
namespace {

using Bytes = std::vector<std::uint8_t>;
using kolvane::testing::dump_of;

Bytes first_dump() {
  return dump_of(kolvane::testing::random_picture(11), ConversionMode::kSynthesis, write_gen1_dump);
}
Bytes second_dump() {
  return dump_of(kolvane::testing::random_picture(12), ConversionMode::kDirect, write_gen2_dump);
}

TEST(DumpReaderTest, ReadsBothGenerationsBackToTheirWaves) {
  for (ConversionMode mode : {ConversionMode::kDirect, ConversionMode::kSynthesis}) {
    const WavePicture picture = kolvane::testing::sparse_spectra(3);
    for (DumpWriter writer : {write_gen1_dump, write_gen2_dump}) {
      const Bytes dump = dump_of(picture, mode, writer);
      const DumpReading reading = read_dump(dump);
      ASSERT_TRUE(reading.valid) << describe_fault(reading.fault);
      const DumpContents& c = reading.contents;
      // The writer's address tells which generation's expectations apply, as both writers share
      // one function type.
      const bool first = writer == write_gen1_dump;
      EXPECT_EQ(c.generation, first ? Generation::kFirst : Generation::kSecond);
      EXPECT_EQ(c.messages, first ? 1 : 62);
      EXPECT_EQ(c.wave_numbers[0], first ? 246 : 1000);
      EXPECT_EQ(c.wave_numbers[60], first ? 306 : 1060);
      // Converting the picture back in direct mode gives the same dump.
      const WavePicture back = picture_of(c.samples);
      EXPECT_EQ(dump_of(back, ConversionMode::kDirect, writer), dump);
      // Only direct mode promises the original picture back; for synthesis the test asks just that
      // the dump be reproduced.
      if (mode == ConversionMode::kDirect) {
        EXPECT_EQ(back.bytes, picture.bytes);
      }
    }
  }
}

// The reader does not compare table entries with wave numbers, so a dump whose table names a wave
// it does not carry still reads as valid.
TEST(DumpReaderTest, ReportsAnyWaveNumbersAndTableEntries) {
  Bytes dump = second_dump();
  dump[265 + 5] = 0x01;  // wave 0 is number 1 << 7 | 68h
  dump[7] = 0x0F;        // table entry 0 becomes F3E8h
  const DumpReading reading = read_dump(dump);
  ASSERT_TRUE(reading.valid);
  const DumpContents& c = reading.contents;
  EXPECT_EQ(c.wave_numbers[0], 0x80 + 0x68);
  EXPECT_EQ(c.tables[0][0], 0xF3E8);
}

// Each kind of damage is rejected at the first byte it spoils.
TEST(DumpReaderTest, RejectsDamageAtItsOffset) {
  // A null `found` skips the check of the found byte, for cases where that byte is a checksum that
  // depends on the picture.
  struct Case {
    const char* what;
    std::function<Bytes()> make;
    std::size_t offset;
    const char* found;
  };
  // Takes the dump by value and returns the altered copy; `at` must lie inside it.
  const auto changed = [](Bytes d, std::size_t at, std::uint8_t v) {
    d[at] = v;
    return d;
  };
  const Case cases[] = {
      {"empty file", [] { return Bytes{}; }, 0, "the end of the file"},
      {"truncated first",
       [&] {
         Bytes d = first_dump();
         d.resize(5000);
         return d;
       },
       5000, "the end of the file"},
      {"truncated second",
       [&] {
         Bytes d = second_dump();
         // One byte short of 8622, so just the final F7h is missing.
         d.resize(8621);
         return d;
       },
       8621, "the end of the file"},
      {"nibble too large", [&] { return changed(first_dump(), 4000, 0x10); }, 4000, "10h"},
      {"table nibble too large", [&] { return changed(second_dump(), 100, 0x7F); }, 100, "7Fh"},
      {"wrong checksum",
       [&] {
         Bytes d = first_dump();
         // Flipping the lowest bit gives a different value still below 80h, so the comparison with
         // the recomputed sum must catch it.
         d[10885] ^= 1;
         return d;
       },
       10885, nullptr},
      {"checksum off by a nibble",
       [&] {
         Bytes d = first_dump();
         // Byte 3077 is the first nibble of the waves. Flipping its lowest bit leaves a valid
         // nibble, so nothing fails there; the sum moves by one and the fault appears at the
         // checksum, 10885.
         d[3077] ^= 1;
         return d;
       },
       10885, nullptr},
      {"missing F7h", [&] { return changed(first_dump(), 10886, 0x7F); }, 10886, "7Fh"},
      {"missing F7h of a wave message", [&] { return changed(second_dump(), 265 + 136, 0); },
       265 + 136, "00h"},
      {"wrong manufacturer", [&] { return changed(first_dump(), 1, 0x41); }, 1, "41h"},
      {"unknown generation", [&] { return changed(first_dump(), 2, 0x05); }, 2, "05h"},
      {"wrong message type", [&] { return changed(second_dump(), 265 + 4, 0x13); }, 265 + 4, "13h"},
      {"8-bit wave number", [&] { return changed(second_dump(), 265 + 137 + 6, 0x80); },
       265 + 137 + 6, "80h"},
      {"extra byte",
       [&] {
         Bytes d = first_dump();
         d.push_back(0xF0);
         return d;
       },
       10887, "F0h"},
      {"second dump then more",
       [&] {
         Bytes d = second_dump();
         d.push_back(0);
         return d;
       },
       8622, "00h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DumpReading reading = read_dump(c.make());
    EXPECT_FALSE(reading.valid);
    const std::string line = describe_fault(reading.fault);
    EXPECT_EQ(reading.fault.offset, c.offset) << line;
    // Position 0 means the line begins with this text, not merely that it contains it.
    EXPECT_EQ(line.find("at byte " + std::to_string(c.offset) + " expected "), 0u) << line;
    if (c.found != nullptr) {
      EXPECT_TRUE(line.ends_with(std::string(", found ") + c.found)) << line;
    }
  }
}

}  // namespace
}  // namespace kolvane
