#include "tables/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "core/synthesis.h"
#include "tables/export.h"
#include "tables/sound.h"
#include "tables/wav_file.h"
#include "tables/wt_file.h"

namespace kolvane::view {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// K frames of n samples, frame f sampling cycle(f, t) at t = m / n.
Frames frames_of(int count, int n, const std::function<double(int, double)>& cycle) {
  Frames frames;
  frames.frame_size = n;
  for (int f = 0; f < count; ++f) {
    for (int m = 0; m < n; ++m) {
      frames.samples.push_back(static_cast<float>(cycle(f, static_cast<double>(m) / n)));
    }
  }
  return frames;
}

int pixel(const WavePicture& p, int row, int column) {
  return p.bytes[static_cast<std::size_t>(row * kWaveCount + column)];
}

// Sample i of wave j in mode t (the byte kolvane t sends).
int sample(const WavePicture& p, int j, int i) { return 255 - pixel(p, 63 - i, j); }

// The amplitude of harmonic h of wave j in mode w, 0..255.
int amplitude(const WavePicture& p, int j, int h) { return 255 - pixel(p, 64 - h, j); }

TableImport import_t(const Frames& frames, ImportLevel level = ImportLevel::kKeep,
                     ImportPhase phase = ImportPhase::kSine) {
  return import_table(frames, ImportMode::kDirect, level, phase);
}

// Mode t reading the source's first half-period as it is.
TableImport import_half(const Frames& frames) {
  return import_table(frames, ImportMode::kDirect, ImportLevel::kKeep, ImportPhase::kHalf);
}

TableImport import_w(const Frames& frames) {
  return import_table(frames, ImportMode::kSynthesis, ImportLevel::kPeak, ImportPhase::kSine);
}

// Harmonics 1..63 of wave j of a mode t picture as c + i s: its period as
// the instrument plays it (sample 0, then the mirror through sample 64), by
// a direct transform.
std::array<std::complex<double>, 64> played_harmonics(const WavePicture& p, int j) {
  std::array<double, 128> period{};
  for (int i = 0; i < 64; ++i) period[i] = (sample(p, j, i) - 128) / 128.0;
  for (int i = 1; i < 64; ++i) period[128 - i] = -period[i];
  std::array<std::complex<double>, 64> h{};
  for (int k = 1; k < 64; ++k) {
    for (int n = 0; n < 128; ++n) {
      h[k] += period[n] *
              std::complex<double>(std::cos(kTwoPi * k * n / 128), std::sin(kTwoPi * k * n / 128)) /
              64.0;
    }
  }
  return h;
}

TEST(ImportTest, SixtyOneWavesSitEvenlyAcrossTheFrames) {
  // Frame f is a sine of amplitude a(f), a curve, so that a wrong frame or
  // weight shows; wave j must be the blend at position j (K - 1) / 60, and so
  // must the source's own cycle of it.
  for (int count : {1, 2, 61, 256}) {
    SCOPED_TRACE(count);
    const auto amplitude = [count](int f) {
      const double x = count == 1 ? 1.0 : static_cast<double>(f) / (count - 1);
      return 0.9 * x * x;
    };
    const Frames frames =
        frames_of(count, 600, [&](int f, double t) { return amplitude(f) * std::sin(kTwoPi * t); });
    const TableImport r = import_t(frames);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.energy_kept, 1.0, 1e-9);
    std::vector<float> cycle(600);
    for (int j = 0; j < kWaveCount; ++j) {
      const double position = static_cast<double>(j) * (count - 1) / 60;
      const int below = static_cast<int>(position);
      const double a =
          below + 1 < count
              ? amplitude(below) + (position - below) * (amplitude(below + 1) - amplitude(below))
              : amplitude(below);
      for (int i = 0; i < kSamplesPerWave; ++i) {
        // One of the two bytes beside the exact level (import.h).
        EXPECT_LT(std::abs(sample(r.picture, j, i) - (128 + 128 * a * std::sin(kTwoPi * i / 128))),
                  1.0)
            << "wave " << j << " sample " << i;
      }
      source_cycle(frames, j, cycle);
      for (int m : {0, 150, 151, 449}) {
        EXPECT_NEAR(cycle[m], a * std::sin(kTwoPi * m / 600), 1e-6) << "wave " << j << " at " << m;
      }
    }
  }
}

TEST(ImportTest, LevelsOfModeT) {
  // A sine of amplitude 0.25 whose first half is positive, and its negation
  // at 1.5 that clamps.
  const Frames quiet = frames_of(1, 256, [](int, double t) { return 0.25 * std::sin(kTwoPi * t); });
  const Frames loud = frames_of(1, 256, [](int, double t) { return -1.5 * std::sin(kTwoPi * t); });
  struct Case {
    const Frames& frames;
    ImportLevel level;
    double at_16;  // the level of sample 16: its byte is one of the two beside it
    int at_32;     // the byte of sample 32
  };
  const double r2 = std::sqrt(0.5);
  const Case cases[] = {
      {quiet, ImportLevel::kKeep, 128 + 32 * r2, 160},   // 128 + 32 sin(pi / 4), 128 + 32
      {quiet, ImportLevel::kPeak, 128 + 127 * r2, 255},  // 0.25 becomes 127/128: 128 + 127
      {loud, ImportLevel::kKeep, 0, 0},                  // 128 - 192 sin(pi / 4) < 0
      {loud, ImportLevel::kPeak, 128 - 128 * r2, 0},     // -1.5 becomes -1: 128 - 128
  };
  for (const Case& c : cases) {
    const TableImport r = import_t(c.frames, c.level);
    for (int j : {0, 30, 60}) {
      EXPECT_LT(std::abs(sample(r.picture, j, 16) - c.at_16), c.at_16 == 0 ? 0.5 : 1.0);
      EXPECT_EQ(sample(r.picture, j, 32), c.at_32);
      EXPECT_EQ(sample(r.picture, j, 0), 128);
    }
  }
}

