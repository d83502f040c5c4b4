// Set lines: what one writes, and a change written as set lines made again
// exactly, within the line's limit.
#include "shape/strokes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "shape/recipe.h"
#include "tests/pictures.h"

namespace kolvane::shape {
namespace {

// Runs `text` on its own copy of `picture`, so the caller's picture stays as it was and can serve
// as the start of the next replay. A failed run is reported with its fault, but the picture is
// still returned, since EXPECT_TRUE does not end the test.
WavePicture replayed(const std::string& text, ShapeMode mode, WavePicture picture) {
  Range range;
  RecipeFault fault;
  EXPECT_TRUE(run_recipe(text, mode, range, picture, fault))
      << fault.line << ":" << fault.column << ": " << fault.reason;
  return picture;
}

TEST(Set, WritesTheLevelsOfNeighbouringRowsOfTheModesCount) {
  const WavePicture white = testing::filled(255);
  // A white pixel, byte 255, is level 0. Mode t counts rows from 0, so row 63 is the last one a
  // run can start at.
  const WavePicture t = replayed("set 5 0 10 20, 60 63 255", ShapeMode::kDirect, white);
  EXPECT_EQ(direct_sample(t, 5, 0), 10);
  EXPECT_EQ(direct_sample(t, 5, 1), 20);
  EXPECT_EQ(direct_sample(t, 60, 63), 255);
  // Mode w counts the same 64 rows from 1, so the last is 64; the comma needs no space after it.
  const WavePicture w = replayed("set 5 1 10 20,60 64 255", ShapeMode::kSynthesis, white);
  EXPECT_EQ(harmonic_amplitude(w, 5, 1), 10);
  EXPECT_EQ(harmonic_amplitude(w, 5, 2), 20);
  EXPECT_EQ(harmonic_amplitude(w, 60, 64), 255);
  int changed = 0;
  // Levels 10, 20 and 255 are stored as bytes 245, 235 and 0, so exactly three bytes stop being
  // 255 if nothing else was touched.
  for (std::size_t k = 0; k < white.bytes.size(); ++k) changed += t.bytes[k] != 255 ? 1 : 0;
  EXPECT_EQ(changed, 3);

  struct Case {
    ShapeMode mode;
    const char* text;
    int column;
    const char* reason;
  };
  // Columns count from 1, and a missing word is reported one past the end of the text: "set 5 3"
  // has 7 characters, hence column 8.
  const std::vector<Case> faults = {
      {ShapeMode::kSynthesis, "set 5 0 1", 7,
       "row 0 is a sample: mode w's rows are harmonics 1 to 64"},
      {ShapeMode::kDirect, "set 5 60 1 1 1 1 1", 7,
       "row 64 is a harmonic: mode t's rows are samples 0 to 63"},
      {ShapeMode::kSynthesis, "set 5 63 1 1 1", 14, "the levels run past row 64"},
      {ShapeMode::kDirect, "set 5 3", 8, "set needs LEVEL"},
      {ShapeMode::kDirect, "set 5 3 1,", 11, "set needs WAVE"},
      {ShapeMode::kDirect, "set 5 3 1, 6 2", 15, "set needs LEVEL"},
      {ShapeMode::kDirect, "set 5 3 256", 9, "LEVEL must be from 0 to 255, not 256"},
      {ShapeMode::kDirect, "set 61 3 2", 5, "WAVE must be from 0 to 60, not 61"},
      {ShapeMode::kDirect, "set 5 3 1;2", 9, "expected a number for LEVEL, found \"1;2\""},
  };
  for (const Case& c : faults) {
    WavePicture p = white;
    Range range;
    RecipeFault fault;
    EXPECT_FALSE(run_recipe(c.text, c.mode, range, p, fault)) << c.text;
    EXPECT_EQ(fault.column, c.column) << c.text;
    EXPECT_EQ(fault.reason, c.reason) << c.text;
  }
}

// `after` is `before` with the pixels of `offsets` set to `grey`.
WavePicture changed(const WavePicture& before, const std::vector<int>& offsets, int grey) {
  WavePicture after = before;
  for (int k : offsets) after.bytes[k] = static_cast<std::uint8_t>(grey);
  return after;
}

// The LF that ends the last line adds no empty entry, and empty text gives no lines, so the size
// is the number of lines written.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SetLines, MakeTheChangeAgainExactly) {
  const WavePicture before = testing::random_picture(11);
  std::vector<int> stroke;  // a brush stroke across the picture, 3 rows deep
  for (int j = 10; j < 40; ++j) {
    for (int r = 20 + j % 5; r < 23 + j % 5; ++r) stroke.push_back(r * kWaveCount + j);
  }
  std::vector<int> scattered;  // every seventh pixel: runs broken everywhere
  // Offsets of one wave lie 61 apart, so multiples of 7 meet the same wave only every 7 rows. The
  // 6 unchanged rows between exceed kBridge, and each changed pixel needs a run of its own.
  for (int k = 0; k < kPictureBytes; k += 7) scattered.push_back(k);
  std::vector<int> all;
  for (int k = 0; k < kPictureBytes; ++k) all.push_back(k);
  struct Case {
    const char* what;
    WavePicture after;
    std::size_t lines;  // how many lines the change takes
  };
  // Flipping the lowest bit guarantees that the one pixel differs, whatever the random picture
  // holds there.
  const std::vector<Case> cases = {
      {"a stroke", changed(before, stroke, 0), 1},
      {"one pixel", changed(before, {100}, before.bytes[100] ^ 1), 1},
      {"scattered pixels", changed(before, scattered, 7), 0},
      {"the whole picture", testing::random_picture(12), 0},
      {"the same grey everywhere", changed(before, all, 200), 0},
  };
  for (const ShapeMode mode : {ShapeMode::kDirect, ShapeMode::kSynthesis}) {
    for (const Case& c : cases) {
      const std::string text = set_lines(before, c.after, mode);
      // Comparing all bytes also checks the unchanged rows that a run writes as a bridge.
      EXPECT_EQ(replayed(text, mode, before).bytes, c.after.bytes) << c.what;
      const std::vector<std::string> lines = lines_of(text);
      // A count of 0 stands for more than one line, the exact number left open.
      if (c.lines != 0) {
        EXPECT_EQ(lines.size(), c.lines) << c.what;
      } else {
        EXPECT_GT(lines.size(), 1U) << c.what << ": beyond one line";
      }
      for (const std::string& line : lines)
        EXPECT_LE(line.size(), static_cast<std::size_t>(kSetLineBytes)) << c.what;
    }
  }
  EXPECT_EQ(set_lines(before, before, ShapeMode::kDirect), "");
  // Only what differs is written (a row between two changes at most).
  EXPECT_EQ(set_lines(testing::filled(255), changed(testing::filled(255), {0, 2 * kWaveCount}, 0),
                      ShapeMode::kDirect),
            "set 0 61 255 0 255\n");
}

}  // namespace
}  // namespace kolvane::shape
