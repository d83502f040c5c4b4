// Pictures and in-memory dumps for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/wave_picture.h"

namespace kolvane::testing {

// Every byte of the picture set to `grey`.
WavePicture filled(std::uint8_t grey);

// A white picture with grey level `grey` at row r, column c.
WavePicture white_with(int row, int column, std::uint8_t grey);

// Uniformly random grey levels.
WavePicture random_picture(unsigned seed);

// Random spectra with few harmonics per column: the kind of picture users draw for synthesis.
WavePicture sparse_spectra(unsigned seed);

// The dump `write_dump` makes of `picture` in `mode`.
std::vector<std::uint8_t> dump_of(const WavePicture& picture, ConversionMode mode,
                                  DumpWriter write_dump);

// Bytes as the string that file helpers and comparisons take.
inline std::string as_string(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The picture as the bytes of a picture file.
std::vector<std::uint8_t> file_bytes(const WavePicture& picture);

}  // namespace kolvane::testing
