// The reader's faults, each with its line and column, and the recipe's
// lines taken one after another.
#include "shape/recipe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolvane::shape {
namespace {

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
  EXPECT_EQ(fault.reason, "a recipe is at most 1048576 bytes");
  std::string many = "harmonics";
  for (int h = 0; h < 64; ++h) many += " 1";
  EXPECT_FALSE(run_recipe(many, ShapeMode::kDirect, range, picture, fault));
  EXPECT_EQ(fault.column, 10 + 2 * 63 + 1);
  EXPECT_EQ(fault.reason, "harmonics takes at most 63 amplitudes");
}

}  // namespace
}  // namespace kolvane::shape
