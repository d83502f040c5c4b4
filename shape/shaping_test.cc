// Known answers of the shaping operations, each worked out here from the
// operation's definition with the C library's own sin, cos, tanh and pow.
#include "shape/shaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "gen1/gen1_dump.h"
#include "shape/recipe.h"

namespace kolvane::shape {
namespace {

constexpr double kPi = std::numbers::pi;

// A white pixel reads differently in the two modes: in mode t it is sample byte 0, the value -1,
// and in mode w amplitude 0. Tests that look outside a range rely on this background.
WavePicture white() {
  WavePicture p;
  p.bytes.fill(255);
  return p;
}

// Runs a recipe that must succeed and returns the result. The picture is taken by value, so a
// caller can go on using its input as the reference. Each call starts from a new Range of 0..60,
// so a range line in one call has no effect on the next.
WavePicture shaped(const std::string& text, ShapeMode mode, WavePicture picture = white()) {
  Range range;
  RecipeFault fault;
  EXPECT_TRUE(run_recipe(text, mode, range, picture, fault))
      << text << ": " << fault.line << ":" << fault.column << ": " << fault.reason;
  return picture;
}

// The value a mode t pixel holds, (255 - pixel - 127.5) / 127.5 (0 within
// half a step of the zero line), and a mode w pixel's amplitude,
// (255 - pixel) / 255.
double value_at(const WavePicture& p, int j, int i) {
  const double v = (direct_sample(p, j, i) - 127.5) / 127.5;
  return std::abs(v) <= 0.5 / 127.5 ? 0 : v;
}
double amplitude_at(const WavePicture& p, int j, int h) {
  return harmonic_amplitude(p, j, h) / 255.0;
}

// Whether `byte` is `exact` rounded to nearest (either neighbour at a tie),
// held within 0..255.
::testing::AssertionResult rounds_to(int byte, double exact) {
  // The exact value is clamped first, so 307.6 asks for 255. The 1e-9 lets both neighbours pass at
  // a tie, 127 and 128 for 127.5, and absorbs the small differences between the C library's
  // results and those of portable_math.h.
  const double held = std::fmin(255, std::fmax(0, exact));
  if (std::abs(byte - held) <= 0.5 + 1e-9) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << byte << " is not " << exact << " rounded";
}

// Every sample of wave j in mode t is v(i) by the writing rule.
void expect_samples(const WavePicture& p, int j, const std::function<double(int)>& v,
                    const std::string& what) {
  // v may return values beyond -1 and 1; rounds_to clamps them just as the writing does.
  for (int i = 0; i < kSamplesPerWave; ++i) {
    EXPECT_TRUE(rounds_to(direct_sample(p, j, i), 127.5 + 127.5 * v(i)))
        << what << ", wave " << j << ", sample " << i;
  }
}

// Every amplitude h = 1..63 of wave j in mode w is a(h) by the writing rule.
void expect_amplitudes(const WavePicture& p, int j, const std::function<double(int)>& a,
                       const std::string& what) {
  // The sign of a(h) is dropped because a mode w pixel holds a magnitude only. Harmonic 64 is left
  // out, since effects do not touch it.
  for (int h = 1; h < kSamplesPerWave; ++h) {
    EXPECT_TRUE(rounds_to(harmonic_amplitude(p, j, h), 255 * std::abs(a(h))))
        << what << ", wave " << j << ", harmonic " << h;
  }
}

// The sine series sum over h of b(h) sin(2 pi h i / 128) at samples 0..63,
// scaled so that its largest magnitude is 1.
std::vector<double> full_scale_samples(const std::function<double(int)>& b) {
  // The peak is taken over the 64 samples, as the generators do, and not over the continuous curve
  // between them. It is known only once every sample is summed, so the scaling needs a second
  // loop. The series must not be zero throughout, because the peak is divided by.
  std::vector<double> v(kSamplesPerWave);
  double peak = 0;
  for (int i = 0; i < kSamplesPerWave; ++i) {
    for (int h = 1; h < kSamplesPerWave; ++h) v[i] += b(h) * std::sin(2 * kPi * h * i / 128);
    peak = std::fmax(peak, std::abs(v[i]));
  }
  for (double& x : v) x /= peak;
  return v;
}

// The generators' harmonics, from the shapes' series.
struct Generator {
  const char* line;
  std::function<double(int)> harmonic;  // relative amplitude of harmonic h
};

// Constant factors such as 4/pi are left out, because both modes scale the result to full scale
// and only the ratios between harmonics count. Signs do matter in mode t: the triangle's harmonics
// 1, 5, 9 are positive and 3, 7, 11 negative.
const std::vector<Generator>& generators() {
  static const std::vector<Generator> all = {
      {"sine", [](int h) { return h == 1 ? 1.0 : 0.0; }},
      {"saw", [](int h) { return 1.0 / h; }},
      {"square", [](int h) { return h % 2 == 1 ? 1.0 / h : 0.0; }},
      {"triangle", [](int h) { return h % 2 == 1 ? (h % 4 == 1 ? 1.0 : -1.0) / (h * h) : 0.0; }},
      {"pulse 0.25", [](int h) { return std::abs(std::sin(kPi * h * 0.25)) / h; }},
      {"harmonics 0.5 0 -0.25 1",
       [](int h) {
         // Harmonics count from 1 and the list from 0. Testing h <= 4 first keeps the index in
         // bounds and gives 0 for the harmonics the line does not name.
         return h <= 4 ? std::vector{0.5, 0.0, -0.25, 1.0}[h - 1] : 0.0;
       }},
  };
  return all;
}

TEST(Generators, DrawTheirHarmonicsInModeWLargestAtOne) {
  for (const Generator& g : generators()) {
    const WavePicture p = shaped(g.line, ShapeMode::kSynthesis);
    // Mode w divides by the largest amplitude of the whole range. These lines have no ramp and do
    // not depend on the wave, so one wave's largest is also the range's.
    double largest = 0;
    for (int h = 1; h < kSamplesPerWave; ++h) largest = std::fmax(largest, std::abs(g.harmonic(h)));
    for (int j : {0, 30, 60}) {
      expect_amplitudes(
          p, j, [&](int h) { return g.harmonic(h) / largest; }, g.line);
      // Harmonic h lies in row 64 - h, so row 0, the first bytes of the picture, holds harmonic
      // 64, which expect_amplitudes does not reach.
      EXPECT_EQ(p.bytes[j], 255) << g.line << ": harmonic 64 is cleared";
    }
  }
}

TEST(Generators, DrawTheirSamplesInModeTAtFullScale) {
  for (const Generator& g : generators()) {
    const WavePicture p = shaped(g.line, ShapeMode::kDirect);
    const std::vector<double> v = full_scale_samples(g.harmonic);
    for (int j : {0, 60})
      expect_samples(
          p, j, [&](int i) { return v[i]; }, g.line);
  }
}

// The conversion mode must match the mode the picture was shaped in, because the same bytes are
// samples in one and magnitudes in the other.
TEST(Generators, SawInModeTAndInModeWConvertToTheSameWaves) {
  Conversion t;
  Conversion w;
  (void)convert_picture(shaped("saw", ShapeMode::kDirect), ConversionMode::kDirect, write_gen1_dump,
                        t);
  (void)convert_picture(shaped("saw", ShapeMode::kSynthesis), ConversionMode::kSynthesis,
                        write_gen1_dump, w);
  // Both are the same full-scale saw, 127.5 + 127.5 v; mode w's amplitudes
  // went through 8 bits first (255 / h rounded), which moves a sample by
  // less than one step.
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i)
      EXPECT_NEAR(t.samples.wave[j][i], w.samples.wave[j][i], 1) << "wave " << j << " sample " << i;
  }
}