// A table of `count` frames of 2048 samples whose frame f is
// offset + the sum over k = 1..63 of Re(h(f, k) e^(-2 pi i k t)), that is
// c cos(2 pi k t) + s sin(2 pi k t) for h = c + i s.
struct Table {
  const char* what;
  int count;
  double offset;
  std::function<std::complex<double>(int, int)> h;

  Frames frames() const {
    return frames_of(count, 2048, [&](int f, double t) {
      double x = offset;
      for (int k = 1; k < 64; ++k) {
        const std::complex<double> c = h(f, k);
        x += c.real() * std::cos(kTwoPi * k * t) + c.imag() * std::sin(kTwoPi * k * t);
      }
      return x;
    });
  }
  // Harmonic k of wave j: the blend of its frames' at position j (count - 1) / 60.
  std::complex<double> wave(int j, int k) const {
    const double position = static_cast<double>(j) * (count - 1) / 60;
    const int f = static_cast<int>(position);
    const double u = position - f;
    return f + 1 < count ? (1 - u) * h(f, k) + u * h(f + 1, k) : h(f, k);
  }
};

// A pulse of `width` (a share of the period) centred on t = 0, 1 inside and
// -1 outside, band-limited: its harmonics are cosines.
std::complex<double> pulse(double width, int k) {
  return 4 / (std::numbers::pi * k) * std::sin(std::numbers::pi * k * width);
}

const std::vector<Table>& sources() {
  static const std::vector<Table> tables = [] {
    std::mt19937 rng(20);
    std::uniform_real_distribution<double> turn(0, kTwoPi);
    std::vector<std::complex<double>> phases(4 * 64);
    for (auto& p : phases) p = std::polar(1.0, turn(rng));
    return std::vector<Table>{
        {"cosine pulse", 1, 0, [](int, int k) { return 0.4 * pulse(0.5, k); }},
        {"PWM 50% to 5%", 16, 0.1,
         [](int f, int k) { return 0.2 * pulse(0.5 - 0.45 * f / 15, k); }},
        {"random phases, 1/k", 4, 0,
         [phases](int f, int k) {
           return 0.25 / k * phases[static_cast<std::size_t>(f * 64 + k)];
         }},
        {"sine-phase saw", 1, 0,
         [](int, int k) { return std::complex<double>(0, (k % 2 == 1 ? 0.3 : -0.3) / (k * 1.0)); }},
    };
  }();
  return tables;
}

TEST(ImportTest, EachHarmonicKeepsItsMagnitude) {
  for (const Table& table : sources()) {
    SCOPED_TRACE(table.what);
    const Frames frames = table.frames();
    double largest = 0;
    for (int j = 0; j < kWaveCount; ++j) {
      for (int k = 1; k < 64; ++k) largest = std::max(largest, std::abs(table.wave(j, k)));
    }
    // Mode w: every grey level within 1 of 255 |H_k| / max |H|.
    const TableImport w = import_w(frames);
    ASSERT_TRUE(w.ok);
    for (int j = 0; j < kWaveCount; ++j) {
      for (int k = 1; k < 64; ++k) {
        ASSERT_NEAR(amplitude(w.picture, j, k), 255 * std::abs(table.wave(j, k)) / largest, 1)
            << "wave " << j << " harmonic " << k;
      }
      ASSERT_EQ(amplitude(w.picture, j, 64), 0);
    }
    // Mode t, at the source's level (none of these reaches full scale): the
    // magnitudes the instrument plays within 1% of the largest; a harmonic
    // held more in sine than in cosine phase plays with its sine part's sign.
    const TableImport t = import_t(frames);
    for (int j = 0; j < kWaveCount; ++j) {
      const auto played = played_harmonics(t.picture, j);
      for (int k = 1; k < 64; ++k) {
        const std::complex<double> source = table.wave(j, k);
        ASSERT_NEAR(std::abs(played[k]), std::abs(source), 0.01 * largest)
            << "wave " << j << " harmonic " << k;
        if (std::abs(source.imag()) > 2 * std::abs(source.real()) + largest / 100) {
          ASSERT_GT(played[k].imag() * source.imag(), 0) << "wave " << j << " harmonic " << k;
        }
      }
    }
  }
}

