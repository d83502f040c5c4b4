// Keyframes and the change of mode: each interpolation's known answer from
// its definition, the segments an edit asks for, and the two ways between
// the modes (the same dump one way, the rule of imports the other).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "shape/recipe.h"
#include "tests/pictures.h"

namespace kolvane::shape {
namespace {

constexpr double kPi = std::numbers::pi;

WavePicture white() {
  WavePicture p;
  p.bytes.fill(255);
  return p;
}

WavePicture run(const std::string& text, ShapeState& state, WavePicture picture = white()) {
  RecipeFault fault;
  EXPECT_TRUE(run_recipe(text, state, picture, fault))
      << text << ": " << fault.line << ":" << fault.column << ": " << fault.reason;
  return picture;
}
WavePicture run(const std::string& text, ShapeMode mode, WavePicture picture = white()) {
  ShapeState state;
  state.mode = mode;
  return run(text, state, picture);
}

bool rounds_to(int byte, double exact) {
  return std::abs(byte - std::clamp(exact, 0.0, 255.0)) <= 0.5 + 1e-9;
}

// The sine series of mode t wave j of p through samples 1..63.
double sine_part(const WavePicture& p, int j, int h) {
  double b = 0;
  for (int i = 1; i < kSamplesPerWave; ++i)
    b += (direct_sample(p, j, i) - 127.5) / 127.5 * std::sin(2 * kPi * h * i / 128) / 32;
  return b;
}

// Keys 10 and 20 hold two waves drawn apart: a saw and a square made quieter.
const char* const kEnds = "keys 10 20\nrange 10 10\nsaw\nrange 20 20\nsquare\ngain -6\n";

TEST(Keyframes, NoneHoldsTheFirstKeyCrossfadeBlendsItsSamples) {
  for (const ShapeMode mode : {ShapeMode::kDirect, ShapeMode::kSynthesis}) {
    const WavePicture ends = run(kEnds, mode);
    const WavePicture held = run(std::string(kEnds) + "between 10 20 none", mode);
    for (int j = 11; j < 20; ++j) {
      for (int r = 0; r < kSamplesPerWave; ++r)
        EXPECT_EQ(held.bytes[r * kWaveCount + j], ends.bytes[r * kWaveCount + 10]) << j;
    }
    EXPECT_EQ(held.bytes, run("keys 10 20\nbetween 10 20 none", mode, held).bytes) << "again";
  }
  const WavePicture ends = run(kEnds, ShapeMode::kDirect);
  const WavePicture faded = run(std::string(kEnds) + "between 10 20 crossfade", ShapeMode::kDirect);
  for (int j : {11, 15, 19}) {
    const double t = (j - 10) / 10.0;
    for (int i = 0; i < kSamplesPerWave; ++i) {
      const double v =
          (1 - t) * (direct_sample(ends, 10, i) - 127.5) + t * (direct_sample(ends, 20, i) - 127.5);
      EXPECT_TRUE(rounds_to(direct_sample(faded, j, i), 127.5 + v)) << j << " " << i;
    }
  }
}

TEST(Keyframes, SpectralHalfwayAveragesTheMagnitudes) {
  const std::string recipe = std::string(kEnds) + "between 10 20 spectral";
  const WavePicture w = run(recipe, ShapeMode::kSynthesis);
  for (int h = 1; h < kSamplesPerWave; ++h) {
    EXPECT_TRUE(rounds_to(harmonic_amplitude(w, 15, h),
                          (harmonic_amplitude(w, 10, h) + harmonic_amplitude(w, 20, h)) / 2.0))
        << h;
  }
  const WavePicture t = run(recipe, ShapeMode::kDirect);
  for (int i = 0; i < kSamplesPerWave; ++i) {
    double v = 0;
    for (int h = 1; h < kSamplesPerWave; ++h) {
      v += (std::abs(sine_part(t, 10, h)) + std::abs(sine_part(t, 20, h))) / 2 *
           std::sin(2 * kPi * h * i / 128);
    }
    EXPECT_TRUE(rounds_to(direct_sample(t, 15, i), 127.5 + 127.5 * v)) << i;
  }
}

TEST(Keyframes, SmoothIsThePolynomialThroughTheNeighbouringKeys) {
  // Harmonic 1 of keys 0, 20, 60 on the quadratic j (100 - j) / 10, harmonic
  // 2 on the line 255 - 4 j: the curve through three keys is that quadratic
  // in both segments.
  const WavePicture three =
      run("keys 0 20 60\nset 0 1 0 255, 20 1 160 175, 60 1 240 15\n"
          "between 0 20 smooth\nbetween 20 60 smooth",
          ShapeMode::kSynthesis);
  for (int j : {1, 10, 19, 21, 40, 59}) {
    EXPECT_TRUE(rounds_to(harmonic_amplitude(three, j, 1), j * (100.0 - j) / 10)) << j;
    EXPECT_TRUE(rounds_to(harmonic_amplitude(three, j, 2), 255 - 4.0 * j)) << j;
  }
  // Through four keys, the middle segment follows the cubic 128 + j (j - 30)
  // (j - 60) / 100 they lie on.
  const WavePicture four =
      run("keys 0 20 40 60\nset 0 1 128, 20 1 208, 40 1 48, 60 1 128\nbetween 20 40 smooth",
          ShapeMode::kSynthesis);
  for (int j : {21, 25, 30, 39})
    EXPECT_TRUE(rounds_to(harmonic_amplitude(four, j, 1), 128 + j * (j - 30.0) * (j - 60) / 100))
        << j;
  // Between two keys alone the curve is the straight line: spectral (but
  // for a tie its weights' last bit may round the other way).
  for (const ShapeMode mode : {ShapeMode::kDirect, ShapeMode::kSynthesis}) {
    const WavePicture smooth = run(std::string(kEnds) + "between 10 20 smooth", mode);
    const WavePicture spectral = run(std::string(kEnds) + "between 10 20 spectral", mode);
    for (std::size_t k = 0; k < smooth.bytes.size(); ++k)
      EXPECT_NEAR(smooth.bytes[k], spectral.bytes[k], 1) << k;
  }
  // Where the curve falls below 0 nothing is drawn: through 0 at keys 0 and
  // 5 and 255 at key 10 it is 255 j (j - 5) / 50, -30.6 at wave 2.
  const WavePicture dip =
      run("keys 0 5 10\nset 10 1 255\nbetween 0 5 smooth", ShapeMode::kSynthesis);
  EXPECT_EQ(harmonic_amplitude(dip, 2, 1), 0);
}

TEST(Keyframes, AnEditAsksForItsTwoSegmentsAgain) {
  ShapeState state;
  state.mode = ShapeMode::kSynthesis;
  const std::string setup =
      "keys 0 20 60\nrange 0 0\nsaw\nrange 20 20\nsine\nrange 60 60\nsquare\n"
      "between 0 20 smooth\nbetween 20 60 none\n";
  WavePicture p = run(setup, state);
  EXPECT_EQ(segment_lines(state.keys, 20), "between 0 20 smooth\nbetween 20 60 none\n");
  EXPECT_EQ(segment_lines(state.keys, 0), "between 0 20 smooth\n");
  EXPECT_EQ(segment_lines(state.keys, 60), "between 20 60 none\n");
  EXPECT_EQ(segment_lines(state.keys, 30), "") << "not a key";
  // The edit and the lines it asks for make what the recipe makes with the
  // edit before its between lines.
  const std::string edit = "set 20 3 200 100\n";
  p = run(edit + segment_lines(state.keys, 20), state, p);
  EXPECT_EQ(p.bytes, run("keys 0 20 60\nrange 0 0\nsaw\nrange 20 20\nsine\nrange 60 60\nsquare\n" +
                             edit + "between 0 20 smooth\nbetween 20 60 none\n",
                         ShapeMode::kSynthesis)
                         .bytes);
  // A new key inside a segment ends its interpolation; the others stay.
  (void)run("keys 0 20 40 60", state, p);
  EXPECT_EQ(segment_lines(state.keys, 20), "between 0 20 smooth\n");
  (void)run("keys", state, p);
  EXPECT_EQ(segment_lines(state.keys, 0), "");
}

// An edit by hand of several waves at once (a stroke across the picture)
// asks for each segment of the keys it changed once, after the keys as they
// are; waves that are no key, and segments with nothing chosen, ask for none.
TEST(Keyframes, AnEditOfSeveralWavesAsksForEachSegmentOnce) {
  ShapeState state;
  state.mode = ShapeMode::kSynthesis;
  (void)run("keys 0 20 40 60\nbetween 0 20 smooth\nbetween 20 40 none", state);
  const std::string keys = "keys 0 20 40 60\n";
  const std::string first = "between 0 20 smooth\n";
  const std::string second = "between 20 40 none\n";
  struct Case {
    std::vector<int> edited;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {{20}, keys + first + second},
      {{0, 20}, keys + first + second},
      {{40, 0}, keys + first + second},
      {{40}, keys + second},
      {{60}, ""},
      {{30, 50}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    std::array<bool, kWaveCount> edited{};
    for (int j : c.edited) edited[j] = true;
    EXPECT_EQ(edit_lines(state.keys, edited), c.lines) << c.edited.size() << " waves";
  }
  std::array<bool, kWaveCount> all{};
  all.fill(true);
  EXPECT_EQ(edit_lines(state.keys, all), keys + first + second);
  (void)run("keys", state);
  EXPECT_EQ(edit_lines(state.keys, all), "") << "no keys";
}

TEST(Keyframes, BetweenNeedsNeighbouringKeys) {
  struct Case {
    const char* text;
    int line;
    int column;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"between 0 60 spectral", 1, 1, "wave 0 is not a key"},
      {"keys 0 20 60\nbetween 0 60 smooth", 2, 1, "wave 20 is a key between 0 and 60"},
      {"keys 0 20\nbetween 0 30 none", 2, 1, "wave 30 is not a key"},
      {"keys 0 20 20", 1, 11, "keys must rise: 20 after 20"},
      {"keys 0 61", 1, 8, "a key must be from 0 to 60, not 61"},
      {"between 20 10 none", 1, 1, "between A B needs A less than B"},
      {"between 0 20", 1, 13, "between needs none, crossfade, spectral or smooth"},
      {"between 0 20 cubic", 1, 14,
       "between needs none, crossfade, spectral or smooth, found \"cubic\""},
      {"between 0 20 none now", 1, 19, "unexpected \"now\""},
  };
  for (const Case& c : cases) {
    WavePicture p = white();
    ShapeState state;
    RecipeFault fault;
    EXPECT_FALSE(run_recipe(c.text, state, p, fault)) << c.text;
    EXPECT_EQ(fault.line, c.line) << c.text;
    EXPECT_EQ(fault.column, c.column) << c.text;
    EXPECT_EQ(fault.reason, c.reason) << c.text;
    EXPECT_FALSE(state.keys.key[0]) << c.text << ": the keys are as they were";
    // The keyframes alone fail at the same place.
    RecipeFault alone;
    Keyframes keys;
    keys.key[5] = true;
    EXPECT_FALSE(recipe_keyframes(c.text, keys, alone)) << c.text;
    EXPECT_EQ(alone.line, c.line) << c.text;
    EXPECT_EQ(alone.column, c.column) << c.text;
    EXPECT_EQ(alone.reason, c.reason) << c.text;
    EXPECT_TRUE(keys.key[5] && !keys.key[0]) << c.text << ": the keys are as they were";
  }
}

TEST(Keyframes, ARecipesKeyframesAloneAreThoseItsLinesEndWith) {
  // Keys 0 20 60, their segments chosen; key 40 splits 20..60, whose choice
  // goes; 40..60 chosen again; the other lines change no keyframe.
  const std::string recipe =
      "# a table\r\nmode w\nkeys 0 20 60\nrange 0 0\nsaw\nbetween 0 20 smooth\r\n"
      "between 20 60 spectral\nset 30 5 200\nmode t\nkeys 0 20 40 60 # one more\n"
      "range 40 60\ngain -3\nbetween 40 60 none\nconvert w\n";
  Keyframes keys;
  keys.key[7] = true;  // keys before, replaced by the first keys line
  RecipeFault fault;
  ASSERT_TRUE(recipe_keyframes(recipe, keys, fault)) << fault.line << ": " << fault.reason;
  for (int j = 0; j < kWaveCount; ++j) {
    const bool key = j == 0 || j == 20 || j == 40 || j == 60;
    EXPECT_EQ(keys.key[j], key) << j;
    EXPECT_EQ(keys.chosen[j], j == 0 || j == 40) << j;
  }
  EXPECT_EQ(keys.after[0], Interpolation::kSmooth);
  EXPECT_EQ(keys.after[40], Interpolation::kNone);
  // As the recipe run on a picture leaves them.
  ShapeState state;
  (void)run(recipe, state);
  EXPECT_EQ(keys.key, state.keys.key);
  EXPECT_EQ(keys.chosen, state.keys.chosen);
  EXPECT_EQ(segment_lines(keys, 40), segment_lines(state.keys, 40));
  // No lines leave them as they are.
  Keyframes same = keys;
  EXPECT_TRUE(recipe_keyframes("", same, fault));
  EXPECT_EQ(same.key, keys.key);
}

// Pictures of every kind a mode w table is drawn as.
std::vector<WavePicture> synthesis_pictures() {
  return {white(), testing::random_picture(3), testing::sparse_spectra(4),
          run("saw\nrange 20 40\nnoise 9\nrange 41 60\nsquare\ngain 20", ShapeMode::kSynthesis)};
}

TEST(Convert, ToModeTSendsTheSameDump) {
  for (const WavePicture& w : synthesis_pictures()) {
    ShapeState state;
    state.mode = ShapeMode::kSynthesis;
    const WavePicture t = run("convert t", state, w);
    EXPECT_EQ(state.mode, ShapeMode::kDirect);
    EXPECT_EQ(state.report, "") << "nothing is lost to report";
    for (const DumpWriter writer : {write_gen1_dump, write_gen2_dump}) {
      EXPECT_EQ(testing::dump_of(w, ConversionMode::kSynthesis, writer),
                testing::dump_of(t, ConversionMode::kDirect, writer));
    }
    EXPECT_EQ(run("convert t", state, t).bytes, t.bytes) << "already in mode t";
  }
}

std::string percent(double share) {
  char text[16];
  (void)std::snprintf(text, sizeof text, "%.1f%%", std::floor(share * 1000 + 1e-6) / 10);
  return text;
}

TEST(Convert, ToModeWTakesEachPeriodsHarmonicsByTheRuleOfImports) {
  // The period of a mode t wave is x_i = (s_i - 128) / 128, 0 at i = 64,
  // -x_(128 - i) after: its harmonic h has the sine part b_h of samples
  // 1..63 and the cosine part x_0 / 64 that sample 0 gives every harmonic,
  // drawn as the magnitude, the table's largest at 255. Harmonic 64 (the
  // rest of sample 0) is not played; a harmonic whose sign is lost to the
  // magnitude changes phase when that moves it more than 1/510 of the
  // largest magnitude, unless it may be the 8-bit samples' rounding alone
  // (at most a step, 1/128) or is drawn as no grey level (at most 1/510).
  const std::vector<WavePicture> pictures = {run("saw\nrange 30 60\npulse 0.2", ShapeMode::kDirect),
                                             testing::random_picture(8)};
  for (const WavePicture& t : pictures) {
    std::vector<std::vector<double>> m(kWaveCount, std::vector<double>(kSamplesPerWave));
    std::vector<std::vector<double>> s = m;
    std::vector<double> c(kWaveCount);
    double largest = 0;
    double total = 0;
    double kept = 0;
    for (int j = 0; j < kWaveCount; ++j) {
      std::vector<double> x(kSamplesPerWave);
      for (int i = 0; i < kSamplesPerWave; ++i) x[i] = (direct_sample(t, j, i) - 128) / 128.0;
      c[j] = x[0] / 64;
      double sum = x[0];
      double squares = x[0] * x[0];
      for (int i = 1; i < kSamplesPerWave; ++i) squares += 2 * x[i] * x[i];
      total += squares / 128 - (sum / 128) * (sum / 128);
      for (int h = 1; h < kSamplesPerWave; ++h) {
        for (int i = 1; i < kSamplesPerWave; ++i)
          s[j][h] += x[i] * std::sin(2 * kPi * h * i / 128) / 32;
        m[j][h] = std::hypot(s[j][h], c[j]);
        largest = std::max(largest, m[j][h]);
        kept += m[j][h] * m[j][h] / 2;
      }
    }
    int phase_changes = 0;
    for (int j = 0; j < kWaveCount; ++j) {
      for (int h = 1; h < kSamplesPerWave; ++h)
        phase_changes += m[j][h] > 1.0 / 128 && m[j][h] > largest / 510 &&
                                 std::hypot(c[j], s[j][h] - m[j][h]) > largest / 510
                             ? 1
                             : 0;
    }
    ShapeState state;
    const WavePicture w = run("convert w", state, t);
    EXPECT_EQ(state.mode, ShapeMode::kSynthesis);
    for (int j = 0; j < kWaveCount; ++j) {
      for (int h = 1; h < kSamplesPerWave; ++h)
        ASSERT_TRUE(rounds_to(harmonic_amplitude(w, j, h), 255 * m[j][h] / largest))
            << j << " " << h;
      EXPECT_EQ(harmonic_amplitude(w, j, kSamplesPerWave), 0);
    }
    EXPECT_EQ(state.report,
              "convert w: energy kept " + percent(kept / total) + ", " +
                  (phase_changes == 0 ? std::string("no harmonic")
                                      : std::to_string(phase_changes) + " harmonics") +
                  " changed phase\n");
  }
}

TEST(Convert, ModeReadsThePictureAsItIs) {
  ShapeState state;
  const WavePicture p = testing::random_picture(2);
  EXPECT_EQ(run("mode w\nmode t\nmode w", state, p).bytes, p.bytes);
  EXPECT_EQ(state.mode, ShapeMode::kSynthesis);
  // The lines after it work in the new mode: saw there is drawn as harmonics.
  EXPECT_EQ(run("mode w\nsaw", ShapeMode::kDirect).bytes, run("saw", ShapeMode::kSynthesis).bytes);
}

}  // namespace
}  // namespace kolvane::shape
