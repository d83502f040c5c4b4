// Each wave read from the picture in its mode, changed in the domain its
// operation needs (samples or harmonics), and written back.
#include "shape/shaping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include "core/message_text.h"
#include "core/portable_trig.h"
#include "core/sine_phase.h"
#include "shape/convert.h"
#include "shape/portable_math.h"

namespace kolvane::shape {

namespace {

// Harmonics 1..63 at [1..63] ([0] unused, always 0), and a wave's 64 samples
// (the same type: the names say which a value holds).
using Series = std::array<double, kMaxHarmonic + 1>;
using Samples = std::array<double, kSamplesPerWave>;

// For each wave, the largest magnitude an operation wrote beyond full scale
// and was held there; 0 where it wrote none.
using Cuts = std::array<double, kWaveCount>;

constexpr double kHalfScale = 127.5;

int index_of(int h, int i) { return (h * i) & (kPeriodSamples - 1); }

// sin (or cos) of 2 pi h i / 128 for harmonics h = 1..63 (row h - 1) and
// samples i = 0..63: the rows the transforms below run along.
using Rows = std::array<std::array<double, kSamplesPerWave>, kMaxHarmonic>;
Rows rows_of(int quarter) {
  Rows r{};
  for (int h = 1; h <= kMaxHarmonic; ++h) {
    for (int i = 0; i < kSamplesPerWave; ++i)
      r[h - 1][i] = sin_table()[(index_of(h, i) + quarter) & (kPeriodSamples - 1)];
  }
  return r;
}
const Rows& sine_rows() {
  static const Rows rows = rows_of(0);
  return rows;
}
const Rows& cosine_rows() {
  static const Rows rows = rows_of(kPeriodSamples / 4);
  return rows;
}

// Samples 0..63 of the sine series b.
Samples synthesize(const Series& b) {
  const Rows& rows = sine_rows();
  Samples x{};
  for (int h = 1; h <= kMaxHarmonic; ++h) {
    if (b[h] == 0) continue;
    for (int i = 0; i < kSamplesPerWave; ++i) x[i] += b[h] * rows[h - 1][i];
  }
  return x;
}

// The sine series through samples 1..63 of x: the inverse of synthesize
// (a sine transform of 63 points, orthogonal with weight 32; sample 0 is
// where every sine is 0).
Series analyze(const Samples& x) {
  const Rows& rows = sine_rows();
  Series b{};
  for (int h = 1; h <= kMaxHarmonic; ++h) {
    double sum = 0;
    for (int i = 1; i < kSamplesPerWave; ++i) sum += x[i] * rows[h - 1][i];
    b[h] = sum / 32;
  }
  return b;
}

// The sine series that plays a whole period p[0..127] by the rule of
// imports: the cosine part of harmonic h from the period's even part, the
// sine part from its odd part, each a sum over samples 1..63.
Series analyze_period(const std::array<double, kPeriodSamples>& p) {
  Samples even{};
  Samples odd{};
  for (int m = 1; m < kSamplesPerWave; ++m) {
    even[m] = p[m] + p[kPeriodSamples - m];
    odd[m] = p[m] - p[kPeriodSamples - m];
  }
  const Rows& sines = sine_rows();
  const Rows& cosines = cosine_rows();
  Series b{};
  for (int h = 1; h <= kMaxHarmonic; ++h) {
    double c = 0;
    double s = 0;
    for (int m = 1; m < kSamplesPerWave; ++m) {
      c += even[m] * cosines[h - 1][m];
      s += odd[m] * sines[h - 1][m];
    }
    c += p[0] + ((h & 1) != 0 ? -p[64] : p[64]);
    b[h] = sine_phase_amplitude(c / 64, s / 64);
  }
  return b;
}

std::uint8_t& pixel(WavePicture& picture, int row, int j) {
  return picture.bytes[static_cast<std::size_t>(row) * kWaveCount + j];
}

// `level` rounded to the nearest byte (ties to even) and held within 0..255.
// Adding and taking away 2^52 rounds as the machine's default mode does, on
// every machine, and costs two additions where std::nearbyint is a call.
std::uint8_t grey_of(double level) {
  if (!(level > 0)) return 0;
  if (level >= 255) return 255;
  constexpr double kRounder = 4503599627370496.0;  // 2^52
  return static_cast<std::uint8_t>((level + kRounder) - kRounder);
}

// Mode t's samples and mode w's amplitudes, as the picture holds them. The
// bytes 127 and 128, half a step either side of the zero line, are where
// silence is written (0 rounds to 128) and read as silence: 0, which no
// gain or fold makes loud.
Samples read_samples(const WavePicture& picture, int j) {
  Samples v{};
  for (int i = 0; i < kSamplesPerWave; ++i) {
    const double level = kHalfScale - picture.bytes[sample_offset(j, i)];
    v[i] = std::abs(level) <= 0.5 ? 0 : level / kHalfScale;
  }
  return v;
}
// Writing a value beyond full scale holds it there: `cuts` keeps, for each
// wave, the largest magnitude so held (the byte it gave is not the value's
// own rounded, the level being below -0.5 or from 255.5 up).
void note_cut(Cuts& cuts, int j, double level, double magnitude) {
  if ((level < -0.5 || level >= 255.5) && magnitude > cuts[j]) cuts[j] = magnitude;
}

void write_samples(WavePicture& picture, int j, const Samples& v, Cuts& cuts) {
  for (int i = 0; i < kSamplesPerWave; ++i) {
    const double level = kHalfScale + kHalfScale * v[i];
    note_cut(cuts, j, level, std::abs(v[i]));
    picture.bytes[sample_offset(j, i)] = static_cast<std::uint8_t>(255 - grey_of(level));
  }
}
Series read_amplitudes(const WavePicture& picture, int j) {
  Series a{};
  for (int h = 1; h <= kMaxHarmonic; ++h) a[h] = harmonic_amplitude(picture, j, h) / 255.0;
  return a;
}
void write_amplitudes(WavePicture& picture, int j, const Series& a, Cuts& cuts) {
  for (int h = 1; h <= kMaxHarmonic; ++h) {
    const double level = 255 - 255 * std::abs(a[h]);
    note_cut(cuts, j, level, std::abs(a[h]));
    pixel(picture, kSamplesPerWave - h, j) = grey_of(level);
  }
}

// A wave in the domain an operation asks for, whatever the mode.
Samples samples_of(const WavePicture& picture, ShapeMode mode, int j) {
  return mode == ShapeMode::kDirect ? read_samples(picture, j)
                                    : synthesize(read_amplitudes(picture, j));
}
Series series_of(const WavePicture& picture, ShapeMode mode, int j) {
  return mode == ShapeMode::kDirect ? analyze(read_samples(picture, j))
                                    : read_amplitudes(picture, j);
}
void put_samples(WavePicture& picture, ShapeMode mode, int j, const Samples& v, Cuts& cuts) {
  if (mode == ShapeMode::kDirect) {
    write_samples(picture, j, v, cuts);
  } else {
    write_amplitudes(picture, j, analyze(v), cuts);
  }
}
void put_series(WavePicture& picture, ShapeMode mode, int j, const Series& b, Cuts& cuts) {
  if (mode == ShapeMode::kDirect) {
    write_samples(picture, j, synthesize(b), cuts);
  } else {
    write_amplitudes(picture, j, b, cuts);
  }
}

// The largest magnitude of samples, or of a series (whose [0] is always 0).
double largest_magnitude(const Samples& v) {
  double peak = 0;
  for (double x : v) peak = std::max(peak, std::abs(x));
  return peak;
}

// The level normalize compares: mode t's largest sample, mode w's largest amplitude.
double level_of(const WavePicture& picture, ShapeMode mode, int j) {
  return mode == ShapeMode::kDirect ? largest_magnitude(read_samples(picture, j))
                                    : largest_magnitude(read_amplitudes(picture, j));
}

void scale_wave(WavePicture& picture, ShapeMode mode, int j, double factor, Cuts& cuts) {
  if (mode == ShapeMode::kDirect) {
    Samples v = read_samples(picture, j);
    for (double& x : v) x *= factor;
    write_samples(picture, j, v, cuts);
  } else {
    Series a = read_amplitudes(picture, j);
    for (double& x : a) x *= factor;
    write_amplitudes(picture, j, a, cuts);
  }
}

double decibels(double db) { return portable_exp(db / 20 * std::numbers::ln10); }

double whole(double v) { return std::floor(v + 0.5); }

// A 64-bit mix of the bits of z (splitmix64's finalizer).
std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The shape a generator makes on wave j, at position t in the range, as its sine series.
Series generated(const Operation& op, int j, double t) {
  Series b{};
  for (int h = 1; h <= kMaxHarmonic; ++h) {
    const bool odd = (h & 1) != 0;
    const double hd = h;
    switch (op.op) {
      case Operator::kSine: b[h] = h == 1 ? 1 : 0; break;
      case Operator::kTriangle:
        b[h] = odd ? 8 / (std::numbers::pi * std::numbers::pi) / (hd * hd) *
                         (((h - 1) / 2) % 2 == 0 ? 1 : -1)
                   : 0;
        break;
      case Operator::kSquare: b[h] = odd ? 4 / (std::numbers::pi * hd) : 0; break;
      case Operator::kSaw: b[h] = 1 / hd; break;
      case Operator::kPulse:
        b[h] = 4 / (std::numbers::pi * hd) *
               std::abs(portable_sin(std::numbers::pi * hd * op.amounts[0].at(t)));
        break;
      case Operator::kHarmonics: b[h] = h <= op.count ? op.amounts[h - 1].at(t) : 0; break;
      case Operator::kNoise: {
        const auto seed = static_cast<std::uint64_t>(op.amounts[0].from);
        const std::uint64_t z = mix(seed ^ (std::uint64_t{static_cast<unsigned>(j)} << 40) ^
                                    (std::uint64_t{static_cast<unsigned>(h)} << 32));
        b[h] = 2 * (static_cast<double>(z >> 11) / 9007199254740992.0) - 1;
        break;
      }
      default: break;
    }
  }
  return b;
}

double position(const Range& range, int j) {
  return range.last == range.first
             ? 0
             : static_cast<double>(j - range.first) / (range.last - range.first);
}

bool run_formula(const Operation& op, ShapeMode mode, const Range& range, WavePicture& picture,
                 Cuts& cuts, ReadFault& fault) {
  for (int j = range.first; j <= range.last; ++j) {
    const double t = position(range, j);
    std::array<double, kPeriodSamples> p{};
    for (int m = 0; m < kPeriodSamples; ++m) {
      const double x = static_cast<double>(m) / kPeriodSamples;
      p[m] = evaluate(op.formula, x, t, j);
      if (!std::isfinite(p[m])) {
        fault.column = op.formula_column;
        fault.reason = "the formula has no finite value at x = " + std::to_string(m) +
                       "/128 on wave " + std::to_string(j);
        return false;
      }
    }
    put_series(picture, mode, j, analyze_period(p), cuts);
    if (mode == ShapeMode::kSynthesis) pixel(picture, 0, j) = 255;
  }
  return true;
}

void generate(const Operation& op, ShapeMode mode, const Range& range, WavePicture& picture,
              Cuts& cuts) {
  std::array<Series, kWaveCount> waves{};
  double largest = 0;
  for (int j = range.first; j <= range.last; ++j) {
    waves[j] = generated(op, j, position(range, j));
    largest = std::max(largest, largest_magnitude(waves[j]));
  }
  for (int j = range.first; j <= range.last; ++j) {
    if (mode == ShapeMode::kDirect) {
      Samples v = synthesize(waves[j]);
      const double peak = largest_magnitude(v);
      if (peak > 0) {
        for (double& x : v) x /= peak;
      }
      write_samples(picture, j, v, cuts);
    } else {
      if (largest > 0) {
        for (double& a : waves[j]) a /= largest;
      }
      write_amplitudes(picture, j, waves[j], cuts);
      pixel(picture, 0, j) = 255;
    }
  }
}

// log2 h for h = 1..63: harmonic h is that many octaves above harmonic 1.
const Series& octaves() {
  static const Series table = [] {
    Series o{};
    for (int h = 1; h <= kMaxHarmonic; ++h) o[h] = portable_log(h) / std::numbers::ln2;
    return o;
  }();
  return table;
}

// The effects on harmonics, on wave j at position t.
void change_series(const Operation& op, double t, Series& b) {
  const double amount = op.count > 0 ? op.amounts[0].at(t) : 0;
  const int n = static_cast<int>(whole(amount));
  if (op.op == Operator::kShift) {
    Series moved{};
    for (int h = 1; h <= kMaxHarmonic; ++h) {
      if (h + n >= 1 && h + n <= kMaxHarmonic) moved[h + n] = b[h];
    }
    b = moved;
    return;
  }
  for (int h = 1; h <= kMaxHarmonic; ++h) {
    const double hd = h;
    switch (op.op) {
      case Operator::kLowpass: b[h] = h > n ? 0 : b[h]; break;
      case Operator::kHighpass: b[h] = h < n ? 0 : b[h]; break;
      case Operator::kTilt: b[h] *= decibels(amount * octaves()[h]); break;
      case Operator::kOdd: b[h] = (h & 1) != 0 ? b[h] : 0; break;
      case Operator::kEven: b[h] = (h & 1) == 0 ? b[h] : 0; break;
      case Operator::kComb: b[h] = h % n == 0 ? 0 : b[h]; break;
      case Operator::kSmooth: b[h] *= portable_exp(-amount * (hd / 64) * (hd / 64)); break;
      default: break;
    }
  }
}

double fold(double y) {
  // y folded back at 1 and -1, again and again: a triangle of period 4 in y.
  const double u = y + 1 - 4 * std::floor((y + 1) / 4);  // 0..4
  return u <= 2 ? u - 1 : 3 - u;
}

// The effects on samples, on wave j at position t.
void change_samples(const Operation& op, double t, Samples& v) {
  const double amount = op.amounts[0].at(t);
  switch (op.op) {
    case Operator::kFold:
      for (double& x : v) x = fold(amount * x);
      break;
    case Operator::kClip: {
      const double scale = portable_tanh(amount);
      for (double& x : v) x = portable_tanh(amount * x) / scale;
      break;
    }
    case Operator::kQuantize: {
      const double steps = std::ldexp(1.0, static_cast<int>(whole(amount))) - 1;
      // No level is 0 itself: a silent wave is kept as it is rather than
      // rounded up to a level.
      if (largest_magnitude(v) == 0) break;
      for (double& x : v) x = 2 * whole(std::clamp((x + 1) / 2, 0.0, 1.0) * steps) / steps - 1;
      break;
    }
    case Operator::kDownsample: {
      const int factor = static_cast<int>(whole(amount));
      for (int i = 0; i < kSamplesPerWave; ++i) v[i] = v[i - i % factor];
      break;
    }
    case Operator::kSlew:
      for (int i = 1; i < kSamplesPerWave; ++i)
        v[i] = std::clamp(v[i], v[i - 1] - amount, v[i - 1] + amount);
      break;
    default: break;
  }
}

void morph(Operator op, ShapeMode mode, const Range& range, WavePicture& picture, Cuts& cuts) {
  if (range.last - range.first < 2) return;
  const bool samples = mode == ShapeMode::kDirect && op == Operator::kMorphCrossfade;
  const bool spectral = mode == ShapeMode::kDirect && !samples;
  const Samples v0 = read_samples(picture, range.first);
  const Samples v1 = read_samples(picture, range.last);
  const Series b0 = spectral ? analyze(v0) : read_amplitudes(picture, range.first);
  const Series b1 = spectral ? analyze(v1) : read_amplitudes(picture, range.last);
  const int top0 = harmonic_amplitude(picture, range.first, kSamplesPerWave);
  const int top1 = harmonic_amplitude(picture, range.last, kSamplesPerWave);
  for (int j = range.first + 1; j < range.last; ++j) {
    const double t = position(range, j);
    if (samples) {
      Samples v{};
      for (int i = 0; i < kSamplesPerWave; ++i) v[i] = (1 - t) * v0[i] + t * v1[i];
      write_samples(picture, j, v, cuts);
      continue;
    }
    Series b{};
    for (int h = 1; h <= kMaxHarmonic; ++h) {
      const double magnitude = (1 - t) * std::abs(b0[h]) + t * std::abs(b1[h]);
      b[h] = (1 - t) * b0[h] + t * b1[h] < 0 ? -magnitude : magnitude;
    }
    put_series(picture, mode, j, b, cuts);
    if (mode == ShapeMode::kSynthesis) {
      pixel(picture, 0, j) = grey_of(255 - ((1 - t) * top0 + t * top1));
    }
  }
}

// The value at x of the polynomial through the points (xs[k], ys[k]), k < n,
// as the weights of Lagrange's form: value = sum of weights[k] ys[k].
using Weights = std::array<double, 4>;
Weights lagrange_weights(const std::array<int, 4>& xs, int n, double x) {
  Weights w{};
  for (int k = 0; k < n; ++k) {
    w[k] = 1;
    for (int m = 0; m < n; ++m) {
      if (m != k) w[k] *= (x - xs[m]) / (xs[k] - xs[m]);
    }
  }
  return w;
}

// The smooth interpolation of the segment a..b: each harmonic's magnitude
// (and the sign of the series itself) from the polynomial through the keys
// `xs` at each inner wave's number, clamped at 0; in mode w harmonic 64 too.
void smooth_segment(const std::array<int, 4>& xs, int n, int a, int b, ShapeMode mode,
                    WavePicture& picture, Cuts& cuts) {
  std::array<Series, 4> series{};
  std::array<double, 4> top{};
  for (int k = 0; k < n; ++k) {
    series[k] = series_of(picture, mode, xs[k]);
    top[k] = harmonic_amplitude(picture, xs[k], kSamplesPerWave);
  }
  for (int j = a + 1; j < b; ++j) {
    const Weights w = lagrange_weights(xs, n, j);
    Series out{};
    double highest = 0;
    for (int k = 0; k < n; ++k) highest += w[k] * top[k];
    for (int h = 1; h <= kMaxHarmonic; ++h) {
      double magnitude = 0;
      double signed_value = 0;
      for (int k = 0; k < n; ++k) {
        magnitude += w[k] * std::abs(series[k][h]);
        signed_value += w[k] * series[k][h];
      }
      magnitude = std::max(0.0, magnitude);
      out[h] = signed_value < 0 ? -magnitude : magnitude;
    }
    put_series(picture, mode, j, out, cuts);
    if (mode == ShapeMode::kSynthesis) pixel(picture, 0, j) = grey_of(255 - highest);
  }
}

// The keys before and after wave j (-1 when there is none).
int key_before(const Keyframes& keys, int j) {
  for (int k = j - 1; k >= 0; --k) {
    if (keys.key[k]) return k;
  }
  return -1;
}
int key_after(const Keyframes& keys, int j) {
  for (int k = j + 1; k < kWaveCount; ++k) {
    if (keys.key[k]) return k;
  }
  return -1;
}

// A between line's choice of its interpolation for the segment A..B,
// failing when A and B are not neighbouring keys.
bool choose_between(const Operation& op, Keyframes& keys, ReadFault& fault) {
  const int a = static_cast<int>(op.amounts[0].from);
  const int b = static_cast<int>(op.amounts[1].from);
  fault.column = 0;
  for (int end : {a, b}) {
    if (!keys.key[end]) {
      fault.reason = "wave " + std::to_string(end) + " is not a key";
      return false;
    }
  }
  if (const int inner = key_after(keys, a); inner != b) {
    fault.reason = "wave " + std::to_string(inner) + " is a key between " + std::to_string(a) +
                   " and " + std::to_string(b);
    return false;
  }
  keys.chosen[a] = true;
  keys.after[a] = op.interpolation;
  return true;
}

bool between(const Operation& op, ShapeState& state, WavePicture& picture, Cuts& cuts,
             ReadFault& fault) {
  if (!choose_between(op, state.keys, fault)) return false;
  const int a = static_cast<int>(op.amounts[0].from);
  const int b = static_cast<int>(op.amounts[1].from);
  const Keyframes& keys = state.keys;
  switch (op.interpolation) {
    case Interpolation::kNone:
      for (int j = a + 1; j < b; ++j) {
        for (int r = 0; r < kSamplesPerWave; ++r) pixel(picture, r, j) = pixel(picture, r, a);
      }
      break;
    case Interpolation::kCrossfade:
      morph(Operator::kMorphCrossfade, state.mode, {a, b}, picture, cuts);
      break;
    case Interpolation::kSpectral:
      morph(Operator::kMorphSpectral, state.mode, {a, b}, picture, cuts);
      break;
    case Interpolation::kSmooth: {
      std::array<int, 4> xs{};
      int n = 0;
      if (const int before = key_before(keys, a); before >= 0) xs[n++] = before;
      xs[n++] = a;
      xs[n++] = b;
      if (const int after = key_after(keys, b); after >= 0) xs[n++] = after;
      smooth_segment(xs, n, a, b, state.mode, picture, cuts);
      break;
    }
  }
  return true;
}

// The new keys of a keys line; a segment keeps its interpolation while both
// its ends are still neighbouring keys.
void set_keys(const Operation& op, Keyframes& keys) {
  Keyframes next;
  for (int k = 0; k < op.count; ++k) next.key[static_cast<int>(op.amounts[k].from)] = true;
  for (int a = 0; a < kWaveCount; ++a) {
    if (!keys.key[a] || !keys.chosen[a] || !next.key[a]) continue;
    const int b = key_after(keys, a);
    if (b >= 0 && key_after(next, a) == b) {
      next.chosen[a] = true;
      next.after[a] = keys.after[a];
    }
  }
  keys = next;
}

const char* interpolation_name(Interpolation kind) {
  switch (kind) {
    case Interpolation::kNone: return "none";
    case Interpolation::kCrossfade: return "crossfade";
    case Interpolation::kSpectral: return "spectral";
    case Interpolation::kSmooth: return "smooth";
  }
  return "";
}

bool set_pixels(const Operation& op, ShapeMode mode, WavePicture& picture, ReadFault& fault) {
  const bool direct = mode == ShapeMode::kDirect;
  if (const int column = direct ? op.row64_column : op.row0_column; column >= 0) {
    fault.column = column;
    fault.reason = direct ? "row 64 is a harmonic: mode t's rows are samples 0 to 63"
                          : "row 0 is a sample: mode w's rows are harmonics 1 to 64";
    return false;
  }
  for (int k = 0; k < op.pixel_count; ++k) {
    const SetPixel& p = op.pixels[k];
    const int row = direct ? kSamplesPerWave - 1 - p.row : kSamplesPerWave - p.row;
    pixel(picture, row, p.wave) = static_cast<std::uint8_t>(255 - p.level);
  }
  return true;
}

}  // namespace

namespace {

// The between line of the segment a..b with the interpolation chosen for it.
std::string between_line(const Keyframes& keys, int a, int b) {
  return "between " + std::to_string(a) + " " + std::to_string(b) + " " +
         interpolation_name(keys.after[a]) + "\n";
}

}  // namespace

std::string segment_lines(const Keyframes& keys, int wave) {
  std::string lines;
  if (wave < 0 || wave >= kWaveCount || !keys.key[wave]) return lines;
  const auto segment = [&](int a, int b) {
    if (a >= 0 && b >= 0 && keys.chosen[a]) lines += between_line(keys, a, b);
  };
  segment(key_before(keys, wave), wave);
  segment(wave, key_after(keys, wave));
  return lines;
}

std::string edit_lines(const Keyframes& keys, const std::array<bool, kWaveCount>& edited) {
  std::string lines = "keys";
  std::string between;
  int before = -1;  // the key before j
  for (int j = 0; j < kWaveCount; ++j) {
    if (!keys.key[j]) continue;
    lines += ' ';
    lines += std::to_string(j);
    if (before >= 0 && keys.chosen[before] && (edited[before] || edited[j])) {
      between += between_line(keys, before, j);
    }
    before = j;
  }
  if (between.empty()) return between;
  lines += '\n';
  return lines + between;
}

namespace {

bool apply_with_cuts(const Operation& op, ShapeState& state, WavePicture& picture, Cuts& cuts,
                     ReadFault& fault) {
  const ShapeMode mode = state.mode;
  Range& range = state.range;
  switch (op.op) {
    case Operator::kKeys: set_keys(op, state.keys); return true;
    case Operator::kBetween: return between(op, state, picture, cuts, fault);
    case Operator::kSet: return set_pixels(op, mode, picture, fault);
    case Operator::kMode: state.mode = op.mode; return true;
    case Operator::kConvert:
      if (op.mode != mode) {
        convert_mode(op.mode, picture, state.report);
        state.mode = op.mode;
      }
      return true;
    case Operator::kRange:
      range.first = static_cast<int>(op.amounts[0].from);
      range.last = static_cast<int>(op.amounts[1].from);
      return true;
    case Operator::kFormula: return run_formula(op, mode, range, picture, cuts, fault);
    case Operator::kSine:
    case Operator::kTriangle:
    case Operator::kSquare:
    case Operator::kSaw:
    case Operator::kPulse:
    case Operator::kHarmonics:
    case Operator::kNoise: generate(op, mode, range, picture, cuts); return true;
    case Operator::kMorphCrossfade:
    case Operator::kMorphSpectral: morph(op.op, mode, range, picture, cuts); return true;
    case Operator::kCopy: {
      const int from = static_cast<int>(op.amounts[0].from);
      for (int j = range.first; j <= range.last; ++j) {
        for (int r = 0; r < kSamplesPerWave; ++r) pixel(picture, r, j) = pixel(picture, r, from);
      }
      return true;
    }
    case Operator::kNormalizeTogether: {
      double loudest = 0;
      for (int j = range.first; j <= range.last; ++j)
        loudest = std::max(loudest, level_of(picture, mode, j));
      if (loudest == 0) return true;
      for (int j = range.first; j <= range.last; ++j)
        scale_wave(picture, mode, j, 1 / loudest, cuts);
      return true;
    }
    default: break;
  }
  for (int j = range.first; j <= range.last; ++j) {
    const double t = position(range, j);
    switch (op.op) {
      case Operator::kGain:
        scale_wave(picture, mode, j, decibels(op.amounts[0].at(t)), cuts);
        break;
      case Operator::kNormalize:
        if (const double level = level_of(picture, mode, j); level > 0) {
          scale_wave(picture, mode, j, 1 / level, cuts);
        }
        break;
      case Operator::kInvert:
        if (mode == ShapeMode::kDirect) scale_wave(picture, mode, j, -1, cuts);
        break;
      case Operator::kFold:
      case Operator::kClip:
      case Operator::kQuantize:
      case Operator::kDownsample:
      case Operator::kSlew: {
        Samples v = samples_of(picture, mode, j);
        change_samples(op, t, v);
        put_samples(picture, mode, j, v, cuts);
        break;
      }
      default: {
        Series b = series_of(picture, mode, j);
        change_series(op, t, b);
        put_series(picture, mode, j, b, cuts);
        break;
      }
    }
  }
  return true;
}

}  // namespace

bool apply_operation(const Operation& op, ShapeState& state, WavePicture& picture,
                     ReadFault& fault) {
  Cuts cuts{};
  const bool ok = apply_with_cuts(op, state, picture, cuts, fault);
  state.clipped = {};
  for (const double peak : cuts) {
    if (peak == 0) continue;
    ++state.clipped.waves;
    state.clipped.peak = std::max(state.clipped.peak, peak);
  }
  return ok;
}

bool apply_to_keyframes(const Operation& op, Keyframes& keys, ReadFault& fault) {
  if (op.op == Operator::kKeys) set_keys(op, keys);
  return op.op != Operator::kBetween || choose_between(op, keys, fault);
}

std::string clipped_words(const Clipped& clipped) {
  if (clipped.waves == 0) return "";
  // Tenths of a decibel, or hundredths for less (a value just past full scale).
  const double db = 20 * portable_log(clipped.peak) / std::numbers::ln10;
  char by[48];
  (void)std::snprintf(by, sizeof by, db < 0.095 ? ", by up to %.2f dB" : ", by up to %.1f dB", db);
  return "clipped " + counted(static_cast<std::size_t>(clipped.waves), "wave") + by;
}

}  // namespace kolvane::shape
