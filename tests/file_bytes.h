// Test files written by hand, field by field, so that a reader is checked
// against bytes that none of its own code made: little-endian fields and
// 16-bit samples.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kolvane::testing {

// Appends `value` to `out` as `bytes` little-endian bytes (zeros past the
// eighth, so that a run of zero bytes can be written as one field).
inline void put_le(std::string& out, std::uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k)
    out.push_back(k < 8 ? static_cast<char>(value >> (8 * k) & 0xFF) : '\0');
}

// `value` as `bytes` little-endian bytes.
inline std::string le(std::uint64_t value, int bytes) {
  std::string b;
  put_le(b, value, bytes);
  return b;
}

// The 16-bit values, each low byte first.
inline std::vector<std::uint8_t> int16s(std::initializer_list<int> values) {
  std::vector<std::uint8_t> b;
  for (int v : values) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  return b;
}

}  // namespace kolvane::testing
