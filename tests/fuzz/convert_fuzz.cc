// libFuzzer target for the conversion: a control byte and up to 3904 picture
// bytes in, a dump in memory out, for both layouts and both modes. Every dump
// is checked against the invariants a synthesizer relies on: exact length,
// framing, nothing but nibbles between header and trailer, the
// first-generation checksum, and samples that are what the mode promises.
//
// Input: byte 0 bit 0 selects synthesis mode, bit 1 the second generation;
// the remaining bytes fill the picture from row 0, the rest staying white.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/conversion.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "tests/fuzz/invariant.h"

namespace {

using namespace kolvane;
using Samples = std::array<std::array<int, kSamplesPerWave>, kWaveCount>;

using fuzz::check;

int nibble_pair(std::span<const std::uint8_t> d, std::size_t at) {
  check(d[at] < 0x10 && d[at + 1] < 0x10, "sample nibbles");
  return d[at] << 4 | d[at + 1];
}

void check_table(std::span<const std::uint8_t> d, std::size_t at, int first, int step) {
  for (int e = 0; e < kTableEntries; ++e) {
    int w = 0;
    for (std::size_t k = 0; k < 4; ++k) w = w << 4 | d[at + static_cast<std::size_t>(e) * 4 + k];
    check(w == (e < kWaveCount ? first + step * e : 0xFFFF), "wavetable entry");
  }
}

Samples check_gen1(std::span<const std::uint8_t> d) {
  check(d.size() == kGen1DumpBytes, "first-generation length");
  check(std::equal(kGen1Header.begin(), kGen1Header.end(), d.begin()), "header");
  unsigned sum = 0;
  for (std::size_t k = kGen1TableBlockOffset; k < kGen1ChecksumOffset; ++k) {
    check(d[k] < 0x10, "nibble");
    sum += d[k];
  }
  check(d[kGen1ChecksumOffset] == sum % 128, "checksum");
  check(d[kGen1DumpBytes - 1] == kSysexEnd, "end of message");
  check_table(d, kGen1TableBlockOffset, kGen1FirstWave, 1);
  for (int t = 1; t < kGen1TableCount; ++t) {
    check_table(d, kGen1TableBlockOffset + static_cast<std::size_t>(t) * kTableEntries * 4, 0, 0);
  }
  Samples s{};
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) {
      s[j][i] = nibble_pair(d, kGen1WaveBlockOffset + static_cast<std::size_t>(j * 128 + i * 2));
    }
  }
  return s;
}

Samples check_gen2(std::span<const std::uint8_t> d) {
  check(d.size() == kGen2DumpBytes, "second-generation length");
  check(std::count(d.begin(), d.end(), kSysexStart) == 62, "62 starts");
  check(std::count(d.begin(), d.end(), kSysexEnd) == 62, "62 ends");
  check(std::count_if(d.begin(), d.end(), [](std::uint8_t b) { return b >= 0x80; }) == 124,
        "no other byte of 80h or above");
  check(std::equal(kGen2TableHeader.begin(), kGen2TableHeader.end(), d.begin()), "table header");
  check_table(d, kGen2TableHeader.size(), kGen2FirstWave, 1);
  Samples s{};
  for (int j = 0; j < kWaveCount; ++j) {
    const std::size_t at =
        kGen2TableMessageBytes + static_cast<std::size_t>(j) * kGen2WaveMessageBytes;
    check(std::equal(kGen2WaveHeader.begin(), kGen2WaveHeader.end(),
                     d.begin() + static_cast<long>(at)),
          "wave header");
    const int n = kGen2FirstWave + j;
    check(d[at + 5] == n >> 7 && d[at + 6] == (n & 0x7F), "wave number");
    for (int i = 0; i < kSamplesPerWave; ++i) {
      s[j][i] = nibble_pair(d, at + 7 + static_cast<std::size_t>(i) * 2);
    }
    check(d[at + 135] == 0x7F && d[at + 136] == kSysexEnd, "wave trailer");
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool synthesis = (data[0] & 1) != 0;
  const bool second = (data[0] & 2) != 0;
  WavePicture picture;
  picture.bytes.fill(255);
  std::copy_n(data + 1, std::min(size - 1, picture.bytes.size()), picture.bytes.begin());

  Conversion work;
  (void)convert_picture(picture, synthesis ? ConversionMode::kSynthesis : ConversionMode::kDirect,
                        second ? write_gen2_dump : write_gen1_dump, work);
  const Samples s = second ? check_gen2(work.dump.bytes()) : check_gen1(work.dump.bytes());

  if (!synthesis) {
    for (int j = 0; j < kWaveCount; ++j) {
      for (int i = 0; i < kSamplesPerWave; ++i) {
        check(s[j][i] == direct_sample(picture, j, i), "direct sample");
      }
    }
    return 0;
  }
  // Every synthesized wave starts on its zero line, which is sent as 128; the
  // picture's deepest value is sent as 255 unless the picture is silent.
  int highest = 0;
  for (const auto& wave : s) {
    check(wave[0] == 128, "synthesized wave starts at 128");
    highest = std::max(highest, *std::max_element(wave.begin(), wave.end()));
  }
  check(highest == 255 || (work.waves.minimum == 0 && highest == 128), "full scale");
  return 0;
}