TEST(Generators, NoiseIsTheSameForTheSameSeedAndWave) {
  const WavePicture a = shaped("noise 7", ShapeMode::kSynthesis);
  EXPECT_EQ(a.bytes, shaped("noise 7", ShapeMode::kSynthesis).bytes);
  EXPECT_NE(a.bytes, shaped("noise 8", ShapeMode::kSynthesis).bytes);
  // Wave 5 alone is wave 5 of the whole table, up to the common scale.
  const WavePicture one = shaped("range 5 5\nnoise 7", ShapeMode::kDirect);
  // Both pictures are in mode t, where each wave is scaled by its own peak, so the bytes can be
  // compared exactly. In mode w the factor comes from the whole range, and wave 5 could differ
  // between a range of one and a range of 61.
  const WavePicture all = shaped("noise 7", ShapeMode::kDirect);
  for (int i = 0; i < kSamplesPerWave; ++i)
    EXPECT_EQ(direct_sample(one, 5, i), direct_sample(all, 5, i)) << i;
  // The wave number goes into the noise along with the seed; without it neighbouring waves would
  // come out the same.
  for (int j = 0; j + 1 < kWaveCount; ++j) {
    bool differs = false;
    for (int i = 0; i < kSamplesPerWave; ++i)
      differs = differs || direct_sample(all, j, i) != direct_sample(all, j + 1, i);
    EXPECT_TRUE(differs) << "waves " << j << " and " << j + 1;
  }
}

