// The reader's faults, each with its line and column, and the recipe's
// lines taken one after another.
#include "shape/recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace kolvane::shape {
namespace {

constexpr double kPi = std::numbers::pi;

struct FaultCase {
  std::string text;
  int line;
  int column;
  const char* reason;
};

TEST(Recipe, FaultsGiveTheirLineColumnAndReason) {
  const std::vector<FaultCase> cases = {
      {"sawtooth", 1, 1, "unknown operation \"sawtooth\""},
      {"sine\n\n  # a comment\n   squar", 4, 4, "unknown operation \"squar\""},
      {"pulse", 1, 6, "pulse needs WIDTH"},
      {"pulse 1", 1, 7, "WIDTH must be more than 0 and less than 1, not 1"},
      {"pulse 0.5 .. 0", 1, 14, "WIDTH must be more than 0 and less than 1, not 0"},
      {"pulse wide", 1, 7, "expected a number for WIDTH, found \"wide\""},
      {"pulse 0.5x", 1, 7, "expected a number for WIDTH, found \"0.5x\""},
      {"range 5", 1, 8, "range needs B"},
      {"range 10 61", 1, 10, "B must be from 0 to 60, not 61"},
      {"range 10 5", 1, 1, "range A B needs A no larger than B"},
      {"range 1 .. 4", 1, 9, "A cannot ramp"},
      {"range 1.5 4", 1, 7, "A must be a whole number, not 1.5"},
      {"lowpass 8 9", 1, 11, "unexpected \"9\""},
      {"normalize loud", 1, 11, "unexpected \"loud\""},
      {"morph", 1, 6, "morph needs crossfade or spectral"},
      {"morph smooth", 1, 7, "morph needs crossfade or spectral, found \"smooth\""},
      {"copy 61", 1, 6, "W must be from 0 to 60, not 61"},
      {"noise 1 .. 2", 1, 9, "SEED cannot ramp"},
      {"quantize 0", 1, 10, "BITS must be from 1 to 16, not 0"},
      {"shift 2.5", 1, 7, "N must be a whole number, not 2.5"},
      {"harmonics", 1, 10, "harmonics needs an amplitude"},
      {"formula", 1, 8, "formula needs an expression"},
      {"formula sin(x", 1, 12, "this \"(\" is not closed"},
      {"formula max(x", 1, 12, "this \"(\" is not closed"},
      {"formula 1 + (2 * max(x, 1)", 1, 13, "this \"(\" is not closed"},
      {"formula sin(x y", 1, 15, "sin takes 1 argument, found \"y\""},
      {"formula 2 * 1e400", 1, 13, "numbers are at most about 1.8e308, not 1e400"},
      {"gain 1e400", 1, 6, "DB must be from -200 to 200, not 1e400"},
      {"gain -1e400", 1, 6, "DB must be from -200 to 200, not -1e400"},
      {"gain 5e", 1, 6, "expected a number for DB, found \"5e\""},
      {"shift 1e400", 1, 7, "N must be from -63 to 63, not 1e400"},
      {"saw\nfold 2 \x1b]0;owned\x07", 2, 8, "unexpected \"\\x1b]0;owned\\x07\""},
      {std::string("unknown\0x", 9), 1, 1, "unknown operation \"unknown\\x00x\""},
      {"formula 2 x", 1, 11, "expected an operator, found \"x\""},
      {"sine\nformula y * 2", 2, 9, "unknown name \"y\""},
      {"formula (1 + 2", 1, 9, "this \"(\" is not closed"},
      {"formula (1 + 2 3", 1, 16, "expected \")\", found \"3\""},
      {"formula 1 + * 2", 1, 13, "expected a number, a name or \"(\", found \"*\""},
      {"formula max(x)", 1, 14, "max takes 2 arguments, found \")\""},
      {"formula sin x", 1, 13, "sin needs its argument in parentheses"},
      {"sine\r\nsaw\r\nfold -1\r\n", 3, 6, "AMOUNT must be from 0 to 1000, not -1"},
  };
  for (const FaultCase& c : cases) {
    WavePicture picture;
    picture.bytes.fill(255);
    Range range{3, 4};
    RecipeFault fault;
    EXPECT_FALSE(run_recipe(c.text, ShapeMode::kDirect, range, picture, fault)) << c.text;
    EXPECT_EQ(fault.line, c.line) << c.text;
    EXPECT_EQ(fault.column, c.column) << c.text;
    EXPECT_EQ(fault.reason, c.reason) << c.text;
    // Nothing of a recipe that fails is kept, the lines before the fault included.
    EXPECT_EQ(picture.bytes[0], 255) << c.text;
    EXPECT_EQ(range.first, 3) << c.text;
  }
}

TEST(Recipe, CommentsBlankLinesAndLimits) {
  WavePicture picture;
  picture.bytes.fill(255);
  Range range;
  RecipeFault fault;
  EXPECT_TRUE(run_recipe("# a table\n\nrange 0 1 # two waves\n  saw\t# and a comment\n",
                         ShapeMode::kDirect, range, picture, fault))
      << fault.reason;
  EXPECT_EQ(range.last, 1);
  const std::string line = "harmonics" + std::string(kMaxLineBytes, ' ') + "1";
  EXPECT_FALSE(run_recipe(line, ShapeMode::kDirect, range, picture, fault));
  EXPECT_EQ(fault.reason, "a line is at most 4096 bytes");
  const std::string long_recipe(kMaxRecipeBytes + 1, '\n');
  EXPECT_FALSE(run_recipe(long_recipe, ShapeMode::kDirect, range, picture, fault));
  EXPECT_EQ(fault.reason, "a recipe is at most 1048576 bytes (1 MiB)");
  std::string many = "harmonics";
  for (int h = 0; h < 64; ++h) many += " 1";
  EXPECT_FALSE(run_recipe(many, ShapeMode::kDirect, range, picture, fault));
  EXPECT_EQ(fault.column, 10 + 2 * 63 + 1);
  EXPECT_EQ(fault.reason, "harmonics takes at most 63 amplitudes");
}

// A recipe replayed in steps of any size, and its lines one by one, make the
// same picture; a line that repeats one before it on the same picture, mode
// and range is taken from memory, on no other.
TEST(Replay, StepsAndRepeatedLinesGiveWhatEachLineGivesAlone) {
  const std::string text =
      "# start\r\nsaw\r\nrange 0 5\ninvert\ninvert\nrange 6 10\ninvert\n\nodd\nodd # again\n"
      "range 0 60\nodd\ngain 3\nrange 0 5\ngain 3\nmode w\ngain 3\nmorph spectral\n";
  // Each line on its own, carrying the state on by hand.
  WavePicture want;
  want.bytes.fill(255);
  ShapeState alone;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    RecipeFault fault;
    ASSERT_TRUE(run_recipe(text.substr(at, end - at), alone, want, fault)) << fault.reason;
    at = end + 1;
  }
  for (const int step : {1, 3, 1000}) {
    SCOPED_TRACE(step);
    WavePicture start;
    start.bytes.fill(255);
    auto r = std::make_unique<Replay>();
    ReplayStatus status = start_replay(*r, text, ShapeState{}, start, true);
    int calls = 0;
    while (status == ReplayStatus::kRunning) {
      status = replay_lines(*r, step);
      ++calls;
    }
    ASSERT_EQ(status, ReplayStatus::kDone) << r->fault.reason;
    EXPECT_EQ(calls, (r->line_count + step - 1) / step);
    EXPECT_EQ(r->picture.bytes, want.bytes);
    EXPECT_EQ(r->state.mode, ShapeMode::kSynthesis);
    EXPECT_EQ(r->state.range.last, 5);
    // Each line's place for the history, operations told from the rest.
    ASSERT_EQ(r->results.size(), 18u);
    EXPECT_EQ(r->line_count, 18);
    const LineResult& first = r->results[0];
    EXPECT_EQ(first.line, 1);
    EXPECT_EQ(first.start, 0);
    EXPECT_EQ(first.length, 7);  // "# start" without CR LF
    EXPECT_EQ(first.operation, 0);
    EXPECT_EQ(text.substr(r->results[9].start, r->results[9].length), "odd # again");
    EXPECT_EQ(r->results[9].operation, 1);
    EXPECT_EQ(r->results[7].operation, 0);
  }
}

