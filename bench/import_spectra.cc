// How well an imported table keeps its source's sound: for each wave of the
// picture, the magnitudes of harmonics 1..63 of the period the instrument
// plays, against those of the source's wave (its frames blended as the
// import blends them), both as shares of their table's largest harmonic;
// the figure is the largest difference, in percent of that largest harmonic
// (mode w also in grey levels, 255 being the largest). Run by hand:
//
//   import_spectra                 the four tables below, imported here in
//                                  both modes (mode t also with --phase half)
//   import_spectra write DIR       writes them to DIR as float .wt files
//   import_spectra measure TABLE.wt t|w PICTURE
//                                  the figure of any picture of TABLE.wt
//                                  (made by any kolview import)
//
// The tables, 2048 samples a frame: a pulse of 50% in cosine phase (1 and -1,
// centred on sample 0); a PWM table of 64 such pulses, 50% wide to 5%; a
// cycle of harmonics 1..63 of magnitudes 1/k at random phases; a saw in sine
// phase (1 - 2t, 0 at t = 0); a narrow spike (harmonics 1..63 of
// exp(-(t / 0.002)^2)) at t = 0.05 and at t = 0.5.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/wave_picture.h"
#include "tables/band_limit.h"
#include "tables/import.h"
#include "tables/wt_file.h"

namespace {

using kolvane::kSamplesPerWave;
using kolvane::kWaveCount;
using kolvane::WavePicture;
using kolvane::view::Frames;

constexpr int kFrameSize = 2048;
constexpr int kHarmonics = 63;

using Spectra = std::array<std::array<double, kHarmonics + 1>, kWaveCount>;  // [wave][k]

struct Source {
  const char* name;
  Frames frames;
};

Frames table_of(int count, const auto& cycle) {
  Frames frames;
  frames.frame_size = kFrameSize;
  for (int f = 0; f < count; ++f) {
    for (int m = 0; m < kFrameSize; ++m) {
      frames.samples.push_back(static_cast<float>(cycle(f, static_cast<double>(m) / kFrameSize)));
    }
  }
  return frames;
}

// 1 within width / 2 of t = 0 (either side, around the cycle), else -1.
double pulse(double width, double t) {
  const double from_zero = std::min(t, 1 - t);
  return from_zero < width / 2 ? 1.0 : -1.0;
}

std::vector<Source> sources() {
  std::mt19937 rng(20);
  std::uniform_real_distribution<double> turn(0, 2 * std::numbers::pi);
  std::array<double, kHarmonics + 1> phases{};
  for (double& p : phases) p = turn(rng);
  std::vector<Source> out;
  out.push_back(
      {"cosine-phase pulse, 50%", table_of(1, [](int, double t) { return pulse(0.5, t); })});
  out.push_back({"PWM, 50% to 5%",
                 table_of(64, [](int f, double t) { return pulse(0.5 - 0.45 * f / 63, t); })});
  out.push_back({"random phases, 1/k", table_of(1, [&](int, double t) {
                   double x = 0;
                   for (int k = 1; k <= kHarmonics; ++k) {
                     x += 0.2 / k * std::cos(2 * std::numbers::pi * k * t + phases[k]);
                   }
                   return x;
                 })});
  out.push_back(
      {"sine-phase saw", table_of(1, [](int, double t) { return t == 0 ? 0.0 : 1 - 2 * t; })});
  // A narrow Gaussian spike, its harmonics 1..63 only, centred off t = 0.
  for (const auto& spike : {std::pair{"spike at t = 0.05", 0.05}, {"spike at t = 0.5", 0.5}}) {
    const double at = spike.second;
    out.push_back({spike.first, table_of(1, [at](int, double t) {
                     double x = 0;
                     for (int k = 1; k <= kHarmonics; ++k) {
                       const double m = std::exp(-std::pow(std::numbers::pi * k * 0.002, 2));
                       x += 0.02 * m * std::cos(2 * std::numbers::pi * k * (t - at));
                     }
                     return x;
                   })});
  }
  return out;
}

// Each wave's magnitudes over the table's largest.
void normalise(Spectra& spectra) {
  double largest = 0;
  for (const auto& wave : spectra)
    largest = std::max(largest, *std::max_element(wave.begin(), wave.end()));
  if (largest == 0) return;
  for (auto& wave : spectra) {
    for (double& m : wave) m /= largest;
  }
}

Spectra source_spectra(const Frames& frames) {
  Spectra spectra{};
  std::vector<float> cycle(static_cast<std::size_t>(frames.frame_size));
  for (int j = 0; j < kWaveCount; ++j) {
    kolvane::view::source_cycle(frames, j, cycle);
    const kolvane::view::Harmonics h = kolvane::view::analyze_cycle(cycle);
    for (int k = 1; k <= kHarmonics; ++k) spectra[j][k] = std::hypot(h.c[k], h.s[k]);
  }
  normalise(spectra);
  return spectra;
}

// Mode t: each wave's period as the instrument plays it, sample 0 and the
// mirror through sample 64. Mode w: the picture's amplitudes.
Spectra picture_spectra(const WavePicture& picture, bool direct) {
  Spectra spectra{};
  const auto pixel = [&](int row, int column) {
    return picture.bytes[static_cast<std::size_t>(row) * kWaveCount + column];
  };
  for (int j = 0; j < kWaveCount; ++j) {
    if (!direct) {
      for (int k = 1; k <= kHarmonics; ++k) spectra[j][k] = 255 - pixel(kSamplesPerWave - k, j);
      continue;
    }
    std::array<float, 2 * kSamplesPerWave> period{};
    for (int i = 0; i < kSamplesPerWave; ++i) {
      period[i] = static_cast<float>((255 - pixel(kSamplesPerWave - 1 - i, j)) - 128) / 128.0F;
    }
    for (int i = 1; i < kSamplesPerWave; ++i) period[2 * kSamplesPerWave - i] = -period[i];
    const kolvane::view::Harmonics h = kolvane::view::analyze_cycle(period);
    for (int k = 1; k <= kHarmonics; ++k) spectra[j][k] = std::hypot(h.c[k], h.s[k]);
  }
  normalise(spectra);
  return spectra;
}

double largest_difference(const Spectra& a, const Spectra& b) {
  double d = 0;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int k = 1; k <= kHarmonics; ++k) d = std::max(d, std::abs(a[j][k] - b[j][k]));
  }
  return d;
}