TEST(ImportTest, TablesInSinePhaseImportAsTheyAre) {
  // The saw keeps its negative harmonics in mode t: its samples, as read
  // half a period or in sine phase.
  const Table& saw = sources()[3];
  for (ImportPhase phase : {ImportPhase::kSine, ImportPhase::kHalf}) {
    // Read as it is: the nearest bytes; in sine phase one of the two beside
    // each level, chosen for the harmonics' magnitudes (import.h).
    const double near = phase == ImportPhase::kHalf ? 0.5 + 1e-6 : 1 - 1e-6;
    const TableImport r = import_t(saw.frames(), ImportLevel::kKeep, phase);
    EXPECT_EQ(r.phase_changes, 0);
    for (int i = 0; i < kSamplesPerWave; ++i) {
      double x = 0;
      for (int k = 1; k < 64; ++k) x += saw.h(0, k).imag() * std::sin(kTwoPi * k * i / 128);
      ASSERT_NEAR(sample(r.picture, 30, i), 128 + 128 * x, near) << i;
    }
  }
  // A table of periods as the instrument plays them, as `kolview export`
  // writes them: sample 0 on its own (x0 at t = 0, which is x0 / 64 of the
  // cosine of every harmonic, half that of the offset and of harmonic 64)
  // and a sine series. Both readings give those samples.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> level(-0.4, 0.4);
  std::array<std::array<double, 64>, 2> b{};
  std::array<double, 2> x0{};
  for (int f = 0; f < 2; ++f) {
    x0[f] = level(rng);
    for (int k = 1; k < 64; ++k) b[f][k] = level(rng) / k;
  }
  const Frames periods = frames_of(2, 2048, [&](int f, double t) {
    double x = x0[f] / 128 * (1 + std::cos(kTwoPi * 64 * t));
    for (int k = 1; k < 64; ++k)
      x += x0[f] / 64 * std::cos(kTwoPi * k * t) + b[f][k] * std::sin(kTwoPi * k * t);
    return x;
  });
  for (ImportPhase phase : {ImportPhase::kSine, ImportPhase::kHalf}) {
    // Read as it is: the nearest bytes; in sine phase one of the two beside
    // each level, chosen for the harmonics' magnitudes (import.h).
    const double near = phase == ImportPhase::kHalf ? 0.5 + 1e-6 : 1 - 1e-6;
    const TableImport r = import_t(periods, ImportLevel::kKeep, phase);
    EXPECT_GT(r.energy_kept, 0.9999);
    for (int j : {0, 1, 59, 60}) {
      const double u = j / 60.0;
      for (int i = 0; i < kSamplesPerWave; ++i) {
        double x = i == 0 ? (1 - u) * x0[0] + u * x0[1] : 0;
        for (int k = 1; k < 64; ++k)
          x += ((1 - u) * b[0][k] + u * b[1][k]) * std::sin(kTwoPi * k * i / 128);
        ASSERT_NEAR(sample(r.picture, j, i), 128 + 128 * x, near) << j << " " << i;
      }
    }
  }
}

TEST(ImportTest, FullScaleIsByte255OrByte0WhicheverComesFirst) {
  // Bytes play as (b - 128) / 128: at most 127/128 above zero, -1 below. A
  // dump exported and read back at --level peak keeps its bytes when it
  // reaches either end; one that reaches neither is scaled until one end is
  // reached: by the smaller of 127 / (top - 128) and 128 / (128 - bottom).
  struct Case {
    const char* name;
    int bottom, top;  // the range of the dump's bytes, both ends present
    double gain;      // what --level peak must scale the bytes' values by
  };
  const Case cases[] = {
      {"255 only", 40, 255, 1},
      {"0 only", 0, 200, 1},
      {"both", 0, 255, 1},
      {"neither, the bottom first", 30, 220, 128.0 / 98},  // 127 / 92 is larger
      {"neither, the top first", 60, 200, 127.0 / 72},     // 128 / 68 is larger
  };
  for (const Case& c : cases) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(c.bottom, c.top);
    WaveSamples dump;
    for (auto& wave : dump.wave) {
      for (auto& b : wave) b = static_cast<std::uint8_t>(byte(rng));
    }
    dump.wave[7][20] = static_cast<std::uint8_t>(c.top);
    dump.wave[40][33] = static_cast<std::uint8_t>(c.bottom);
    const std::vector<std::uint8_t> wt = export_file(dump, ExportContainer::kWt);
    const std::vector<std::uint8_t> wav = export_file(dump, ExportContainer::kWav);
    const WavSamples decoded = decode_wav(wav, std::size_t{1} << 24);
    ASSERT_TRUE(decoded.ok) << decoded.fault;
    const Frames from_wt = read_wt(wt).frames;
    const Frames from_wav{kExportFrameSize, decoded.samples};
    for (const Frames* frames : {&from_wt, &from_wav}) {
      SCOPED_TRACE(std::string(c.name) + (frames == &from_wt ? ", .wt" : ", .wav"));
      ASSERT_EQ(frames->count(), 61u);
      const TableImport r = import_t(*frames, ImportLevel::kPeak);
      EXPECT_NEAR(r.gain, c.gain, 1e-5);
      for (int j = 0; j < kWaveCount; ++j) {
        for (int i = 0; i < kSamplesPerWave; ++i) {
          const double level = 128 + (dump.wave[j][i] - 128) * c.gain;
          if (c.gain == 1) {
            ASSERT_EQ(sample(r.picture, j, i), dump.wave[j][i]) << j << " " << i;
          } else {
            ASSERT_LT(std::abs(sample(r.picture, j, i) - level), 1.0) << j << " " << i;
          }
        }
      }
      if (c.gain == 1) {
        EXPECT_TRUE(import_report("t.wt", *frames, {}, r).ends_with(", gain +0.0 dB"));
      }
    }
  }
  // A float table whose first half-period peaks at 1.0 above and -0.5
  // below: the top is reached first, 1.0 becomes 127/128, byte 255, and the
  // samples beside it stay below it instead of being held there. The frame
  // is the instrument's period of 128 samples, its second half the mirror
  // of the first through sample 64.
  const auto hump = [](int i) { return (i < 32 ? 1 : 0.5) * std::sin(std::numbers::pi * i / 32); };
  const Frames humps = frames_of(1, 128, [&](int, double t) {
    const int m = static_cast<int>(std::lround(128 * t));
    return m < 64 ? hump(m) : m == 64 ? 0.0 : -hump(128 - m);
  });
  for (ImportPhase phase : {ImportPhase::kHalf, ImportPhase::kSine}) {
    const double near = phase == ImportPhase::kHalf ? 0.5 + 1e-6 : 1 - 1e-6;
    const TableImport r = import_t(humps, ImportLevel::kPeak, phase);
    EXPECT_NEAR(r.gain, 127.0 / 128, 1e-6);
    for (int j : {0, 60}) {
      EXPECT_EQ(sample(r.picture, j, 16), 255);
      for (int i = 0; i < kSamplesPerWave; ++i) {
        const double v = hump(i);
        ASSERT_NEAR(sample(r.picture, j, i), 128 + 127 * v, near) << j << " " << i;
        if (phase == ImportPhase::kHalf && i != 16) {
          ASSERT_LT(sample(r.picture, j, i), 255) << i;
        }
      }
    }
  }
}

