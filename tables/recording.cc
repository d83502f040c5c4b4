// Moments of a recording measured along its phase, and the table they make.
#include "tables/recording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "tables/frames.h"
#include "tables/pitch.h"
#include "tables/report_text.h"

namespace kolvane::view {

namespace {

constexpr int kPlayed = kSamplesPerWave - 1;  // harmonics 1..63
// The periods each moment is measured over.
constexpr double kPeriods = 2;
// The frames the waves are handed to the table import in: 128 samples hold
// harmonics 1..63 exactly.
constexpr int kFrameSize = 2 * kSamplesPerWave;

std::string seconds(double s) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.2f", s);
  return text;
}

std::string hertz(double hz) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.1f Hz", hz);
  return text;
}

// The period a moment is measured around, and those a period before and after.
struct Periods {
  double before = 0;
  double period = 0;
  double after = 0;
};

// Where the moment at `at` is measured: moved inward so that its periods
// (and a little more, for a period that changes) lie inside the sound.
double inside(double at, double period, std::size_t count) {
  // Half a moment's span: 1.2 periods and 2 samples, so 242 for a period of 200. This is one
  // sample more than the reach measure_moment reads on either side.
  const double half = 0.6 * kPeriods * period + 2;
  const double last = static_cast<double>(count) - 1 - half;
  // A sound too short for the span is measured at its middle; the test also keeps std::clamp from
  // bounds in the wrong order.
  return last < half ? static_cast<double>(count) / 2 : std::clamp(at, half, last);
}

}  // namespace

// Correlates the sound with harmonics of a phase that follows the changing pitch, then divides by
// the summed weights. The sound must not be empty, as size() - 1 would wrap, and the three periods
// must be above zero; import_recording turns an empty sound away first.
Moment measure_moment(std::span<const float> sound, double at, double before, double period,
                      double after) {
  // The sound's frequency, cycles a sample, taken to change evenly through
  // the moment: f(t) = f0 + slope t, its phase f0 t + slope t^2 / 2.
  const double f0 = 1 / period;
  // The neighbouring periods are taken one period either side, hence 2 * period samples apart.
  // Equal neighbours give a slope of 0, a steady pitch.
  const double slope = (1 / after - 1 / before) / (2 * period);
  // Only harmonics strictly below half the sample rate: a period of 100 samples gives 49, as the
  // 50th lies exactly on it. Long periods stop at kPlayed.
  const int harmonics = std::min(kPlayed, static_cast<int>(std::ceil(0.5 / f0)) - 1);
  std::array<double, kHighestHarmonic> re{};
  std::array<double, kHighestHarmonic> im{};
  double weights = 0;
  double sum = 0;
  double squares = 0;
  // Wider than the one period a side that is used, because a falling frequency needs more samples
  // to complete a cycle; the phase test in the loop makes the exact cut.
  const double reach = 0.6 * kPeriods * period + 1;
  const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(at - reach)));
  const auto last = std::min(sound.size() - 1, static_cast<std::size_t>(at + reach));
  for (std::size_t n = first; n <= last; ++n) {
    const double t = static_cast<double>(n) - at;
    const double phase = (f0 + slope * t / 2) * t;
    if (std::abs(phase) >= kPeriods / 2) continue;
    // A Hann window over the periods in phase, times dphase/dt: the sum
    // runs along the phase, as if the sound had been resampled to a steady
    // period.
    const double hann = std::cos(std::numbers::pi * phase / kPeriods);
    const double weight = hann * hann * (f0 + slope * t);
    const double x = sound[n] * weight;
    weights += weight;
    sum += x;
    squares += x * sound[n];
    // One turn by minus the phase. Its h-th power is the turn for harmonic h, so the loop below
    // multiplies instead of calling cos and sin for each harmonic.
    const double turn_re = std::cos(2 * std::numbers::pi * phase);
    const double turn_im = -std::sin(2 * std::numbers::pi * phase);
    double z_re = 1;
    double z_im = 0;
    for (int h = 1; h <= harmonics; ++h) {
      const double next = z_re * turn_re - z_im * turn_im;
      z_im = z_re * turn_im + z_im * turn_re;
      z_re = next;
      re[static_cast<std::size_t>(h)] += x * z_re;
      im[static_cast<std::size_t>(h)] += x * z_im;
    }
  }
  Moment moment;
  if (weights <= 0) return moment;
  for (int h = 1; h <= harmonics; ++h) {
    const auto k = static_cast<std::size_t>(h);
    // A sine of amplitude A correlates to A / 2, hence the factor 2. Over two periods the Hann
    // window's spectrum is zero at the spacing of the harmonics, so neighbours hardly leak into
    // each other.
    moment.magnitude[k] = 2 * std::hypot(re[k], im[k]) / weights;
  }
  const double mean = sum / weights;
  // The weighted variance: a constant offset does not count, and a sine of amplitude A gives A^2 /
  // 2. Rounding could take it just below zero.
  moment.energy = std::max(0.0, squares / weights - mean * mean);
  return moment;
}