TEST(Generators, PulseWidthRampsAcrossTheRange) {
  const WavePicture p = shaped("range 10 20\npulse 0.5 .. 0.1", ShapeMode::kDirect);
  for (int j : {10, 15, 20}) {
    // The ramp reaches its second amount on the last wave of the range: waves 10, 15 and 20 have
    // widths 0.5, 0.3 and 0.1.
    const double width = 0.5 + (0.1 - 0.5) * (j - 10) / 10.0;
    const std::vector<double> v =
        full_scale_samples([&](int h) { return std::abs(std::sin(kPi * h * width)) / h; });
    expect_samples(
        p, j, [&](int i) { return v[i]; }, "pulse");
  }
  EXPECT_EQ(direct_sample(p, 9, 20), 0) << "outside the range the picture stays white";
}

TEST(Formula, TakesTheRuleOfImports) {
  // cos has its whole magnitude in the cosine part: a sine of amplitude 1.
  const WavePicture w = shaped("formula cos(2*pi*x)", ShapeMode::kSynthesis);
  expect_amplitudes(
      w, 0, [](int h) { return h == 1 ? 1.0 : 0.0; }, "cos in mode w");
  // The picture shows the sine that takes the cosine's place, so sample 0 is expected at 0 and not
  // at 1.
  const WavePicture t = shaped("formula cos(2*pi*x)", ShapeMode::kDirect);
  expect_samples(
      t, 0, [](int i) { return std::sin(2 * kPi * i / 128); }, "cos in mode t");
  // A negative sine part keeps its sign; values are taken as they are.
  const WavePicture half =
      shaped("formula -0.5 * sin(4*pi*x) + 0.25*cos(6*pi*x)", ShapeMode::kDirect);
  // sin(4 pi x) is harmonic 2 and cos(6 pi x) harmonic 3. Unlike the generators a formula is not
  // scaled to full scale, so the amplitudes -0.5 and 0.25 are expected unchanged.
  expect_samples(
      half, 7,
      [](int i) { return -0.5 * std::sin(4 * kPi * i / 128) + 0.25 * std::sin(6 * kPi * i / 128); },
      "mixed phases");
}

TEST(Formula, SeesThePositionAndTheWaveNumber) {
  const WavePicture p =
      shaped("range 20 40\nformula t * sine(x) + n / 1000 * sine(2*x)", ShapeMode::kSynthesis);
  // sine(x) supplies harmonic 1 and sine(2*x) harmonic 2. On wave 30, t is 0.5 and n / 1000 is
  // 0.03, giving 127.5 and 7.65 before rounding.
  for (int j : {20, 30, 40}) {
    const double t = (j - 20) / 20.0;
    expect_amplitudes(
        p, j, [&](int h) { return h == 1 ? t : (h == 2 ? j / 1000.0 : 0.0); }, "t and n");
  }
}