TEST(Replay, RefusesARecipeOfMoreLinesThanTheLimitAtOnce) {
  WavePicture picture;
  picture.bytes.fill(255);
  Range range;
  RecipeFault fault;
  const std::string most(static_cast<std::size_t>(kMaxRecipeLines), '\n');
  EXPECT_TRUE(run_recipe(most, ShapeMode::kDirect, range, picture, fault)) << fault.reason;
  EXPECT_FALSE(run_recipe(most + "saw", ShapeMode::kDirect, range, picture, fault));
  EXPECT_EQ(fault.line, kMaxRecipeLines + 1);
  EXPECT_EQ(fault.reason, "a recipe is at most 262144 lines");
  EXPECT_EQ(picture.bytes[0], 255);
}

// morph spectral from a triangle to a square, both at full scale, passes full
// scale in the inner waves: the waves whose blend, worked out here from the
// two ends' samples with the C library's sin, goes beyond the byte range
// are the ones the line says it clipped, by the largest magnitude.
TEST(Replay, AMorphThatPassesFullScaleSaysHowManyWavesItClipped) {
  WavePicture picture;
  picture.bytes.fill(255);
  ShapeState state;
  RecipeFault fault;
  ASSERT_TRUE(
      run_recipe("range 0 0\ntriangle\nrange 60 60\nsquare\nrange 0 60", state, picture, fault));
  const auto series = [&](int j) {
    std::vector<double> b(64);
    for (int h = 1; h < 64; ++h) {
      for (int i = 1; i < 64; ++i) {
        const double v = (127.5 - picture.bytes[(63 - i) * kWaveCount + j]) / 127.5;
        b[h] += (std::abs(v) <= 0.5 / 127.5 ? 0 : v) * std::sin(2 * kPi * h * i / 128) / 32;
      }
    }
    return b;
  };
  const std::vector<double> b0 = series(0);
  const std::vector<double> b1 = series(60);
  Clipped want;
  for (int j = 1; j < 60; ++j) {
    const double t = j / 60.0;
    double peak = 0;
    for (int i = 0; i < 64; ++i) {
      double v = 0;
      for (int h = 1; h < 64; ++h) {
        const double m = (1 - t) * std::abs(b0[h]) + t * std::abs(b1[h]);
        v += ((1 - t) * b0[h] + t * b1[h] < 0 ? -m : m) * std::sin(2 * kPi * h * i / 128);
      }
      peak = std::max(peak, std::abs(v));
    }
    if (peak > 128 / 127.5) {
      ++want.waves;
      want.peak = std::max(want.peak, peak);
    }
  }
  ASSERT_GT(want.waves, 0);
  ASSERT_TRUE(run_recipe("morph spectral", state, picture, fault));
  EXPECT_EQ(state.clipped.waves, want.waves);
  EXPECT_NEAR(state.clipped.peak, want.peak, 1e-9);
  EXPECT_EQ(state.report, "morph spectral: " + clipped_words(want) + "\n");
  // A line within full scale says nothing.
  ASSERT_TRUE(run_recipe("normalize", state, picture, fault));
  EXPECT_EQ(state.clipped.waves, 0);
  EXPECT_EQ(clipped_words(state.clipped), "");
  EXPECT_EQ(clipped_words({1, 1.5}), "clipped 1 wave, by up to 3.5 dB");
  EXPECT_EQ(clipped_words({2, 1.001}), "clipped 2 waves, by up to 0.01 dB");
}

