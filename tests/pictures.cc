// Test pictures and in-memory dumps.
#include "tests/pictures.h"

#include <random>

namespace kolvane::testing {

WavePicture filled(std::uint8_t grey) {
  WavePicture p;
  p.bytes.fill(grey);
  return p;
}

WavePicture white_with(int row, int column, std::uint8_t grey) {
  WavePicture p = filled(255);
  // Rows lie one after another, kWaveCount bytes each, so a column step is one byte. Neither index
  // is checked here.
  p.bytes[static_cast<std::size_t>(row * kWaveCount + column)] = grey;
  return p;
}

WavePicture random_picture(unsigned seed) {
  std::mt19937 rng(seed);
  WavePicture p;
  // The standard fixes mt19937's sequence, so a seed gives the same picture with every library.
  for (std::uint8_t& b : p.bytes) b = static_cast<std::uint8_t>(rng() & 0xFF);
  return p;
}

WavePicture sparse_spectra(unsigned seed) {
  std::mt19937 rng(seed);
  WavePicture p = filled(255);
  for (int c = 0; c < kWaveCount; ++c) {
    // Zero to three draws per column. Rows fall between 52 and 63, and a row drawn twice keeps the
    // later grey, so a column may end with fewer marks than draws.
    const int harmonics = static_cast<int>(rng() % 4);
    for (int k = 0; k < harmonics; ++k) {
      const int row = 63 - static_cast<int>(rng() % 12);
      p.bytes[static_cast<std::size_t>(row * kWaveCount + c)] =
          static_cast<std::uint8_t>(rng() & 0xFF);
    }
  }
  return p;
}

std::vector<std::uint8_t> dump_of(const WavePicture& picture, ConversionMode mode,
                                  DumpWriter write_dump) {
  Conversion work;
  (void)convert_picture(picture, mode, write_dump, work);
  return {work.dump.bytes().begin(), work.dump.bytes().end()};
}

std::vector<std::uint8_t> file_bytes(const WavePicture& picture) {
  return {picture.bytes.begin(), picture.bytes.end()};
}

}  // namespace kolvane::testing
