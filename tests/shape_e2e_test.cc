// kolview shape run as a user runs it: a recipe file and -e lines give the
// picture the shaping library makes of the same lines, a fault names its
// place and writes nothing, and the usage is told apart.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shape/recipe.h"
#include "tests/kolview_test.h"
#include "tests/pictures.h"
#include "tests/run_program.h"

namespace kolvane::testing {
namespace {

// The picture the library makes of `text`, and in `report` what it reports.
WavePicture shaped_here(const std::string& text, shape::ShapeMode mode, WavePicture picture,
                        std::string* report = nullptr) {
  shape::ShapeState state;
  state.mode = mode;
  shape::RecipeFault fault;
  EXPECT_TRUE(shape::run_recipe(text, state, picture, fault)) << fault.reason;
  if (report != nullptr) *report = state.report;
  return picture;
}

WavePicture white() {
  WavePicture p;
  p.bytes.fill(255);
  return p;
}

TEST_F(KolviewTest, ShapeWritesThePictureOfTheRecipeThenTheLines) {
  write_file(dir / "recipe.txt", "# two halves\r\nrange 0 30\nsaw\nrange 31 60\nsquare\n");
  write_file(dir / "in.pic", as_string(file_bytes(random_picture(5))));
  for (const char* mode : {"t", "w"}) {
    SCOPED_TRACE(mode);
    const shape::ShapeMode m =
        mode[0] == 't' ? shape::ShapeMode::kDirect : shape::ShapeMode::kSynthesis;
    // The range the recipe ends with carries on into the -e lines.
    const RunResult r = kolview({"shape", "--mode", mode, "--picture", "in.pic", "-e", "lowpass 4",
                                 "-e", "range 2 3", "-e", "invert", "recipe.txt", "out.pic"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string report;
    const WavePicture want =
        shaped_here("range 0 30\nsaw\nrange 31 60\nsquare\nlowpass 4\nrange 2 3\ninvert", m,
                    random_picture(5), &report);
    EXPECT_TRUE(same_bytes(read_file(dir / "out.pic"), as_string(file_bytes(want))));
    // A lowpassed square overshoots full scale in mode t: the line says so.
    EXPECT_EQ(r.out, report);
    EXPECT_EQ(report.empty(), m == shape::ShapeMode::kSynthesis) << report;
  }
  // The picture given may be the output: it changes in place.
  ASSERT_EQ(kolview({"shape", "--picture", "in.pic", "-e", "invert", "in.pic"}).status, 0);
  EXPECT_TRUE(same_bytes(
      read_file(dir / "in.pic"),
      as_string(file_bytes(shaped_here("invert", shape::ShapeMode::kDirect, random_picture(5))))));
  // Without a picture: white; without a recipe: the -e lines alone; mode t by default.
  ASSERT_EQ(kolview({"shape", "-e", "sine", "sine.pic"}).status, 0);
  EXPECT_TRUE(
      same_bytes(read_file(dir / "sine.pic"),
                 as_string(file_bytes(shaped_here("sine", shape::ShapeMode::kDirect, white())))));
}

// One refused call. For status 1, err is the whole of stderr; for status 2 it is in general the
// text before the usage.
struct ShapeFault {
  std::vector<std::string> args;
  std::string recipe;  // written to recipe.txt
  int status;
  std::string err;
};

TEST_F(KolviewTest, ShapeFaultsNameTheirPlaceAndWriteNothing) {
  const std::vector<ShapeFault> cases = {
      {{"recipe.txt", "out.pic"},
       "saw\n\n  fold -2\n",
       1,
       "recipe.txt:3:8: AMOUNT must be from 0 to 1000, not -2\n"},
      {{"-e", "sine", "-e", "lowpass x", "out.pic"},
       "",
       1,
       "-e:2:9: expected a number for H, found \"x\"\n"},
      {{"-e", "sine\nsaw", "out.pic"}, "", 1, "-e:1:5: an -e holds one line\n"},
      {{"-e", "formula log(x)", "out.pic"},
       "",
       1,
       "-e:1:9: the formula has no finite value at x = 0/128 on wave 0\n"},
      {{"missing.txt", "out.pic"},
       "",
       1,
       "kolview: cannot read missing.txt: No such file or directory\n"},
      {{"--picture", "recipe.txt", "-e", "saw", "out.pic"},
       "saw\n",
       1,
       "kolview: recipe.txt: a picture is 3904 bytes, not 4\n"},
      {{"--mode", "x", "out.pic"}, "", 2, "kolview: --mode must be t or w\n"},
      {{"-e"}, "", 2, "kolview: -e needs a value\n"},
      {{"--level", "keep", "out.pic"}, "", 2, "kolview: unknown option --level\n"},
      {{"recipe.txt", "recipe.txt"},
       "saw\n",
       1,
       "kolview: cannot write recipe.txt: it is the input recipe.txt\n"},
      {{"-e", "saw", "out.png"},
       "",
       2,
       "kolview: shape writes a raw picture (.pic), not out.png (a PNG image)\n"},
      // One name alone is the output, and a recipe's name is refused as one.
      {{"recipe.txt"},
       "saw\n",
       2,
       "kolview: shape writes a raw picture (.pic), not recipe.txt (a text file)\n"},
      {{"--picture", "recipe.txt", "out.pic"},
       "saw\n",
       2,
       "kolview: shape has nothing to do: no RECIPE and no -e LINE before out.pic\n"},
      {{"recipe.txt", "out.pic"}, "", 2, "kolview: recipe.txt: an empty recipe, nothing to do\n"},
      // The user's text comes back with its control bytes escaped, whole.
      {{"-e", "saw\x1b[2J", "out.pic"}, "", 1, "-e:1:1: unknown operation \"saw\\x1b[2J\"\n"},
      {{"recipe.txt", "out.pic"},
       std::string("saw\n\0fold\n", 10),
       1,
       "recipe.txt:2:1: unknown operation \"\\x00fold\"\n"},
      {{"miss\x1b]0;x\x07.txt", "out.pic"},
       "",
       1,
       "kolview: cannot read miss\\x1b]0;x\\x07.txt: No such file or directory\n"},
      {{"a", "b", "out.pic"}, "", 2, ""},
      {{}, "", 2, ""},
  };
  for (const ShapeFault& c : cases) {
    std::vector<std::string> args = {"shape"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    write_file(dir / "recipe.txt", c.recipe);
    const RunResult r = kolview(args);
    SCOPED_TRACE(c.err);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 2 && c.err.find("writes") == std::string::npos &&
        c.err.find("nothing to do") == std::string::npos) {
      EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
      EXPECT_NE(r.err.find("kolview shape [--mode t|w]"), std::string::npos) << "the usage";
    } else {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(file_exists(dir / "out.pic"));
    EXPECT_FALSE(file_exists(dir / "out.png"));
    EXPECT_EQ(read_file(dir / "recipe.txt"), c.recipe) << "the recipe is never written over";
  }
}

TEST_F(KolviewTest, ShapeConvertKeepsTheSound) {
  write_file(dir / "in.pic", as_string(file_bytes(sparse_spectra(6))));
  // The keyframes carry from one -e line into the next, as the range does.
  const RunResult t = kolview({"shape", "--mode", "w", "--picture", "in.pic", "-e", "keys 0 60",
                               "-e", "between 0 60 spectral", "-e", "convert t", "t.pic"});
  ASSERT_EQ(t.status, 0) << t.err;
  EXPECT_EQ(t.out, "");
  const WavePicture w = shaped_here("keys 0 60\nbetween 0 60 spectral",
                                    shape::ShapeMode::kSynthesis, sparse_spectra(6));
  write_file(dir / "w.pic", as_string(file_bytes(w)));
  // The converters send the same bytes for the table in mode w and for its
  // picture in mode t.
  for (const char* program : {KOLVANE_PATH, KOLVANEX_PATH}) {
    ASSERT_EQ(run(program, {"w", "w.pic", "w.syx"}).status, 0);
    ASSERT_EQ(run(program, {"t", "t.pic", "t.syx"}).status, 0);
    EXPECT_TRUE(same_bytes(read_file(dir / "t.syx"), read_file(dir / "w.syx"))) << program;
  }
  // Back to mode w, with the import's line of what is kept.
  const RunResult back = kolview({"shape", "--picture", "t.pic", "-e", "convert w", "back.pic"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(std::regex_match(
      back.out, std::regex("convert w: energy kept [0-9]+\\.[0-9]%, [0-9a-z ]+ changed phase\n")))
      << back.out;
  EXPECT_TRUE(file_exists(dir / "back.pic"));
}

// The starting tables: every recipe of examples/recipes says its mode on its
// first line and makes through kolview what the library makes of it.
TEST_F(KolviewTest, ShapeRunsTheStartingRecipes) {
  const std::filesystem::path folder =
      std::filesystem::path(KOLVANE_SOURCE_DIR) / "examples/recipes";
  std::vector<std::filesystem::path> recipes;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) recipes.push_back(entry);
  EXPECT_GE(recipes.size(), 12U);
  for (const std::filesystem::path& recipe : recipes) {
    SCOPED_TRACE(recipe.filename().string());
    const std::string text = read_file(recipe);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line) && (line.empty() || line[0] == '#')) {
    }
    ASSERT_TRUE(line == "mode t" || line == "mode w") << line;
    ASSERT_EQ(kolview({"shape", recipe.string(), "out.pic"}).status, 0);
    EXPECT_TRUE(
        same_bytes(read_file(dir / "out.pic"),
                   as_string(file_bytes(shaped_here(text, shape::ShapeMode::kDirect, white())))));
  }
  // Two of them worked out from what they say they make. The harmonic series:
  // wave j holds harmonics 1 to j + 1 at 1/h.
  ASSERT_EQ(kolview({"shape", (folder / "harmonic_series.txt").string(), "series.pic"}).status, 0);
  WavePicture series;
  const std::string bytes = read_file(dir / "series.pic");
  std::copy(bytes.begin(), bytes.end(), series.bytes.begin());
  for (int j : {0, 10, 60}) {
    for (int h = 1; h < kSamplesPerWave; ++h)
      EXPECT_NEAR(harmonic_amplitude(series, j, h), h <= j + 1 ? 255.0 / h : 0, 0.5)
          << j << " " << h;
  }
  // Basic shapes: wave 0 a sine at full scale.
  ASSERT_EQ(kolview({"shape", (folder / "basic_shapes.txt").string(), "basic.pic"}).status, 0);
  WavePicture basic;
  const std::string basic_bytes = read_file(dir / "basic.pic");
  std::copy(basic_bytes.begin(), basic_bytes.end(), basic.bytes.begin());
  for (int i = 0; i < kSamplesPerWave; ++i)
    EXPECT_NEAR(direct_sample(basic, 0, i),
                127.5 + 127.5 * std::sin(2 * std::numbers::pi * i / 128), 0.5)
        << i;
}

TEST_F(KolviewTest, ShapeReadsItsInputsWithALimit) {
  write_file(dir / "big.pic", std::string(kPictureBytes + 1, '\0'));
  RunResult r = kolview({"shape", "--picture", "big.pic", "-e", "saw", "out.pic"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kolview: big.pic: a picture is 3904 bytes, not more\n");
  write_file(dir / "big.txt", std::string(shape::kMaxRecipeBytes + 1, '\n'));
  r = kolview({"shape", "big.txt", "out.pic"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kolview: big.txt: a recipe is at most 1048576 bytes (1 MiB)\n");
  // 600 MB (a sparse file): the same one line, the file read no further.
  write_file(dir / "big600.txt", "");
  ASSERT_EQ(::truncate((dir / "big600.txt").c_str(), 600'000'000), 0);
  r = kolview({"shape", "big600.txt", "out.pic"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kolview: big600.txt: a recipe is at most 1048576 bytes (1 MiB)\n");
  // A device reads until the limit too.
  r = kolview({"shape", "/dev/zero", "out.pic"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(file_exists(dir / "out.pic"));
  r = kolview({"shape", "-e", "saw", (dir / "no-folder/out.pic")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

// A replay that lasts more than half a second shows its progress on a
// terminal: the run is held stopped for 0.6 s once it has begun, so its
// clock passes the half second whatever the machine's speed.
TEST_F(KolviewTest, ShapeCountsItsLinesOnATerminalAfterHalfASecond) {
  std::string recipe;
  for (int k = 0; k < 3000; ++k) recipe += "tilt " + std::to_string(k % 200 - 100) + "\n";
  write_file(dir / "recipe.txt", recipe);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(99);
    ::execl(KOLVIEW_PATH, "kolview", "shape", "recipe.txt", "out.pic", nullptr);
    ::_exit(98);
  }
  // Once the program is kolview (past exec), let it start, then stop it.
  for (int tries = 0; tries < 500; ++tries) {
    if (read_file("/proc/" + std::to_string(pid) + "/comm") == "kolview\n") break;
    ::usleep(1000);
  }
  ::usleep(30000);
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  ::usleep(600000);
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  std::string shown;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(terminal, buffer.data(), buffer.size());
    if (n <= 0) break;  // EIO once the program has gone
    shown.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(terminal);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
  // The count, then the line cleared before the report (standard output,
  // the same terminal) says what the tilts clipped.
  const std::regex counting("^(\rkolview: recipe\\.txt: line [0-9]+ of 3000)+\r\x1b\\[K");
  EXPECT_TRUE(std::regex_search(shown, counting)) << shown;
  EXPECT_TRUE(file_exists(dir / "out.pic"));
  // Not on a terminal: nothing.
  const RunResult r = kolview({"shape", "recipe.txt", "out.pic"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace kolvane::testing