// Works in two passes: the first finds the periods for all moments, so an unsteady one refuses the
// recording before anything is measured; the second turns each moment into a cycle for
// import_table. ok is set only at the very end.
RecordingImport import_recording(std::span<const float> sound, double rate,
                                 const RecordingSettings& settings) {
  RecordingImport out;
  const double length = static_cast<double>(sound.size()) / rate;
  const double from = settings.from;
  double to = settings.to < 0 ? length : settings.to;
  // Lengths are shown with two decimals, so a length of 1.236 s reads 1.24; typing that back as
  // the end is accepted and cut to the real length.
  if (to > length && to <= length + 0.005) to = length;
  if (sound.empty()) {
    out.fault = "no sound in the file";
    return out;
  }
  if (from < 0 || from >= length) {
    out.fault = "--from " + seconds(from) + " s is not in the recording (0.00 to " +
                seconds(length) + " s)";
    return out;
  }
  if (to > length) {
    out.fault =
        "--to " + seconds(to) + " s is past the end of the recording (" + seconds(length) + " s)";
    return out;
  }
  if (to <= from) {
    out.fault = "--from " + seconds(from) + " s must come before --to " + seconds(to) + " s";
    return out;
  }
  out.from = from;
  out.to = to;

  std::array<Periods, kWaveCount> periods{};
  for (int j = 0; j < kWaveCount; ++j) {
    // The middle of the j-th of kWaveCount equal slices. The second pass must use the same times,
    // as it pairs them with these periods by index.
    const double time = from + (j + 0.5) * (to - from) / kWaveCount;
    Periods& p = periods[static_cast<std::size_t>(j)];
    if (settings.pitch > 0) {
      p.before = p.period = p.after = rate / settings.pitch;
      continue;
    }
    const PeriodFound found = find_period(sound, rate, time * rate);
    if (!found.steady) {
      out.fault = "no steady pitch at " + seconds(time) + " s: give it with --pitch HZ";
      return out;
    }
    // The coarse search may have looked a little away from the moment, near
    // the ends of the sound, where a pitch that moves has another period.
    const double at = inside(time * rate, found.period, sound.size());
    // The reach covers the coarse step and a pitch that moved: at 44100 Hz, 8 samples for a period
    // of 200, 2 for one of 20.
    p.period = refine_period(sound, at, found.period,
                             std::max(std::ceil(rate / 48000) + 1, 0.04 * found.period));
    // A narrow search around the refined period, 6 samples for a period of 200, keeps the
    // neighbours from jumping to a multiple of it.
    const double near = std::max(2.0, 0.03 * p.period);
    p.before = refine_period(sound, at - p.period, p.period, near);
    p.after = refine_period(sound, at + p.period, p.period, near);
  }

  Frames frames;
  frames.frame_size = kFrameSize;
  frames.samples.resize(static_cast<std::size_t>(kFrameSize) * kWaveCount);
  double kept = 0;
  double total = 0;
  for (int j = 0; j < kWaveCount; ++j) {
    const Periods& p = periods[static_cast<std::size_t>(j)];
    const double time = from + (j + 0.5) * (to - from) / kWaveCount;
    const Moment moment = measure_moment(sound, inside(time * rate, p.period, sound.size()),
                                         p.before, p.period, p.after);
    out.pitch[static_cast<std::size_t>(j)] = rate / p.period;
    // Only the magnitudes go on, as sine terms; the phases measured in the recording are dropped.
    // m * m / 2 is a sine's energy, on the same scale as moment.energy.
    Harmonics sines;
    for (int h = 1; h <= kPlayed; ++h) {
      const double m = moment.magnitude[static_cast<std::size_t>(h)];
      sines.s[static_cast<std::size_t>(h)] = m;
      kept += m * m / 2;
    }
    total += moment.energy;
    std::array<double, kFrameSize> cycle{};
    synthesize_cycle(sines, cycle);
    std::transform(cycle.begin(), cycle.end(),
                   frames.samples.begin() + static_cast<std::ptrdiff_t>(j) * kFrameSize,
                   [](double v) { return static_cast<float>(v); });
  }
  out.table = import_table(frames, settings.mode, settings.level, ImportPhase::kSine);
  if (!out.table.ok) {
    out.fault = out.table.fault;
    return out;
  }
  // Two losses multiply: what the played harmonics miss of the sound, and what the table import
  // drops. 0.98 and 0.95 give 0.931. A recording with no energy counts as fully kept.
  out.energy_kept = total > 0 ? std::min(1.0, kept / total) * out.table.energy_kept : 1.0;
  out.ok = true;
  return out;
}