TEST(Formula, FaultsWhereItHasNoValue) {
  WavePicture p = white();
  Range range;
  RecipeFault fault;
  // The sine line succeeds and redraws every wave before the formula fails, so the comparison with
  // white below proves that run_recipe drops the work of earlier lines too. log(x) already fails
  // at the first sample, x = 0, on the first wave of the range. The fault points at the start of
  // the expression, column 11 after the name and three spaces.
  EXPECT_FALSE(run_recipe("sine\nformula   log(x)", ShapeMode::kDirect, range, p, fault));
  EXPECT_EQ(fault.line, 2);
  EXPECT_EQ(fault.column, 11);
  EXPECT_EQ(fault.reason, "the formula has no finite value at x = 0/128 on wave 0");
  EXPECT_EQ(p.bytes, white().bytes) << "nothing changed";
}

// Effects in mode w, on amplitudes a(h) = 1/h drawn by `saw`.
struct SpectralCase {
  const char* line;
  std::function<double(int, double)> result;  // of harmonic h whose amplitude was a
};

TEST(Effects, OnHarmonicsInModeW) {
  // Tilt counts octaves above harmonic 1: harmonic 4 is two octaves up, so -6 takes 12 dB off it,
  // a factor of about 0.25. The 4096 in smooth is 64 squared, which puts harmonic 32 at exp(-2.5).
  const std::vector<SpectralCase> cases = {
      {"lowpass 8", [](int h, double a) { return h <= 8 ? a : 0; }},
      {"highpass 8", [](int h, double a) { return h >= 8 ? a : 0; }},
      {"odd", [](int h, double a) { return h % 2 == 1 ? a : 0; }},
      {"even", [](int h, double a) { return h % 2 == 0 ? a : 0; }},
      {"comb 3", [](int h, double a) { return h % 3 == 0 ? 0 : a; }},
      {"gain -20", [](int, double a) { return a / 10; }},
      {"tilt -6", [](int h, double a) { return a * std::pow(10, -6 * std::log2(h) / 20); }},
      {"smooth 10", [](int h, double a) { return a * std::exp(-10.0 * h * h / 4096); }},
  };
  const WavePicture saw = shaped("saw", ShapeMode::kSynthesis);
  for (const SpectralCase& c : cases) {
    const WavePicture p = shaped(c.line, ShapeMode::kSynthesis, saw);
    // The amplitudes are read back from the drawn saw because the effect starts from its 8-bit
    // values: harmonic 7 is held as 36/255, not as 1/7. Working from 1/h would add that rounding
    // error to the one rounds_to allows.
    expect_amplitudes(
        p, 17, [&](int h) { return c.result(h, amplitude_at(saw, 17, h)); }, c.line);
  }
}

TEST(Effects, ShiftMovesHarmonicsAndDropsWhatPassesTheEnds) {
  const WavePicture saw = shaped("saw", ShapeMode::kSynthesis);
  // Harmonics 1 and 2 have no source and become 0, while 62 and 63 would land above 63 and are
  // lost. The test for h > 2 also keeps the lookup from asking for a harmonic below 1.
  const WavePicture up = shaped("shift 2", ShapeMode::kSynthesis, saw);
  expect_amplitudes(
      up, 3, [&](int h) { return h > 2 ? amplitude_at(saw, 3, h - 2) : 0; }, "up");
  // Only 61, 62 and 63 stay in range, as harmonics 1, 2 and 3.
  const WavePicture down = shaped("shift -60", ShapeMode::kSynthesis, saw);
  expect_amplitudes(
      down, 3, [&](int h) { return h <= 3 ? amplitude_at(saw, 3, h + 60) : 0; }, "down");
}

TEST(Effects, LowpassInModeTLeavesTheLowHarmonicsAsTheyWere) {
  const WavePicture saw = shaped("saw", ShapeMode::kDirect);
  const WavePicture p = shaped("lowpass 8", ShapeMode::kDirect, saw);
  // The sine series of the saw's drawn samples 1..63, cut after harmonic 8.
  std::vector<double> b(9);
  // Harmonic h is the sum of sample times sine over samples 1..63, divided by 32, which is the sum
  // of the squared sine over those samples. Sample 0 adds nothing, as every sine is 0 there. Entry
  // 0 of b stays unused.
  for (int h = 1; h <= 8; ++h) {
    for (int i = 1; i < kSamplesPerWave; ++i)
      b[h] += value_at(saw, 40, i) * std::sin(2 * kPi * h * i / 128) / 32;
  }
  expect_samples(
      p, 40,
      [&](int i) {
        double v = 0;
        for (int h = 1; h <= 8; ++h) v += b[h] * std::sin(2 * kPi * h * i / 128);
        return v;
      },
      "lowpass 8");
}

