// Frames to waves to picture bytes, and drawings to grey pictures.
#include "tables/import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

#include "core/message_text.h"
#include "core/sine_phase.h"
#include "core/synthesis.h"
#include "tables/band_limit.h"
#include "tables/report_text.h"

namespace kolvane::view {

namespace {

constexpr int kPlayed = kSamplesPerWave - 1;  // harmonics 1..63 are the sine series

// The largest sample a byte plays, byte 255: (255 - 128) / 128.
constexpr double kTopSample = 127.0 / 128;

using Period = std::array<double, kPeriodSamples>;

double magnitude(const Harmonics& h, int k) { return std::hypot(h.c[k], h.s[k]); }

// The energy a sample of harmonic k (1..64) of magnitude m holds in a cycle
// of `size` samples: m^2 / 2 for a sinusoid, m^2 for the harmonic at the
// cycle's top, k = size / 2 (a cosine of +-m at every sample).
double energy(int k, double m, int size) { return 2 * k == size ? m * m : m * m / 2; }

// The energy a sample of the cycle (1 - weight) a + weight b holds, but for
// its offset, which is not heard: every harmonic's, those above 64 too.
double heard_energy(std::span<const float> a, std::span<const float> b, double weight) {
  double sum = 0;
  double squares = 0;
  for (std::size_t m = 0; m < a.size(); ++m) {
    const double v = weight == 0 ? a[m] : (1 - weight) * a[m] + weight * b[m];
    sum += v;
    squares += v * v;
  }
  const auto n = static_cast<double>(a.size());
  return std::max(0.0, squares / n - (sum / n) * (sum / n));
}

// Sets `y` to the harmonics of a period of kPeriodSamples samples that is x0 at
// sample 0 and 0 elsewhere.
void set_sample_zero(Harmonics& y, double x0) {
  y.c.fill(2 * x0 / kPeriodSamples);
  y.c[0] = x0 / kPeriodSamples;
  y.c[kHighestHarmonic] = x0 / kPeriodSamples;
}

// sin(pi k i / 64) for k, i = 0..63.
using SineTable = std::array<std::array<double, kSamplesPerWave>, kSamplesPerWave>;

SineTable sine_table() {
  SineTable sines{};
  for (int k = 0; k < kSamplesPerWave; ++k) {
    for (int i = 0; i < kSamplesPerWave; ++i) sines[k][i] = std::sin(std::numbers::pi * k * i / 64);
  }
  return sines;
}

// How the waves of one table are played.
struct Playing {
  ImportMode mode;
  ImportPhase phase;
  // Harmonics of at most this magnitude are the rounding of float samples
  // (2^-23 of the table's largest sample), and play as silence.
  double noise;
  // A sine part of at most this size, 1/4096 of the table's largest
  // harmonic (a sixteenth of a step of 8-bit samples at most), counts as 0,
  // so that a table in cosine phase has no sign of its own to keep.
  double zero_sine;
  const SineTable& sines;  // sine_table()
};

// Flips the signs of the sine parts y.s[k] whose `free` is set where that
// lowers the peak of the wave they play with sample 0 at `sample_zero`,
// a harmonic at a time over a few passes. A harmonic that a source holds
// more in cosine than in sine phase moves a quarter of a cycle either way;
// of the two, the one that keeps the wave's peak low lets --level peak play
// the table louder against 8-bit rounding.
void lower_peak(Harmonics& y, const std::array<bool, kSamplesPerWave>& free, double sample_zero,
                const SineTable& sines) {
  if (std::none_of(free.begin(), free.end(), [](bool f) { return f; })) return;
  std::array<double, kSamplesPerWave> wave{};
  wave[0] = sample_zero;
  for (int k = 1; k <= kPlayed; ++k) {
    for (int i = 1; i < kSamplesPerWave; ++i) wave[i] += y.s[k] * sines[k][i];
  }
  const auto peak_of = [](const std::array<double, kSamplesPerWave>& w) {
    double p = 0;
    for (double v : w) p = std::max(p, std::abs(v));
    return p;
  };
  double peak = peak_of(wave);
  constexpr int kPasses = 4;
  for (int pass = 0; pass < kPasses; ++pass) {
    bool flipped = false;
    for (int k = 1; k <= kPlayed; ++k) {
      if (!free[k] || y.s[k] == 0) continue;
      std::array<double, kSamplesPerWave> trial = wave;
      for (int i = 1; i < kSamplesPerWave; ++i) trial[i] -= 2 * y.s[k] * sines[k][i];
      const double then = peak_of(trial);
      if (then < peak * (1 - 1e-9)) {
        wave = trial;
        peak = then;
        y.s[k] = -y.s[k];
        flipped = true;
      }
    }
    if (!flipped) break;
  }
}

// The harmonics of the period the instrument plays for a wave of harmonics
// `x`, in the picture's scale before any gain (see import.h).
Harmonics played(const Harmonics& source, const Playing& how) {
  Harmonics x = source;
  for (int k = 0; k <= kHighestHarmonic; ++k) {
    if (magnitude(x, k) <= how.noise) x.c[k] = x.s[k] = 0;
  }
  const ImportMode mode = how.mode;
  Harmonics y;
  if (mode == ImportMode::kDirect && how.phase == ImportPhase::kHalf) {
    // Sample 0 of the period is the sum of its cosine parts; samples 1..63
    // are its odd part, the sine series.
    double x0 = 0;
    for (double c : x.c) x0 += c;
    set_sample_zero(y, x0);
    for (int k = 1; k <= kPlayed; ++k) y.s[k] = x.s[k];
    return y;
  }
  double shared = 0;
  if (mode == ImportMode::kDirect) {
    double mean = 0;
    double smallest = magnitude(x, 1);
    for (int k = 1; k <= kPlayed; ++k) {
      mean += x.c[k];
      smallest = std::min(smallest, magnitude(x, k));
    }
    shared = std::clamp(mean / kPlayed, -smallest, smallest);
    set_sample_zero(y, kPeriodSamples / 2.0 * shared);
  }
  // The rule of imports (core/sine_phase.h), with three differences. Mode t
  // keeps the shared cosine part as sample 0, so each sine part is only what
  // the rest of the magnitude needs, sqrt(m^2 - a^2): the period's harmonic k
  // still has magnitude m, and an exported table comes back byte for byte.
  // A harmonic more in cosine than in sine phase (beyond the shared part,
  // and beyond rounding) has its sign chosen for a low peak, lower_peak;
  // in an exported table there is none. Mode w's picture holds magnitudes,
  // which have no sign.
  std::array<bool, kSamplesPerWave> free{};
  for (int k = 1; k <= kPlayed; ++k) {
    const double m = magnitude(x, k);
    const double needed = std::sqrt(std::max(0.0, (m - shared) * (m + shared)));
    // A sine part counts as rounding only beside a larger cosine part left
    // after the shared one: a small harmonic in sine phase keeps its sign.
    const double rest = std::abs(x.c[k] - shared);
    const bool more_cosine = std::abs(x.s[k]) < rest;
    const double rounding = more_cosine ? how.zero_sine : 0;
    y.s[k] = mode == ImportMode::kDirect ? with_sine_sign(needed, x.s[k], rounding) : needed;
    free[k] = more_cosine && rest > how.zero_sine;
  }
  if (mode == ImportMode::kDirect) lower_peak(y, free, 64 * shared, how.sines);
  return y;
}

// How far harmonic k of `x` is moved by playing it in the phase of `y`
// (all of it when y has none of it).
double phase_move(const Harmonics& x, const Harmonics& y, int k) {
  const double m = magnitude(x, k);
  const double n = magnitude(y, k);
  if (n == 0) return m;
  return std::hypot(x.c[k] - m * y.c[k] / n, x.s[k] - m * y.s[k] / n);
}

std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

// One step of the instrument's 8-bit samples, which play byte b as (b - 128) / 128.
constexpr double kSampleStep = 1.0 / 128;

// Whether a frame of samples `cycle` and harmonics `x` is made of the
// instrument's 8-bit samples: its own samples whole steps of kSampleStep, as
// the periods of a dump are, or the 128-sample period that its harmonics
// 0..64 make (band_limit.h), as the frames `kolview export` resamples from
// those periods are. A thousandth of a step is far more than float samples
// and the transforms leave (a few millionths), and far less than any other
// table lands within at every sample.
bool of_eight_bit_samples(std::span<const float> cycle, const Harmonics& x) {
  const auto whole = [](double v) {
    const double steps = v / kSampleStep;
    return std::abs(steps - std::nearbyint(steps)) <= 1e-3;
  };
  if (std::all_of(cycle.begin(), cycle.end(), whole)) return true;
  Period period;
  synthesize_cycle(x, period);
  return std::all_of(period.begin(), period.end(), whole);
}

// The harmonics 1..63 of the period a wave of 64 levels (bytes, or what
// they round from) plays, in steps of 1/128: sample 0 gives each harmonic a
// cosine part of its value / 64, samples 1..63 the sine parts, (1/32) the
// sum of x_i sin(pi k i / 64).
struct LevelHarmonics {
  std::array<double, kSamplesPerWave> c{};
  std::array<double, kSamplesPerWave> s{};
};

LevelHarmonics level_harmonics(const std::array<double, kSamplesPerWave>& x,
                               const SineTable& sines) {
  LevelHarmonics h;
  for (int k = 1; k <= kPlayed; ++k) {
    h.c[k] = (x[0] - 128) / 64;
    for (int i = 1; i < kSamplesPerWave; ++i) h.s[k] += (x[i] - 128) * sines[k][i] / 32;
  }
  return h;
}

// Each level rounded to one of the two bytes beside it, 0..255: the nearest,
// then, given `sines_or_none` (sine_table()), samples moved a step to the other side where that
// brings the played harmonics' magnitudes closer to those of the levels
// themselves (their fourth powers' sum smaller), a few passes over the wave.
// A wave of a few harmonics against full scale (an impulse, a trigger) loses
// most to rounding, which lands on every harmonic alike; moving the rounding
// sends it where the ear does not count it, into the phases. Levels that are
// whole bytes already stay as they are.
void round_for_magnitudes(const std::array<double, kSamplesPerWave>& levels,
                          const SineTable* sines_or_none,
                          std::array<std::uint8_t, kSamplesPerWave>& out) {
  std::array<double, kSamplesPerWave> x{};
  for (int i = 0; i < kSamplesPerWave; ++i) {
    out[i] = to_byte(std::nearbyint(levels[i]));
    x[i] = out[i];
  }
  if (sines_or_none == nullptr) return;
  const SineTable& sines = *sines_or_none;
  const LevelHarmonics want = level_harmonics(levels, sines);
  std::array<double, kSamplesPerWave> target{};
  for (int k = 1; k <= kPlayed; ++k) target[k] = std::hypot(want.c[k], want.s[k]);
  LevelHarmonics have = level_harmonics(x, sines);
  const auto cost = [&](const LevelHarmonics& h) {
    double sum = 0;
    for (int k = 1; k <= kPlayed; ++k) {
      const double e = std::sqrt(h.c[k] * h.c[k] + h.s[k] * h.s[k]) - target[k];
      sum += e * e * e * e;
    }
    return sum;
  };
  double now = cost(have);
  constexpr int kPasses = 4;
  for (int pass = 0; pass < kPasses; ++pass) {
    bool moved = false;
    for (int i = 0; i < kSamplesPerWave; ++i) {
      const double other = levels[i] > x[i] ? x[i] + 1 : x[i] - 1;
      if (std::abs(levels[i] - x[i]) < 1e-6 || other < 0 || other > 255 ||
          std::abs(other - levels[i]) >= 1) {
        continue;
      }
      LevelHarmonics trial = have;
      const double step = other - x[i];
      for (int k = 1; k <= kPlayed; ++k) {
        if (i == 0) {
          trial.c[k] += step / 64;
        } else {
          trial.s[k] += step * sines[k][i] / 32;
        }
      }
      const double then = cost(trial);
      if (then < now) {
        have = trial;
        now = then;
        x[i] = other;
        out[i] = static_cast<std::uint8_t>(other);
        moved = true;
      }
    }
    if (!moved) break;
  }
}

void set_pixel(WavePicture& picture, int row, int column, std::uint8_t grey) {
  picture.bytes[static_cast<std::size_t>(row) * kWaveCount + column] = grey;
}

}  // namespace

WavePosition wave_position(int j, std::size_t count) {
  // Position j (count - 1) / 60, as a whole frame and a remainder in sixtieths.
  const std::size_t at = static_cast<std::size_t>(j) * (count - 1);
  constexpr std::size_t kSteps = kWaveCount - 1;
  return {at / kSteps, static_cast<double>(at % kSteps) / kSteps};
}

void blend_cycles(std::span<const float> a, std::span<const float> b, double weight,
                  std::span<float> out) {
  for (std::size_t m = 0; m < out.size(); ++m) {
    out[m] = weight == 0 ? a[m] : static_cast<float>((1 - weight) * a[m] + weight * b[m]);
  }
}

void source_cycle(const Frames& frames, int j, std::span<float> out) {
  const WavePosition p = wave_position(j, frames.count());
  const auto size = static_cast<std::size_t>(frames.frame_size);
  const std::span<const float> samples(frames.samples);
  const std::span<const float> a = samples.subspan(p.frame * size, size);
  blend_cycles(a, p.weight == 0 ? a : samples.subspan((p.frame + 1) * size, size), p.weight, out);
}

namespace {

// Where the frame size came from, as the report says it.
const char* source_text(FrameSource source) {
  switch (source) {
    case FrameSource::kUnnamed: break;
    case FrameSource::kOption: return " (as asked)";
    case FrameSource::kClm: return " (from its 'clm ' chunk)";
    case FrameSource::kSrge: return " (from its 'srge' chunk)";
    case FrameSource::kSmpl: return " (from its 'smpl' chunk's loop)";
    case FrameSource::kCue: return " (from its 'cue ' chunk's points)";
    case FrameSource::kWtHeader: return " (from its .wt header)";
    case FrameSource::kCycles: return " (each one cycle)";
    case FrameSource::kWhole: return " (the whole file, one cycle)";
  }
  return "";
}

}  // namespace

std::string import_report(std::string_view name, const Frames& frames, const TableOrigin& origin,
                          const TableImport& result) {
  std::string report = printable(name) + ": " + counted(frames.count(), "frame") + " of " +
                       counted(static_cast<std::size_t>(frames.frame_size), "sample") +
                       source_text(origin.layout) + " read";
  if (origin.one_shot) report += " from a one-shot sample";
  if (origin.channels > 1) report += " from channel 1 of " + std::to_string(origin.channels);
  if (origin.partial != 0) {
    report += " (a partial frame of " + counted(origin.partial, "sample") + " ignored)";
  }
  if (origin.promised > frames.count()) {
    report += " (the header promises " + counted(origin.promised, "frame") + ", " +
              std::to_string(frames.count()) + (frames.count() == 1 ? " is" : " are") + " there)";
  }
  report += ", " + import_figures(result);
  if (result.scaled) report += ", gain " + decibels_text(result.gain);
  if (result.silent) report += ", a silent table";
  if (origin.recipe_lines > 0) {
    report += ", its recipe of " + counted(origin.recipe_lines, "line") + " kept";
  }
  return report;
}

std::string import_figures(const TableImport& result) {
  return "energy kept " + percent_text(result.energy_kept) + ", " +
         (result.phase_changes == 0
              ? std::string("no harmonic changed phase")
              : counted(static_cast<std::size_t>(result.phase_changes), "harmonic") +
                    " changed phase");
}

TableImport import_table(const Frames& frames, ImportMode mode, ImportLevel level,
                         ImportPhase phase) {
  TableImport out;
  const auto bad = std::find_if(frames.samples.begin(), frames.samples.end(),
                                [](float s) { return !std::isfinite(s); });
  if (bad != frames.samples.end()) {
    out.fault =
        "sample " + std::to_string(bad - frames.samples.begin()) + " is not a finite number";
    return out;
  }
  out.ok = true;
  if (mode == ImportMode::kSynthesis) phase = ImportPhase::kSine;
  float peak_sample = 0;
  for (float s : frames.samples) peak_sample = std::max(peak_sample, std::abs(s));

  // The frames the waves are made of, in order, each analysed once.
  const std::size_t count = frames.count();
  const auto size = static_cast<std::size_t>(frames.frame_size);
  std::vector<std::size_t> used;
  for (int j = 0; j < kWaveCount; ++j) {
    const WavePosition p = wave_position(j, count);
    for (std::size_t f = p.frame; f <= p.frame + (p.weight > 0 ? 1 : 0); ++f) {
      if (used.empty() || used.back() < f) used.push_back(f);
    }
  }
  std::vector<Harmonics> analyses(used.size());
  for (std::size_t u = 0; u < used.size(); ++u) {
    analyses[u] = analyze_cycle(std::span(frames.samples).subspan(used[u] * size, size));
  }
  const auto analysis_of = [&](std::size_t f) -> const Harmonics& {
    return analyses[static_cast<std::size_t>(std::lower_bound(used.begin(), used.end(), f) -
                                             used.begin())];
  };
  double largest = 0;
  for (const Harmonics& x : analyses) {
    for (int k = 1; k <= kPlayed; ++k) largest = std::max(largest, magnitude(x, k));
  }
  const SineTable sines = sine_table();
  const Playing how{mode, phase, std::ldexp(peak_sample, -23), std::ldexp(largest, -12), sines};

  // Each wave's 64 values as the picture holds them before any gain: in mode
  // t its samples, in mode w the amplitudes of harmonics 1..64.
  std::array<std::array<double, kSamplesPerWave>, kWaveCount> values{};
  double kept = 0;
  double total = 0;
  for (int j = 0; j < kWaveCount; ++j) {
    const WavePosition p = wave_position(j, count);
    const Harmonics x = p.weight == 0
                            ? analysis_of(p.frame)
                            : blend(analysis_of(p.frame), analysis_of(p.frame + 1), p.weight);
    const Harmonics y = played(x, how);
    const std::span<const float> samples(frames.samples);
    const std::span<const float> first = samples.subspan(p.frame * size, size);
    total += heard_energy(
        first, p.weight == 0 ? first : samples.subspan((p.frame + 1) * size, size), p.weight);
    for (int k = 1; k <= kHighestHarmonic; ++k) {
      kept += energy(k, std::min(magnitude(x, k), magnitude(y, k)), frames.frame_size);
    }
    if (mode == ImportMode::kDirect) {
      Period period;
      synthesize_cycle(y, period);
      std::copy_n(period.begin(), kSamplesPerWave, values[j].begin());
    } else {
      // Harmonic 64 is zero at every sample of the period and stays white.
      for (int k = 1; k <= kPlayed; ++k) values[j][k - 1] = y.s[k];
    }
  }
  out.energy_kept = total > 0 ? std::min(1.0, kept / total) : 1.0;

  // A harmonic has changed phase when it is there, above the rounding of the
  // samples its frame is made of, and played more than half a grey level
  // from where it is. Rounding each sample to a step q leaves it within
  // q / 2 of its value, and a harmonic of that error, (2 / n) times a sum of
  // n terms within q / 2, is at most q: a harmonic no larger may be rounding
  // alone, with no phase of its own, as the 8-bit samples of a dump leave
  // beside every real one. Mode w plays a harmonic at most half a grey level
  // large as none, so it has no sign to change.
  const double half_level = largest / 510;
  for (std::size_t u = 0; u < used.size(); ++u) {
    const Harmonics& x = analyses[u];
    const Harmonics y = played(x, how);
    const bool stepped =
        of_eight_bit_samples(std::span(frames.samples).subspan(used[u] * size, size), x);
    const double rounding = std::max(how.noise, stepped ? kSampleStep : 0.0);
    for (int k = 1; k <= kPlayed; ++k) {
      const double m = magnitude(x, k);
      if (m <= rounding || (mode == ImportMode::kSynthesis && m <= half_level)) continue;
      if (phase_move(x, y, k) > std::max(half_level, how.noise)) ++out.phase_changes;
    }
  }

  // The largest value above zero and the largest magnitude below it. The
  // 8-bit samples reach (255 - 128) / 128 = 127/128 above and -1 below, so
  // mode t is at full scale when the first of the two peaks gets there.
  double above = 0;
  double below = 0;
  for (const auto& wave : values) {
    for (double v : wave) {
      above = std::max(above, v);
      below = std::max(below, -v);
    }
  }
  out.silent = above == 0 && below == 0;
  out.scaled = !out.silent && (mode == ImportMode::kSynthesis || level == ImportLevel::kPeak);
  if (out.scaled) {
    if (mode == ImportMode::kSynthesis) {
      out.gain = 1 / std::max(above, below);
    } else {
      const double top = above > 0 ? kTopSample / above : INFINITY;
      out.gain = below > 0 ? std::min(top, 1 / below) : top;
    }
  }

  if (mode == ImportMode::kDirect) {
    WaveSamples samples;
    for (int j = 0; j < kWaveCount; ++j) {
      std::array<double, kSamplesPerWave> levels{};
      for (int i = 0; i < kSamplesPerWave; ++i) levels[i] = 128 + 128 * out.gain * values[j][i];
      round_for_magnitudes(levels, phase == ImportPhase::kSine ? &sines : nullptr, samples.wave[j]);
    }
    out.picture = picture_of(samples);
    return out;
  }
  out.picture.bytes.fill(255);
  for (int j = 0; j < kWaveCount; ++j) {
    for (int k = 1; k <= kPlayed; ++k) {
      const std::uint8_t amplitude = to_byte(std::nearbyint(255 * out.gain * values[j][k - 1]));
      set_pixel(out.picture, kSamplesPerWave - k, j, static_cast<std::uint8_t>(255 - amplitude));
    }
  }
  // kolvane w sends the picture's sine series u as the bytes 127.5 + 127.5
  // u / U rounded (U the largest u of the picture), which the instrument
  // plays as (b - 128) / 128: the series scaled, half a step low, and
  // rounded. The gain is the magnitudes of the harmonics those bytes play
  // against the source's, by least squares over the table.
  if (!out.scaled) return out;
  WaveSet waves;
  synthesize_waves(out.picture, waves);
  WaveSamples sent;
  scale_waves(waves, sent);
  double cross = 0;
  double squares = 0;
  for (int j = 0; j < kWaveCount; ++j) {
    std::array<double, kSamplesPerWave> bytes{};
    std::copy(sent.wave[j].begin(), sent.wave[j].end(), bytes.begin());
    const LevelHarmonics h = level_harmonics(bytes, sines);
    for (int k = 1; k <= kPlayed; ++k) {
      const double source = values[j][k - 1];
      cross += std::hypot(h.c[k], h.s[k]) / 128 * source;
      squares += source * source;
    }
  }
  if (cross > 0) out.gain = cross / squares;
  return out;
}

namespace {

// Resizes the `count` values at(0) .. at(count - 1) to out.size() values: an
// area average where it shrinks, linear interpolation between pixel centres
// where it grows.
template <typename At>
void resize_line(int count, const At& at, std::span<double> out) {
  const int size = static_cast<int>(out.size());
  const double scale = static_cast<double>(count) / size;
  for (int k = 0; k < size; ++k) {
    double value = 0;
    if (scale >= 1) {
      const double from = k * scale;
      const double to = (k + 1) * scale;
      for (int p = static_cast<int>(from); p < count && p < to; ++p) {
        const double overlap = std::min(to, p + 1.0) - std::max(from, static_cast<double>(p));
        value += overlap * at(p);
      }
      value /= scale;
    } else if (count == 1) {
      value = at(0);
    } else {
      const double x = std::clamp((k + 0.5) * scale - 0.5, 0.0, count - 1.0);
      const int p = std::min(static_cast<int>(x), count - 2);
      const double t = x - p;
      value = (1 - t) * at(p) + t * at(p + 1);
    }
    out[k] = value;
  }
}

// The grey level of pixel `p` of `image`, laid over white by its alpha.
double grey_over_white(const RgbaImage& image, std::size_t p) {
  const std::uint8_t* px = &image.rgba[4 * p];
  const double luma = 0.212656 * px[0] + 0.715158 * px[1] + 0.072186 * px[2];
  const double alpha = px[3] / 255.0;
  return alpha * luma + (1 - alpha) * 255;
}

}  // namespace

WavePicture picture_of_image(const RgbaImage& image) {
  const int w = image.width;
  const int h = image.height;
  // Rows first, each made grey as it is read, to 61 columns; then each
  // column to 64 rows. Only the narrowed rows are kept: 61 values a row.
  std::vector<double> narrow(static_cast<std::size_t>(kWaveCount) * h);
  for (int y = 0; y < h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * w;
    resize_line(
        w, [&](int x) { return grey_over_white(image, row + static_cast<std::size_t>(x)); },
        std::span(&narrow[static_cast<std::size_t>(y) * kWaveCount], kWaveCount));
  }
  WavePicture picture;
  std::array<double, kSamplesPerWave> column{};
  for (int x = 0; x < kWaveCount; ++x) {
    resize_line(
        h, [&](int y) { return narrow[static_cast<std::size_t>(y) * kWaveCount + x]; }, column);
    for (int y = 0; y < kSamplesPerWave; ++y)
      set_pixel(picture, y, x, to_byte(std::nearbyint(column[y])));
  }
  return picture;
}

}  // namespace kolvane::view