std::string note_name(double hz) {
  static constexpr const char* kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                           "F#", "G",  "G#", "A",  "A#", "B"};
  // Semitones with A4 = 440 Hz at 69, for hz above zero. 450 Hz gives 69.39: nearest 69, so "A4
  // +39 cents".
  const double key = 69 + 12 * std::log2(hz / 440);
  const long nearest = std::lround(key);
  long cents = std::lround(100 * (key - static_cast<double>(nearest)));
  if (cents == 0) cents = 0;
  // Division truncates toward zero, so negative keys are shifted by 11 to round down: -1 gives
  // octave -2, and the name index wraps to 11, B.
  const long octave = (nearest >= 0 ? nearest : nearest - 11) / 12 - 1;
  const long name = ((nearest % 12) + 12) % 12;
  char text[48];
  (void)std::snprintf(text, sizeof text, "%s%ld %+ld cents", kNames[name], octave, cents);
  return text;
}

std::string recording_report(std::string_view name, std::size_t samples, double rate, int channels,
                             const RecordingSettings& settings, const RecordingImport& result) {
  std::string report =
      std::string(name) + ": " + seconds(static_cast<double>(samples) / rate) + " s read";
  if (channels > 1) report += " (channel 1 of " + std::to_string(channels) + ")";
  const auto& pitch = result.pitch;
  const auto [low, high] = std::minmax_element(pitch.begin(), pitch.end());
  if (settings.pitch > 0) {
    report += ", pitch " + hertz(settings.pitch) + " given";
  } else if (*high > 1.03 * *low) {
    // A spread of over 3 percent, about half a semitone, is told as the first and last cycles'
    // pitch, in time order, not as the extremes.
    char text[64];
    (void)std::snprintf(text, sizeof text, ", pitch from %.1f to %.1f Hz", pitch.front(),
                        pitch.back());
    report += text;
  } else {
    // The median, so that a single stray moment does not move it; nth_element reorders, hence the
    // copy.
    std::array<double, kWaveCount> sorted = pitch;
    std::nth_element(sorted.begin(), sorted.begin() + kWaveCount / 2, sorted.end());
    const double middle = sorted[kWaveCount / 2];
    report += ", pitch " + hertz(middle) + " (" + note_name(middle) + ")";
  }
  report += ", 61 cycles from " + seconds(result.from) + " to " + seconds(result.to) + " s";
  report += ", energy kept " + percent_text(result.energy_kept);
  if (result.table.scaled) report += ", gain " + decibels_text(result.table.gain);
  if (result.table.silent) report += ", a silent table";
  return report;
}

}  // namespace kolvane::view