// Effects in mode t, on the samples v(i) of a full-scale sine.
struct SampleCase {
  const char* line;
  // The input picture is passed for results that depend on another sample: downsample 8 gives
  // sample 13 the value of sample 8. The other cases need only v.
  std::function<double(int, double, const WavePicture&)> result;  // of sample i, value v
};

double fold_back(double y) {
  while (y > 1 || y < -1) y = y > 1 ? 2 - y : -2 - y;
  return y;
}

TEST(Effects, OnSamplesInModeT) {
  // Quantize 2 has four levels, numbered 0 to 3 by (v + 1) * 1.5: v = 0.2 gives 1.8, rounds to 2
  // and comes back as 1/3.
  const std::vector<SampleCase> cases = {
      {"fold 2.5", [](int, double v, const WavePicture&) { return fold_back(2.5 * v); }},
      {"clip 3", [](int, double v, const WavePicture&) { return std::tanh(3 * v) / std::tanh(3); }},
      {"quantize 2",  // levels -1, -1/3, 1/3, 1
       [](int, double v, const WavePicture&) { return std::round((v + 1) * 1.5) / 1.5 - 1; }},
      {"downsample 8",
       [](int i, double, const WavePicture& in) { return value_at(in, 9, i - i % 8); }},
      {"invert", [](int, double v, const WavePicture&) { return -v; }},
      {"gain 6", [](int, double v, const WavePicture&) { return v * std::pow(10, 0.3); }},
  };
  // The input's peak is about 0.708. Fold 2.5 takes that to 1.77, past the folding point, and gain
  // 6 to 1.41, where the byte is held at 255.
  const WavePicture sine = shaped("sine\ngain -3", ShapeMode::kDirect);
  for (const SampleCase& c : cases) {
    const WavePicture p = shaped(c.line, ShapeMode::kDirect, sine);
    expect_samples(
        p, 9, [&](int i) { return c.result(i, value_at(sine, 9, i), sine); }, c.line);
  }
}

TEST(Effects, SlewLimitsEachStep) {
  const WavePicture sine = shaped("sine", ShapeMode::kDirect);
  const WavePicture p = shaped("slew 0.02", ShapeMode::kDirect, sine);
  double previous = value_at(sine, 0, 0);
  std::vector<double> expected{previous};
  for (int i = 1; i < kSamplesPerWave; ++i) {
    const double v = value_at(sine, 0, i);
    // The limit is measured from the previous result, not the previous input, so a lag builds up
    // while the sine rises faster than 0.02 a sample. Sample 1 is drawn at about 0.051, but from
    // 0.0039 at sample 0 it may reach only 0.0239.
    previous = v > previous + 0.02 ? previous + 0.02 : (v < previous - 0.02 ? previous - 0.02 : v);
    expected.push_back(previous);
  }
  expect_samples(
      p, 0, [&](int i) { return expected[i]; }, "slew");
}

TEST(Effects, OnSamplesInModeWDrawTheResultsMagnitudes) {
  // A folded sine of amplitude 1 is drawn as the magnitudes of the folded
  // samples' sine series; invert changes nothing there.
  const WavePicture sine = shaped("sine", ShapeMode::kSynthesis);
  const WavePicture p = shaped("fold 3", ShapeMode::kSynthesis, sine);
  expect_amplitudes(
      p, 0,
      [](int h) {
        // Amplitude 1 is held exactly, as 255/255, so the fold's input is a pure sine with no
        // rounding in it and can be computed here without reading the picture.
        double b = 0;
        for (int i = 1; i < kSamplesPerWave; ++i)
          b += fold_back(3 * std::sin(2 * kPi * i / 128)) * std::sin(2 * kPi * h * i / 128) / 32;
        return b;
      },
      "fold 3");
  EXPECT_EQ(shaped("invert", ShapeMode::kSynthesis, p).bytes, p.bytes);
}