// A name put into a comment line stays in it, whatever it holds: nothing
// of it runs, and the comment is one line. A comment holding a lone CR or
// any other byte runs to the line's LF.
TEST(Recipe, ACommentLineHoldsANameAsOneLine) {
  const std::string names[] = {
      "plain.pic", "a\nrange 0 0\nsaw",        "a\r\nsaw",
      "a\rsaw",    std::string("a\0\nsaw", 6), "tab\tand \x1b[2J",
  };
  for (const std::string& name : names) {
    const std::string line = comment_line(name);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_EQ(line.rfind("# ", 0), 0u);
    WavePicture picture;
    picture.bytes.fill(255);
    const WavePicture before = picture;
    Range range;
    RecipeFault fault;
    EXPECT_TRUE(run_recipe(line + "\n", ShapeMode::kDirect, range, picture, fault)) << line;
    EXPECT_EQ(picture.bytes, before.bytes) << line;
  }
  EXPECT_EQ(comment_line("a\nsaw"), "# a\\x0asaw");
  WavePicture picture;
  picture.bytes.fill(255);
  Range range;
  RecipeFault fault;
  const WavePicture before = picture;
  EXPECT_TRUE(
      run_recipe(std::string("# a\rsaw\0 odd\n", 13), ShapeMode::kDirect, range, picture, fault));
  EXPECT_EQ(picture.bytes, before.bytes);
}

}  // namespace
}  // namespace kolvane::shape
