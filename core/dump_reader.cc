// Recognising and checking a dump, byte by byte.
#include "core/dump_reader.h"

#include <cstdio>

#include "core/gen1_format.h"
#include "core/gen2_format.h"

namespace kolvane {

namespace {

// The mask keeps the low eight bits, so the text is two digits and an h: 10 gives "0Ah".
std::string hex(int value) {
  char text[8];
  (void)std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned>(value) & 0xFF);
  return text;
}

// Walks the file, recording the first byte that is not what it should be.
class Cursor {
 public:
  // Keeps a reference to `fault` and a view of `file`, so both must outlive the cursor; in
  // read_dump the fault is a member of the DumpReading being filled.
  Cursor(std::span<const std::uint8_t> file, DumpFault& fault) : file_(file), fault_(fault) {}

  bool failed() const { return failed_; }
  std::size_t offset() const { return at_; }

  // The next byte, which must be `value`.
  void expect(std::uint8_t value, const char* what) {
    // Once a read has failed, later ones do nothing. That keeps the first fault from being
    // overwritten and lets callers chain reads without testing each.
    if (failed_) return;
    // The length is tested before indexing, so running out of bytes counts as a mismatch. On
    // failure at_ stays put and names the offending byte.
    if (at_ >= file_.size() || file_[at_] != value) {
      fail(value, what);
      return;
    }
    ++at_;
  }
  void expect_all(std::span<const std::uint8_t> values, const char* what) {
    for (std::uint8_t v : values) expect(v, what);
  }
  // The next byte, which must be below `limit`; 0 after a failure.
  unsigned below(unsigned limit, const char* what) {
    if (failed_) return 0;
    if (at_ >= file_.size() || file_[at_] >= limit) {
      fail(-1, what);
      return 0;
    }
    return file_[at_++];
  }
  unsigned nibble() { return below(0x10, "a nibble, 00h to 0Fh"); }
  // The operands of | are not sequenced, so each read gets its own statement.
  unsigned nibble_byte() {
    const unsigned high = nibble();
    return high << 4 | nibble();
  }
  // Four nibbles, highest first: 00 00 0F 06 gives 00F6h, which is 246.
  unsigned nibble_word() {
    const unsigned high = nibble_byte();
    return high << 8 | nibble_byte();
  }
  // An earlier fault is kept. Otherwise a leftover byte is reported at its own offset, with its
  // value as the one found.
  void expect_end() {
    if (failed_ || at_ == file_.size()) return;
    fail(-1, "the end of the file");
  }

 private:
  void fail(int expected_byte, const char* expected) {
    failed_ = true;
    fault_.offset = at_;
    fault_.expected_byte = expected_byte;
    fault_.expected = expected;
    fault_.found = at_ < file_.size() ? file_[at_] : -1;
  }

  std::span<const std::uint8_t> file_;
  DumpFault& fault_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

void read_table(Cursor& in, std::array<std::uint16_t, kTableEntries>& table) {
  for (std::uint16_t& entry : table) entry = static_cast<std::uint16_t>(in.nibble_word());
}

void read_wave(Cursor& in, std::array<std::uint8_t, kSamplesPerWave>& wave) {
  for (std::uint8_t& sample : wave) sample = static_cast<std::uint8_t>(in.nibble_byte());
}

// Starts with the cursor on the third byte, since read_dump has consumed two and only looked at
// this one; hence subspan(2). The tables must be read before the waves, both to follow the layout
// and because table 0 supplies the wave numbers.
void read_first(Cursor& in, DumpContents& c) {
  c.generation = Generation::kFirst;
  c.messages = 1;
  c.table_count = kGen1TableCount;
  in.expect_all(std::span(kGen1Header).subspan(2), "first-generation header");
  for (int t = 0; t < kGen1TableCount; ++t) read_table(in, c.tables[t]);
  for (int j = 0; j < kWaveCount; ++j) {
    c.wave_numbers[j] = c.tables[0][j];
    read_wave(in, c.samples.wave[j]);
  }
  if (in.failed()) return;
  // The sum of the two blocks' nibbles, recomputed from what was read.
  unsigned sum = 0;
  for (const auto& table : c.tables) {
    // Each word adds its four nibbles: 00F6h adds 0 + 0 + 15 + 6 = 21. The 10880 nibbles of both
    // blocks reach at most 163200, well within an unsigned.
    for (std::uint16_t w : table) sum += (w >> 12) + (w >> 8 & 15) + (w >> 4 & 15) + (w & 15);
  }
  for (const auto& wave : c.samples.wave) {
    for (std::uint8_t s : wave) sum += (s >> 4) + (s & 15);
  }
  c.checksum = static_cast<std::uint8_t>(sum & kGen1ChecksumMask);
  in.expect(c.checksum, "checksum of the nibbles");
  in.expect(kSysexEnd, "end of System Exclusive");
}

// Fills only tables[0]; the other tables keep their zeros, and table_count tells callers to ignore
// them.
void read_second(Cursor& in, DumpContents& c) {
  c.generation = Generation::kSecond;
  c.messages = static_cast<int>(kGen2MessageCount);
  c.table_count = 1;
  in.expect_all(std::span(kGen2TableHeader).subspan(2), "wavetable message header");
  read_table(in, c.tables[0]);
  in.expect_all(kGen2Trailer, "message end");
  for (int j = 0; j < kWaveCount; ++j) {
    in.expect_all(kGen2WaveHeader, "wave message header");
    const unsigned high = in.below(0x80, "a 7-bit byte of the wave number, 00h to 7Fh");
    const unsigned low = in.below(0x80, "a 7-bit byte of the wave number, 00h to 7Fh");
    // Seven bits from each byte, high first: 07h 68h gives 7 * 128 + 104 = 1000.
    c.wave_numbers[j] = static_cast<std::uint16_t>(high << 7 | low);
    read_wave(in, c.samples.wave[j]);
    in.expect_all(kGen2Trailer, "message end");
  }
}

}  // namespace

DumpReading read_dump(std::span<const std::uint8_t> file) {
  DumpReading reading;
  DumpContents& contents = reading.contents;
  contents.bytes = file.size();
  Cursor in(file, reading.fault);
  in.expect(kSysexStart, "start of System Exclusive");
  in.expect(kManufacturerId, "manufacturer identifier");
  if (!in.failed()) {
    // Looks at the third byte without consuming it, so that the chosen reader checks it as part of
    // its header.
    if (file.size() > 2 && file[2] == kGen1Header[2]) {
      read_first(in, contents);
    } else if (file.size() > 2 && file[2] == kGen2TableHeader[2]) {
      read_second(in, contents);
    } else {
      // Neither generation matched, so this call is bound to fail; it is made to record the fault
      // at offset 2, whether the byte is wrong or absent.
      in.expect(kGen1Header[2], "first generation, or 0Eh: second generation");
    }
    in.expect_end();
  }
  // After a failure the contents are only partly filled, so callers must test `valid` before using
  // them.
  reading.valid = !in.failed();
  return reading;
}

std::string describe_fault(const DumpFault& fault) {
  std::string expected = fault.expected;
  // A negative expected_byte means that a range or the end was expected, so the description stands
  // alone.
  if (fault.expected_byte >= 0) expected = hex(fault.expected_byte) + " (" + expected + ")";
  return "at byte " + std::to_string(fault.offset) + " expected " + expected + ", found " +
         (fault.found >= 0 ? hex(fault.found) : std::string("the end of the file"));
}

}  // namespace kolvane