TEST(Effects, NormalizeEachWaveOrTogether) {
  // Ranges of one wave let each sine be drawn and lowered by itself: wave 0 ends at byte 128 (-6
  // dB) and wave 1 at 64 (-12 dB).
  const WavePicture quiet =
      shaped("range 0 0\nsine\ngain -6\nrange 1 1\nsine\ngain -12", ShapeMode::kSynthesis);
  const WavePicture each = shaped("range 0 1\nnormalize", ShapeMode::kSynthesis, quiet);
  for (int j : {0, 1}) EXPECT_EQ(harmonic_amplitude(each, j, 1), 255) << j;
  const WavePicture together =
      shaped("range 0 1\nnormalize together", ShapeMode::kSynthesis, quiet);
  EXPECT_EQ(harmonic_amplitude(together, 0, 1), 255);
  // One factor, 255/128, serves both waves, so wave 1 lands at 127.5 and keeps its ratio to wave
  // 0. Plain normalize would have raised it to 255.
  EXPECT_TRUE(rounds_to(harmonic_amplitude(together, 1, 1),
                        255.0 * harmonic_amplitude(quiet, 1, 1) / harmonic_amplitude(quiet, 0, 1)));
  // In mode t the level is the largest sample.
  const WavePicture t = shaped("sine\ngain -10\nnormalize", ShapeMode::kDirect);
  // Sample 32 is a quarter of the 128-sample period, the crest of the sine.
  EXPECT_EQ(direct_sample(t, 4, 32), 255);
}

// Silence is silence: a table whose samples all lie within half a step of
// the zero line (the bytes 127 and 128: all 128 as "saw" then "lowpass 0"
// leaves it, or mixed) converts to a dump within them after any effect.
TEST(Effects, SilenceStaysSilentThroughEveryEffect) {
  const char* effects[] = {
      "normalize",
      "normalize together",
      "gain 200",
      "fold 1000",
      "clip 999",
      "quantize 1",
      "quantize 16",
      "tilt 200",
      "smooth 0",
      "shift 5",
      "odd",
      "even",
      "comb 2",
      "lowpass 63",
      "highpass 1",
      "downsample 4",
      "slew 2",
      "invert",
      "morph crossfade",
      "morph spectral",
  };
  WavePicture mixed;
  for (std::size_t k = 0; k < mixed.bytes.size(); ++k)
    mixed.bytes[k] = (k * 7 % 3) == 0 ? 127 : 128;
  const std::pair<ShapeMode, WavePicture> starts[] = {
      {ShapeMode::kDirect, shaped("saw\nlowpass 0", ShapeMode::kDirect)},
      {ShapeMode::kDirect, mixed},
      {ShapeMode::kSynthesis, shaped("saw\nlowpass 0", ShapeMode::kSynthesis)},
  };
  for (const auto& [mode, silent] : starts) {
    for (const char* effect : effects) {
      SCOPED_TRACE(effect);
      const WavePicture p = shaped(effect, mode, silent);
      Conversion work;
      ASSERT_TRUE(convert_picture(
          p, mode == ShapeMode::kDirect ? ConversionMode::kDirect : ConversionMode::kSynthesis,
          write_gen1_dump, work));
      for (int j = 0; j < kWaveCount; ++j) {
        for (int i = 0; i < kSamplesPerWave; ++i) {
          const int s = work.samples.wave[j][i];
          ASSERT_TRUE(s == 127 || s == 128) << s << " at wave " << j << ", sample " << i;
        }
      }
    }
  }
}

