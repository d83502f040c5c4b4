// Checks that the production synthesis sends exactly the bytes of the literal
// procedure: a transform that evaluates every butterfly in extended precision
// and takes every twiddle factor from its own sine and cosine
// (fft_radix2_extended, tests/reference/fft.h), and a scaling evaluated in extended
// precision. The production path (the synthesis kernel) computes its twiddles
// once, leaves out the operations on known zeros and unread values, and works
// in double precision; this program compares the two on many random and
// structured pictures and prints how many bytes differ.
//
// Usage: compare_arithmetic [RANDOM_PICTURES]   (default 20000; "quick" for a short run)
// Exit status 0 when no byte differs.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

#include "tests/reference/fft.h"
#include "core/synthesis.h"

namespace {

using namespace kolvane;
using Wide = long double;
using Bytes = std::array<std::array<std::uint8_t, kSamplesPerWave>, kWaveCount>;

Bytes literal_synthesis(const WavePicture& picture) {
  std::array<std::array<float, kWaveCount>, kSamplesPerWave> wave{};
  float minimum = 1e30F;
  for (int j = 0; j < kWaveCount; ++j) {
    double re[kPeriodSamples] = {};
    double im[kPeriodSamples] = {};
    for (int h = 1; h <= kSamplesPerWave; ++h) im[h] = harmonic_amplitude(picture, j, h);
    fft_radix2_extended(re, im, kPeriodSamples, false);
    for (int i = 0; i < kSamplesPerWave; ++i) {
      wave[i][j] = static_cast<float>(re[i]);
      if (re[i] < minimum) minimum = static_cast<float>(re[i]);
    }
  }
  Bytes bytes{};
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) {
      const float v =
          minimum == 0
              ? 127.5F
              : static_cast<float>(static_cast<Wide>(wave[i][j]) / minimum * 127.5L + 127.5L);
      const float r = std::nearbyint(v);
      const float clamped = r < 0 ? 0.0F : r > 255 ? 255.0F : r;
      bytes[j][i] = static_cast<std::uint8_t>(clamped);
    }
  }
  return bytes;
}

Bytes production_synthesis(const WavePicture& picture) {
  WaveSet waves;
  synthesize_waves(picture, waves);
  WaveSamples samples;
  scale_waves(waves, samples);
  Bytes bytes{};
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) bytes[j][i] = samples.wave[j][i];
  }
  return bytes;
}

long pictures = 0;
long differing_pictures = 0;
long differing_bytes = 0;

void compare(const WavePicture& picture) {
  const Bytes want = literal_synthesis(picture);
  const Bytes got = production_synthesis(picture);
  long bytes = 0;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) bytes += want[j][i] != got[j][i];
  }
  ++pictures;
  differing_bytes += bytes;
  differing_pictures += bytes != 0;
}

WavePicture white() {
  WavePicture p;
  p.bytes.fill(255);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string_view(argv[1]) == "quick";
  const long random_count = quick ? 300 : argc > 1 ? std::atol(argv[1]) : 20000;
  std::mt19937 rng(20261222);

  // Every single pixel at a few grey levels: lone harmonics in every column.
  for (int at = 0; at < kPictureBytes; ++at) {
    for (const int grey : {0, 128, 254}) {
      if (quick && grey != 0) continue;
      WavePicture p = white();
      p.bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(grey);
      compare(p);
    }
  }
  // Uniform greys, and each row alone at full strength across the picture.
  for (int grey = 0; grey < 256; ++grey) {
    WavePicture p;
    p.bytes.fill(static_cast<std::uint8_t>(grey));
    compare(p);
  }
  for (int row = 0; row < kSamplesPerWave; ++row) {
    WavePicture p = white();
    for (int c = 0; c < kWaveCount; ++c)
      p.bytes[static_cast<std::size_t>(row * kWaveCount + c)] = 0;
    compare(p);
  }
  // Random pictures: uniform noise, sparse spectra, and smooth spectra like drawings.
  for (long n = 0; n < random_count; ++n) {
    WavePicture p = white();
    switch (n % 3) {
      case 0:
        for (std::uint8_t& b : p.bytes) b = static_cast<std::uint8_t>(rng());
        break;
      case 1:
        for (int c = 0; c < kWaveCount; ++c) {
          for (auto k = rng() % 5; k > 0; --k) {
            p.bytes[(63 - rng() % 16) * kWaveCount + static_cast<unsigned>(c)] =
                static_cast<std::uint8_t>(rng());
          }
        }
        break;
      default: {
        const double slope = 1.0 + static_cast<double>(rng() % 1000) / 250.0;
        for (int c = 0; c < kWaveCount; ++c) {
          for (int h = 1; h <= kSamplesPerWave; ++h) {
            const double a = 255.0 * std::pow(h, -slope * (1 + c) / kWaveCount);
            p.bytes[static_cast<std::size_t>((64 - h) * kWaveCount + c)] =
                static_cast<std::uint8_t>(255 - std::lround(a));
          }
        }
      }
    }
    compare(p);
  }
  std::printf("%ld pictures compared, %ld differ, %ld bytes differ\n", pictures, differing_pictures,
              differing_bytes);
  return differing_bytes == 0 ? 0 : 1;
}