TEST(ImportTest, HalfAPeriodIsReadAsItIs) {
  // The cosine pulse read as it is: sample 0 holds the cosines' sum, the
  // other samples are the mirror's share, 0.
  const Table& pulse = sources()[0];
  const TableImport r = import_half(pulse.frames());
  double x0 = 0;
  for (int k = 1; k < 64; ++k) x0 += pulse.h(0, k).real();
  EXPECT_EQ(sample(r.picture, 0, 0),
            std::clamp(static_cast<int>(std::lround(128 + 128 * x0)), 0, 255));
  for (int i = 1; i < kSamplesPerWave; ++i) ASSERT_EQ(sample(r.picture, 40, i), 128) << i;
}

TEST(ImportTest, HalfAPeriodKeepsTheOffsetInSampleZeroAlone) {
  // An offset is a cosine part of its own, harmonic 0: read as it is,
  // sample 0 holds it with the cosines' sum, and the other samples are the
  // sine series alone, whatever the offset. Level keep: 128 + 128 x.
  for (const double offset : {0.25, -0.4}) {
    SCOPED_TRACE(offset);
    const Frames frames = frames_of(2, 512, [&](int, double t) {
      return offset + 0.5 * std::sin(kTwoPi * 2 * t) + 0.125 * std::cos(kTwoPi * 3 * t);
    });
    const TableImport r = import_half(frames);
    ASSERT_TRUE(r.ok);
    for (int j : {0, 60}) {
      EXPECT_NEAR(sample(r.picture, j, 0), 128 + 128 * (offset + 0.125), 0.5 + 1e-6);
      for (int i = 1; i < kSamplesPerWave; ++i) {
        ASSERT_NEAR(sample(r.picture, j, i), 128 + 64 * std::sin(kTwoPi * 2 * i / 128), 0.5 + 1e-6)
            << j << " " << i;
      }
    }
  }
}

TEST(ImportTest, EnergyKeptIsTheSourcesEnergyPlayedAtItsLevel) {
  // Per sample a sinusoid of amplitude 1 holds 1/2. Turned into a sine, a
  // cosine is kept. Read as it is (half), a cosine of 1 leaves sample 0 at 1,
  // which plays 1/64 of every harmonic: 1/64 of the cosine, and nothing of
  // what the source does not have. An offset is not heard, and counts for
  // nothing; harmonic 100 is lost.
  struct Case {
    const char* what;
    double offset, sine, cosine, high;
    double kept_sine, kept_half;
  };
  const double n = 1.0 / 64;
  const Case cases[] = {
      {"sine", 0, 1, 0, 0, 1.0, 1.0},
      {"cosine", 0, 0, 1, 0, 1.0, n * n},
      {"both", 0, 1, 1, 0, 1.0, 0.5 + n * n / 2},
      {"offset", 0.5, 1, 0, 0, 1.0, 1.0},
      {"harmonic 100", 0, 1, 0, 1, 0.5, 0.5},
      {"silent", 0, 0, 0, 0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Frames frames = frames_of(3, 500, [&](int, double t) {
      return c.offset + c.sine * std::sin(kTwoPi * 2 * t) + c.cosine * std::cos(kTwoPi * 5 * t) +
             c.high * std::sin(kTwoPi * 100 * t);
    });
    EXPECT_NEAR(import_t(frames).energy_kept, c.kept_sine, 1e-9);
    EXPECT_NEAR(import_w(frames).energy_kept, c.kept_sine, 1e-9);
    EXPECT_NEAR(import_half(frames).energy_kept, c.kept_half, 1e-9);
  }
}

TEST(ImportTest, HarmonicsThatChangePhaseAreCountedOncePerFrame) {
  // Harmonic 3 is a cosine, harmonic 5 a negative sine: in sine phase mode t
  // turns harmonic 3, mode w both (it has no negative amplitudes). Read as
  // it is, sample 0 (0.5) adds 0.5 / 64 of a cosine to every harmonic, which
  // turns the sines 1 and 5 by more than 1/510 of the largest, and leaves
  // the cosine 3 (0.5 / 64 of it) in its phase: 2.
  const auto mixed = [](int, double t) {
    return std::sin(kTwoPi * t) + 0.5 * std::cos(kTwoPi * 3 * t) - 0.25 * std::sin(kTwoPi * 5 * t);
  };
  // 256 frames: the waves are made of frames j 255 / 60 and the next when
  // that is not whole; each counts once.
  std::vector<int> used;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int f = j * 255 / 60; f <= (j * 255 + 59) / 60; ++f) {
      if (used.empty() || used.back() < f) used.push_back(f);
    }
  }
  struct Case {
    int count;
    int per_frame_t, per_frame_w, per_frame_half;
    std::size_t frames_used;
  };
  for (const Case& c :
       {Case{1, 1, 2, 2, 1}, Case{2, 1, 2, 2, 2}, Case{256, 1, 2, 2, used.size()}}) {
    SCOPED_TRACE(c.count);
    const Frames frames = frames_of(c.count, 512, mixed);
    const auto n = static_cast<int>(c.frames_used);
    EXPECT_EQ(import_t(frames).phase_changes, n * c.per_frame_t);
    EXPECT_EQ(import_w(frames).phase_changes, n * c.per_frame_w);
    EXPECT_EQ(import_half(frames).phase_changes, n * c.per_frame_half);
  }
  // A cosine below half a grey level of the largest harmonic is not counted.
  const Frames faint = frames_of(1, 512, [](int, double t) {
    return std::sin(kTwoPi * t) + 0.001 * std::cos(kTwoPi * 7 * t);
  });
  EXPECT_EQ(import_w(faint).phase_changes, 0);
  EXPECT_EQ(import_t(faint).phase_changes, 0);
}

