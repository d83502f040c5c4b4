// Makes the example pictures shipped in this folder:
//   sine_to_saw.pic  synthesis mode: column 0 is a pure fundamental, column 60
//                    a sawtooth spectrum (harmonic h at 1/h), morphing between.
//   shapes.pic       direct mode: drawn wave shapes, sine to triangle to
//                    square to sawtooth, each blending into the next.
// Usage: make_examples FOLDER  (writes both files into FOLDER)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/wave_format.h"
#include "core/wave_picture.h"

namespace {

using kolvane::kSamplesPerWave;
using kolvane::kWaveCount;
using kolvane::WavePicture;

// Puts `value` (0..255, large = dark) at sample or harmonic index k (0 = bottom row) of column j.
void set(WavePicture& p, int j, int k, double value) {
  const long v = std::lround(std::fmin(255.0, std::fmax(0.0, value)));
  const int row = kSamplesPerWave - 1 - k;
  p.bytes[static_cast<std::size_t>(row) * kWaveCount + static_cast<std::size_t>(j)] =
      static_cast<std::uint8_t>(255 - v);
}

WavePicture sine_to_saw() {
  WavePicture p;
  for (int j = 0; j < kWaveCount; ++j) {
    const double t = j / double(kWaveCount - 1);
    for (int h = 1; h <= kSamplesPerWave; ++h) set(p, j, h - 1, h == 1 ? 255 : t * 255.0 / h);
  }
  return p;
}

// One period of each shape at phase x in [0, 1), in -1..1.
double shape(int which, double x) {
  constexpr double kPi = 3.14159265358979323846;
  switch (which) {
    case 0: return std::sin(2 * kPi * x);
    case 1: return x < 0.25 ? 4 * x : x < 0.75 ? 2 - 4 * x : 4 * x - 4;
    case 2: return x < 0.5 ? 0.9 : -0.9;
    default: return x < 0.5 ? 2 * x : 2 * x - 2;
  }
}

WavePicture shapes() {
  WavePicture p;
  for (int j = 0; j < kWaveCount; ++j) {
    const double position = 3.0 * j / (kWaveCount - 1);  // 0..3 across the table
    const int from = std::min(2, static_cast<int>(position));
    const double blend = position - from;
    for (int i = 0; i < kSamplesPerWave; ++i) {
      const double x = i / double(kSamplesPerWave);
      const double y = (1 - blend) * shape(from, x) + blend * shape(from + 1, x);
      set(p, j, i, 127.5 + 127.0 * y);
    }
  }
  return p;
}

bool write(const std::string& path, const WavePicture& p) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(p.bytes.data(), 1, p.bytes.size(), f) == p.bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fputs("usage: make_examples FOLDER\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  if (!write(folder + "/sine_to_saw.pic", sine_to_saw()) ||
      !write(folder + "/shapes.pic", shapes())) {
    std::perror("make_examples");
    return 1;
  }
  return 0;
}
