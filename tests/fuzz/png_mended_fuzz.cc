// libFuzzer target for the PNG decoder past its checksums: the input with
// the PNG signature put in front of it, where a mutation broke it, and every
// chunk's CRC made right, so that a mutation reaches the chunk it changed
// (a header, a palette, the image data) instead of failing its checksum
// first. The checks are png_checks.h's.
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "tests/fuzz/png_checks.h"

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t big_endian(const std::uint8_t* at) {
  return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
         at[3];
}

// Writes each whole chunk's CRC (of its type and data) after its data.
void mend_checksums(std::vector<std::uint8_t>& png) {
  std::size_t at = kSignature.size();
  while (png.size() - at >= 12) {
    const std::uint32_t length = big_endian(&png[at]);
    if (length > png.size() - at - 12) break;
    const std::uint8_t* typed = &png[at + 4];
    const auto crc = static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), typed, static_cast<uInt>(length + 4)));
    std::uint8_t* out = &png[at + 8 + length];
    for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    at += 12 + std::size_t{length};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> png(data, data + size);
  if (png.size() < kSignature.size() ||
      std::memcmp(png.data(), kSignature.data(), kSignature.size()) != 0) {
    png.insert(png.begin(), kSignature.begin(), kSignature.end());
  }
  mend_checksums(png);
  kolvane::fuzz::check_png(png);
  return 0;
}