void print_figure(const char* what, double difference, bool direct) {
  if (direct) {
    std::printf("  %-28s %6.2f%%\n", what, 100 * difference);
  } else {
    std::printf("  %-28s %6.2f%%  (%.1f grey levels)\n", what, 100 * difference, 255 * difference);
  }
}

int measure(const char* table_path, const char* mode, const char* picture_path) {
  std::ifstream table(table_path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(table)), {});
  const kolvane::view::WtReading wt = kolvane::view::read_wt(bytes);
  std::ifstream in(picture_path, std::ios::binary);
  WavePicture picture;
  in.read(reinterpret_cast<char*>(picture.bytes.data()),
          static_cast<std::streamsize>(picture.bytes.size()));
  if (!wt.ok || !in || (std::strcmp(mode, "t") != 0 && std::strcmp(mode, "w") != 0)) {
    std::fprintf(stderr, "usage: import_spectra measure TABLE.wt t|w PICTURE\n");
    return 2;
  }
  const bool direct = mode[0] == 't';
  print_figure(picture_path,
               largest_difference(source_spectra(wt.frames), picture_spectra(picture, direct)),
               direct);
  return 0;
}

int write(const char* dir) {
  int n = 0;
  for (const Source& s : sources()) {
    const std::string path = std::string(dir) + "/table" + std::to_string(++n) + ".wt";
    const std::vector<std::uint8_t> bytes = kolvane::view::wt_bytes(s.frames);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %s\n", path.c_str(), s.name);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "write") == 0) return write(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "measure") == 0) return measure(argv[2], argv[3], argv[4]);
  if (argc != 1) {
    std::fprintf(stderr,
                 "usage: import_spectra | import_spectra write DIR | import_spectra measure "
                 "TABLE.wt t|w PICTURE\n");
    return 2;
  }
  using kolvane::view::ImportLevel;
  using kolvane::view::ImportMode;
  using kolvane::view::ImportPhase;
  std::printf("Largest difference of the magnitude spectra, in %% of the largest harmonic\n");
  for (const Source& s : sources()) {
    std::printf("%s:\n", s.name);
    const Spectra want = source_spectra(s.frames);
    const auto figure = [&](const char* what, ImportMode mode, ImportPhase phase) {
      const kolvane::view::TableImport r =
          kolvane::view::import_table(s.frames, mode, ImportLevel::kPeak, phase);
      const bool direct = mode == ImportMode::kDirect;
      print_figure(what, largest_difference(want, picture_spectra(r.picture, direct)), direct);
    };
    figure("mode t, --phase half", ImportMode::kDirect, ImportPhase::kHalf);
    figure("mode t", ImportMode::kDirect, ImportPhase::kSine);
    figure("mode w", ImportMode::kSynthesis, ImportPhase::kSine);
  }
  return 0;
}