// The dump kolvane w makes of a mode w picture whose every wave has the
// amplitudes amplitude(h), 0..255, of harmonics 1..63.
WaveSamples dump_of_spectrum(const std::function<double(int)>& amplitude) {
  WavePicture picture;
  picture.bytes.fill(255);
  for (int h = 1; h < kSamplesPerWave; ++h) {
    for (int j = 0; j < kWaveCount; ++j) {
      picture.bytes[static_cast<std::size_t>((64 - h) * kWaveCount + j)] =
          static_cast<std::uint8_t>(255 - std::lround(amplitude(h)));
    }
  }
  WaveSet waves;
  synthesize_waves(picture, waves);
  WaveSamples samples;
  scale_waves(waves, samples);
  return samples;
}

// The 61 waves of a dump as frames of their 128-sample periods, as the
// instrument plays them.
Frames periods_of(const WaveSamples& samples) {
  Frames frames;
  frames.frame_size = kPeriodSamples;
  frames.samples.resize(static_cast<std::size_t>(kWaveCount) * kPeriodSamples);
  for (int j = 0; j < kWaveCount; ++j) {
    write_period(
        samples, j,
        std::span<float, kPeriodSamples>(
            &frames.samples[static_cast<std::size_t>(j) * kPeriodSamples], kPeriodSamples));
  }
  return frames;
}