TEST(Effects, AmountsRampAcrossTheRange) {
  const WavePicture saw = shaped("saw", ShapeMode::kSynthesis);
  const WavePicture p =
      shaped("range 10 30\ngain 0 .. -20\nlowpass 63 .. 3", ShapeMode::kSynthesis, saw);
  for (int j : {10, 20, 30}) {
    const double t = (j - 10) / 20.0;
    // Lowpass takes the whole number nearest to the ramped amount, halves upwards: 63, 33 and 3 on
    // waves 10, 20 and 30. The gain ramp at the same positions is 0, -10 and -20 dB, which makes
    // the factor 10 to the power -t.
    const double cut = std::floor(63 + (3 - 63) * t + 0.5);
    expect_amplitudes(
        p, j, [&](int h) { return h > cut ? 0 : std::pow(10, -t) * amplitude_at(saw, j, h); },
        "ramps");
  }
  // Row 63 is harmonic 1, where the saw is largest, so a gain that spilled over onto wave 9 would
  // be easiest to see there.
  EXPECT_EQ(p.bytes[9 + 63 * kWaveCount], saw.bytes[9 + 63 * kWaveCount]) << "wave 9 is outside";
}

TEST(Table, MorphSpectralHalfwayAveragesTheMagnitudes) {
  // The two ends are drawn first, each in a range of its own, because morph reads the first and
  // last waves and writes only those between. Wave 1 lies at t = 0.5: in mode w its harmonic 3 is
  // halfway between 0 and 85.
  const char* recipe = "range 0 0\nsine\nrange 2 2\nsquare\nrange 0 2\nmorph spectral";
  const WavePicture w = shaped(recipe, ShapeMode::kSynthesis);
  expect_amplitudes(
      w, 1, [&](int h) { return (amplitude_at(w, 0, h) + amplitude_at(w, 2, h)) / 2; }, "mode w");
  // In mode t, the magnitudes of the ends' sine series, averaged.
  const WavePicture t = shaped(recipe, ShapeMode::kDirect);
  const auto series = [&](int j, int h) {
    double b = 0;
    for (int i = 1; i < kSamplesPerWave; ++i)
      b += value_at(t, j, i) * std::sin(2 * kPi * h * i / 128) / 32;
    return b;
  };
  expect_samples(
      t, 1,
      [&](int i) {
        // Morph gives each magnitude the sign of the blended harmonic. Plain magnitudes are summed
        // here, which fits ends whose main harmonics are positive, as those of the sine and the
        // square are; ends with negative harmonics would need the sign as well.
        double v = 0;
        for (int h = 1; h < kSamplesPerWave; ++h)
          v += (std::abs(series(0, h)) + std::abs(series(2, h))) / 2 *
               std::sin(2 * kPi * h * i / 128);
        return v;
      },
      "mode t");
}

TEST(Table, MorphCrossfadeBlendsTheSamples) {
  const WavePicture p =
      shaped("range 0 0\nsine\nrange 4 4\nsaw\nrange 0 4\nmorph crossfade", ShapeMode::kDirect);
  // Waves 0 and 4 are left as drawn, so the result itself supplies the ends. Wave 3 is a quarter
  // sine and three quarters saw.
  for (int j = 1; j < 4; ++j) {
    expect_samples(
        p, j,
        [&](int i) { return (1 - j / 4.0) * value_at(p, 0, i) + j / 4.0 * value_at(p, 4, i); },
        "crossfade");
  }
}

TEST(Table, CopyAndTheRangeThatCarriesOn) {
  // The wave copied from may lie outside the range, as wave 3 does here; only 10 to 12 are
  // written.
  WavePicture p = shaped("range 3 3\nsaw\nrange 10 12\ncopy 3", ShapeMode::kDirect);
  for (int j : {10, 11, 12}) {
    for (int i = 0; i < kSamplesPerWave; ++i)
      EXPECT_EQ(direct_sample(p, j, i), direct_sample(p, 3, i));
  }
  EXPECT_EQ(direct_sample(p, 13, 10), 0);
  // The range set by one recipe carries into the next run with the same Range.
  Range range;
  RecipeFault fault;
  ASSERT_TRUE(run_recipe("range 5 6", ShapeMode::kDirect, range, p, fault));
  // Inverting a white wave turns -1 into 1, byte 0 into 255. With a new Range this line would
  // change wave 7 as well, so its 0 below shows that 5..6 was carried over.
  ASSERT_TRUE(run_recipe("invert", ShapeMode::kDirect, range, p, fault));
  EXPECT_EQ(direct_sample(p, 5, 0), 255);
  EXPECT_EQ(direct_sample(p, 7, 0), 0);
}

}  // namespace
}  // namespace kolvane::shape