TEST(ImportTest, RoundingHasNoPhaseToChange) {
  // A table of the instrument's 8-bit samples holds, beside its harmonics,
  // the rounding of each sample to a step of 1/128, which is at most that
  // step in any one harmonic: no phase of its own. A sine and a saw, all in
  // positive sine phase, as kolvane w sends them, read as their periods or
  // as the frames kolview export makes of them, change no phase in either
  // mode. Their samples negated turn every harmonic over, which mode w
  // cannot play: the sine's one harmonic in each of the 61 frames, or all 16
  // of a saw of 16 harmonics (which peaks below 1.852 times its fundamental,
  // so that its harmonic 16 is over 0.996 / 1.852 / 16, four steps). Three
  // steps of harmonic 5, a negative sine, beside half of full scale in
  // harmonic 1 are real too: rounding moves them by less than one. Float
  // samples round far below a grey level: a negative harmonic of 0.003
  // against 1 is drawn (0.77 of a grey level), one of 0.0015 is not (0.38)
  // and has no sign to lose.
  const WaveSamples sine = dump_of_spectrum([](int h) { return h == 1 ? 255 : 0; });
  const WaveSamples saw = dump_of_spectrum([](int h) { return 255.0 / h; });
  const WaveSamples saw16 = dump_of_spectrum([](int h) { return h <= 16 ? 255.0 / h : 0; });
  const auto negated = [](WaveSamples samples) {
    for (auto& wave : samples.wave) {
      for (std::uint8_t& b : wave) b = static_cast<std::uint8_t>(256 - b);
    }
    return samples;
  };
  WaveSamples steps;
  for (int i = 0; i < kSamplesPerWave; ++i) {
    const double x = 0.5 * std::sin(kTwoPi * i / 128) - 3.0 / 128 * std::sin(kTwoPi * 5 * i / 128);
    steps.wave[0][i] = static_cast<std::uint8_t>(std::lround(128 + 128 * x));
  }
  Frames one_wave = periods_of(steps);
  one_wave.samples.resize(kPeriodSamples);
  const auto floats = [](double amplitude) {
    return frames_of(1, 512, [=](int, double t) {
      return std::sin(kTwoPi * t) - amplitude * std::sin(kTwoPi * 7 * t);
    });
  };
  struct Case {
    const char* what;
    Frames frames;
    int changed_w;
  };
  const Case cases[] = {
      {"sine, periods", periods_of(sine), 0},
      {"saw, periods", periods_of(saw), 0},
      {"sine, exported", export_frames(sine), 0},
      {"saw, exported", export_frames(saw), 0},
      {"negated sine, periods", periods_of(negated(sine)), 61},
      {"negated sine, exported", export_frames(negated(sine)), 61},
      {"negated saw of 16, periods", periods_of(negated(saw16)), 61 * 16},
      {"three steps", one_wave, 1},
      {"float, drawn", floats(0.003), 1},
      {"float, not drawn", floats(0.0015), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(import_w(c.frames).phase_changes, c.changed_w);
    // Mode t plays every sine with its own sign.
    EXPECT_EQ(import_t(c.frames, ImportLevel::kPeak).phase_changes, 0);
  }
}

TEST(ImportTest, ImpulsesKeepTheirHarmonicsThroughTheRounding) {
  // Single cycles whose harmonics are cosines peaking at one point, so that
  // they stand low against the peak: a narrow spike and impulses rolling
  // off at t = 0, and the spike off centre, where the signs of the sine
  // parts held in the source would make the played wave peak high. The
  // harmonics 1..63 the instrument plays from the bytes, with the gain
  // fitted, come within 2.5% of the largest source harmonic's magnitude
  // (nearest rounding alone leaves the spike at 0 2.8% off; the narrower
  // spike, exp(-(t / 0.002)^2), at 0.05 with the source's signs 2.8%, at 0.5
  // played with positive sines 3.3%).
  const std::function<double(int)> spike = [](int k) {
    return std::exp(-2 * std::pow(std::numbers::pi * k * 0.002, 2));
  };
  const std::function<double(int)> narrow = [](int k) {
    return std::exp(-std::pow(std::numbers::pi * k * 0.002, 2));
  };
  struct Case {
    std::function<double(int)> m;
    double at;
  };
  const Case cases[] = {
      {spike, 0},
      {[](int k) { return std::exp(-k / 40.0); }, 0},
      {[](int k) { return std::exp(-k / 1000.0); }, 0},
      {narrow, 0.05},
      {narrow, 0.5},
  };
  for (const Case& c : cases) {
    const auto& m = c.m;
    const Frames frames = frames_of(1, 2048, [&](int, double t) {
      double x = 0;
      for (int k = 1; k < 64; ++k) x += 0.02 * m(k) * std::cos(kTwoPi * k * (t - c.at));
      return x;
    });
    const TableImport r = import_t(frames, ImportLevel::kPeak);
    const auto played = played_harmonics(r.picture, 30);
    double cross = 0;
    double squares = 0;
    for (int k = 1; k < 64; ++k) {
      cross += std::abs(played[k]) * m(k);
      squares += std::norm(played[k]);
    }
    double worst = 0;
    for (int k = 1; k < 64; ++k) {
      worst = std::max(worst, std::abs(cross / squares * std::abs(played[k]) - m(k)) / m(1));
    }
    EXPECT_LT(worst, 0.025) << m(63) << " at " << c.at;
  }
}

TEST(ImportTest, ModeWsGainIsTheLevelKolvaneWPlaysAt) {
  // Tables whose sine series peak far above their largest harmonic: a saw of
  // 30 harmonics and a bright pulse of 60 equal ones; and a sine as kolvane w
  // sends it, opened again, whose level hardly moves (its harmonic 3 of
  // rounding, drawn at one grey level, lowers the peak, +0.03 dB). The
  // samples kolvane w sends of the picture (core/synthesis.h), against the
  // source's at the same points, give the gain by least squares: within
  // 0.01 dB, a fifth of half a step's share in a full-scale sine.
  const Frames saw = frames_of(1, 2048, [](int, double t) {
    double x = 0;
    for (int k = 1; k <= 30; ++k) x += 0.3 * std::sin(kTwoPi * k * t) / k;
    return x;
  });
  const Frames pulse = frames_of(1, 2048, [](int, double t) {
    double x = 0;
    for (int k = 1; k <= 60; ++k) x += 0.01 * std::sin(kTwoPi * k * t);
    return x;
  });
  const Frames sine = periods_of(dump_of_spectrum([](int h) { return h == 1 ? 255 : 0; }));
  for (const Frames* frames : {&saw, &pulse, &sine}) {
    const TableImport r = import_w(*frames);
    WaveSet waves;
    synthesize_waves(r.picture, waves);
    WaveSamples played;
    scale_waves(waves, played);
    double cross = 0;
    double squares = 0;
    for (int i = 1; i < kSamplesPerWave; ++i) {
      const double x = frames->samples[static_cast<std::size_t>(i * frames->frame_size / 128)];
      cross += (played.wave[0][i] - 128) / 128.0 * x;
      squares += x * x;
    }
    EXPECT_NEAR(20 * std::log10(r.gain), 20 * std::log10(cross / squares), 0.01);
  }
}

TEST(ImportTest, EnergyKeptCountsTheHarmonicAtASmallFramesTop) {
  // Frames of 64, 32 and 16 samples whose top harmonic (the Nyquist of the
  // frame, a cosine of +-0.4 at every sample) the instrument plays whole.
  for (int size : {64, 32, 16}) {
    const Frames frames = frames_of(1, size, [&](int, double t) {
      return 0.4 * std::cos(kTwoPi * size / 2 * t) + 0.3 * std::sin(kTwoPi * t);
    });
    EXPECT_GT(import_t(frames).energy_kept, 0.9999) << size;
  }
}

TEST(ImportTest, TheReportSpeaksOfTheTableOnce) {
  const Frames quiet = frames_of(1, 600, [](int, double t) { return 0.25 * std::sin(kTwoPi * t); });
  const Frames turned = frames_of(2, 300, [](int, double t) {
    return 0.5 * std::sin(kTwoPi * t) + 0.5 * std::cos(kTwoPi * 2 * t);
  });
  const Frames lsb = frames_of(1, 64, [](int, double t) { return std::sin(kTwoPi * t) / 32768; });
  const Frames silent = frames_of(1, 64, [](int, double) { return 0.0; });
  struct Case {
    const Frames& frames;
    ImportMode mode;
    ImportLevel level;
    std::size_t partial;
    int channels;
    const char* line;
  };
  // Gains: mode t (127/128) / the largest sample of a table whose first
  // half-periods are positive, as these are; so a sine of 0.25 plays at
  // +12.0 dB, one of 1/32768 at 32512, +90.2 dB; mode w the level its sine series
  // plays at, whose peak kolvane w makes full scale, 127.5 / 128, in bytes
  // centred on 127.5, which the instrument plays half a step low: a square
  // of -1/256 on samples 1..63, whose harmonic k is -cot(pi k / 128) / 8192
  // for k odd, -0.0050 for harmonic 1, and 0 for k even. So there a sine of
  // 0.25 plays at 0.9911 / 0.25, +12.0 dB; and sin t + sin 2t, which peaks at
  // 1.760, 0.5 of each, plays harmonic 2 at 0.996 / 1.760 and harmonic 1 at
  // 0.0050 less, 1.1269 of the source by least squares: +1.0 dB.
  const Case cases[] = {
      {quiet, ImportMode::kDirect, ImportLevel::kKeep, 0, 1,
       "t.wav: 1 frame of 600 samples read, energy kept 100.0%, no harmonic changed phase"},
      {quiet, ImportMode::kDirect, ImportLevel::kPeak, 0, 2,
       "t.wav: 1 frame of 600 samples read from channel 1 of 2, energy kept 100.0%, no harmonic "
       "changed phase, gain +12.0 dB"},
      {quiet, ImportMode::kSynthesis, ImportLevel::kPeak, 7, 1,
       "t.wav: 1 frame of 600 samples read (a partial frame of 7 samples ignored), energy kept "
       "100.0%, no harmonic changed phase, gain +12.0 dB"},
      {turned, ImportMode::kSynthesis, ImportLevel::kPeak, 0, 6,
       "t.wav: 2 frames of 300 samples read from channel 1 of 6, energy kept 100.0%, 2 harmonics "
       "changed phase, gain +1.0 dB"},
      {lsb, ImportMode::kDirect, ImportLevel::kPeak, 0, 1,
       "t.wav: 1 frame of 64 samples read, energy kept 100.0%, no harmonic changed phase, gain "
       "+90.2 dB"},
      {silent, ImportMode::kDirect, ImportLevel::kPeak, 1, 1,
       "t.wav: 1 frame of 64 samples read (a partial frame of 1 sample ignored), energy kept "
       "100.0%, no harmonic changed phase, a silent table"},
  };
  for (const Case& c : cases) {
    const TableImport r = import_table(c.frames, c.mode, c.level, ImportPhase::kSine);
    TableOrigin origin;
    origin.partial = c.partial;
    origin.channels = c.channels;
    EXPECT_EQ(import_report("t.wav", c.frames, origin, r), c.line);
  }
  // What the file says of the table: where the size came from, a .wt cut
  // short or a one-shot, the recipe it carries.
  struct Said {
    FrameSource layout;
    std::size_t promised;
    bool one_shot;
    std::size_t recipe_lines;
    const char* start;
    const char* end;
  };
  const Said said[] = {
      {FrameSource::kOption, 0, false, 0, "1 frame of 600 samples (as asked) read,", "phase"},
      {FrameSource::kSrge, 0, false, 1, "(from its 'srge' chunk) read,",
       ", its recipe of 1 line kept"},
      {FrameSource::kCycles, 0, false, 12, "(each one cycle) read,",
       ", its recipe of 12 lines kept"},
      {FrameSource::kWhole, 0, false, 0, "(the whole file, one cycle) read,", "phase"},
      {FrameSource::kWtHeader, 3, false, 0,
       "(from its .wt header) read (the header promises 3 frames, 1 is there),", "phase"},
      {FrameSource::kWtHeader, 1, true, 0, "(from its .wt header) read from a one-shot sample,",
       "phase"},
  };
  const TableImport quiet_t = import_t(quiet);
  for (const Said& c : said) {
    TableOrigin origin;
    origin.layout = c.layout;
    origin.promised = c.promised;
    origin.one_shot = c.one_shot;
    origin.recipe_lines = c.recipe_lines;
    const std::string line = import_report("t.wav", quiet, origin, quiet_t);
    EXPECT_NE(line.find(c.start), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(c.end)) << line;
  }
  // Never rounded up to 100%: 0.5 / 0.5005 of the energy is 99.9%.
  const Frames high = frames_of(1, 600, [](int, double t) {
    return std::sin(kTwoPi * t) + std::sqrt(0.001) * std::sin(kTwoPi * 100 * t);
  });
  EXPECT_NE(import_report("o.wt", high, {}, import_t(high)).find(", energy kept 99.9%, "),
            std::string::npos);
}

TEST(ImportTest, ASilentTableIsTheSilentPicture) {
  const Frames silent = frames_of(4, 2048, [](int, double) { return 0.0; });
  for (ImportLevel level : {ImportLevel::kPeak, ImportLevel::kKeep}) {
    const TableImport t = import_t(silent, level);
    EXPECT_TRUE(t.silent);
    for (std::uint8_t b : t.picture.bytes) ASSERT_EQ(b, 127);  // samples of 128
  }
  const TableImport w = import_w(silent);
  EXPECT_TRUE(w.silent);
  for (std::uint8_t b : w.picture.bytes) ASSERT_EQ(b, 255);
  EXPECT_FALSE(import_t(frames_of(1, 64, [](int, double t) { return t; })).silent);
  // An offset alone plays nothing in sine phase.
  const TableImport offset = import_t(frames_of(2, 64, [](int, double) { return 0.5; }));
  EXPECT_TRUE(offset.silent);
  EXPECT_EQ(offset.phase_changes, 0);
}

TEST(ImportTest, ASampleThatIsNotANumberIsRefused) {
  Frames frames = frames_of(2, 100, [](int, double t) { return t; });
  frames.samples[150] = std::nanf("");
  const TableImport r = import_t(frames);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.fault, "sample 150 is not a finite number");
  frames.samples[150] = INFINITY;
  EXPECT_FALSE(import_w(frames).ok);
}

RgbaImage image_of(int w, int h, const std::function<std::array<std::uint8_t, 4>(int, int)>& at) {
  RgbaImage image{w, h, std::vector<std::uint8_t>(std::size_t{4} * w * h)};
  auto out = image.rgba.begin();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto px = at(x, y);
      out = std::copy(px.begin(), px.end(), out);
    }
  }
  return image;
}

TEST(ImportTest, DrawingsBecomeGreyPicturesOverWhite) {
  std::mt19937 rng(3);
  WavePicture want;
  for (std::uint8_t& b : want.bytes) b = static_cast<std::uint8_t>(rng());
  const auto grey_at = [&](int x, int y) {
    const std::uint8_t g = want.bytes[static_cast<std::size_t>(y * kWaveCount + x)];
    return std::array<std::uint8_t, 4>{g, g, g, 255};
  };
  // A grey drawing of the picture's size is its own bytes; four times as
  // large in both directions (each pixel a 4 x 4 block), too.
  EXPECT_EQ(picture_of_image(image_of(61, 64, grey_at)).bytes, want.bytes);
  EXPECT_EQ(
      picture_of_image(image_of(244, 256, [&](int x, int y) { return grey_at(x / 4, y / 4); }))
          .bytes,
      want.bytes);

  // Colours by their luma, transparency laid over white.
  struct Case {
    std::array<std::uint8_t, 4> rgba;
    int grey;
  };
  const Case cases[] = {
      {{255, 0, 0, 255}, 54},  {{0, 255, 0, 255}, 182}, {{0, 0, 255, 255}, 18},
      {{0, 0, 0, 0}, 255},     {{0, 0, 0, 51}, 204},    {{100, 100, 100, 0}, 255},
      {{40, 40, 40, 255}, 40},
  };
  for (const Case& c : cases) {
    const WavePicture p = picture_of_image(image_of(7, 9, [&](int, int) { return c.rgba; }));
    EXPECT_EQ(p.bytes[0], c.grey);
    EXPECT_EQ(p.bytes[3903], c.grey);
  }

  // Growing: a single pixel fills the picture; a ramp of 11 columns stays a
  // ramp between the outer pixels' centres and flat beyond them.
  const WavePicture dot = picture_of_image(image_of(1, 1, [](int, int) {
    return std::array<std::uint8_t, 4>{90, 90, 90, 255};
  }));
  for (std::uint8_t b : dot.bytes) ASSERT_EQ(b, 90);
  // Shrinking averages: a checkerboard three times the size is grey, 4 or 5
  // of every 9 pixels black.
  const WavePicture checker = picture_of_image(image_of(183, 192, [](int x, int y) {
    const std::uint8_t g = (x + y) % 2 == 0 ? 0 : 255;
    return std::array<std::uint8_t, 4>{g, g, g, 255};
  }));
  for (std::uint8_t b : checker.bytes) ASSERT_TRUE(b == 113 || b == 142) << int{b};
  const WavePicture ramp = picture_of_image(image_of(11, 2, [](int x, int) {
    const auto g = static_cast<std::uint8_t>(20 * x);
    return std::array<std::uint8_t, 4>{g, g, g, 255};
  }));
  for (int c = 0; c < kWaveCount; ++c) {
    const double x = std::clamp((c + 0.5) * 11 / 61 - 0.5, 0.0, 10.0);
    EXPECT_NEAR(pixel(ramp, 40, c), 20 * x, 0.5 + 1e-9) << c;
  }
}

}  // namespace
}  // namespace kolvane::view
