// The built programs run as a user runs them: messages, exit statuses and
// output files, including the faults a real system produces.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "tests/pictures.h"
#include "tests/run_program.h"

namespace kolvane::testing {
namespace {

using Stdout = RunOptions::Stdout;

// One built program under test. The path starts it, the name is what its usage line must print,
// and the writer computes the expected dump inside the test process, so a program's output is
// compared with the result of the same generation's writer.
struct Program {
  const char* path;
  const char* name;
  DumpWriter writer;
};
const Program kPrograms[] = {{KOLVANE_PATH, "kolvane", write_gen1_dump},
                             {KOLVANEX_PATH, "kolvanex", write_gen2_dump}};

// Ends each text with CR LF, the last one included: {"a", "b"} gives "a\r\nb\r\n". Comparing the
// result with a run's whole standard output therefore also catches a surplus or absent final line
// end.
std::string lines(std::initializer_list<const char*> texts) {
  std::string out;
  for (const char* t : texts) out += std::string(t) + "\r\n";
  return out;
}

const std::string kDirectLines = lines({"reading ...", "writing ...", "done ..."});
const std::string kSynthesisLines =
    lines({"reading ...", "coverting ...", "scaling ...", "writing ...", "done ..."});

// GoogleTest builds a new fixture object for each test, so files made by one test are not seen by
// another. Within a test both programs and all cases share the directory, and an output stays
// there until the test removes it.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { write_file(dir / "pic", as_string(file_bytes(picture))); }
  // Runs in the temporary directory unless the caller set another one, which is why the cases can
  // use bare names such as "pic". The options are taken by value, so filling in cwd does not reach
  // the caller's copy.
  RunResult run(const Program& p, std::vector<std::string> args, RunOptions options = {}) {
    if (options.cwd.empty()) options.cwd = dir.path();
    return run_program(p.path, args, options);
  }
  TempDir dir;
  WavePicture picture = random_picture(42);
};

TEST_F(EndToEnd, ConvertsInEitherModeWithTheModesLines) {
  struct Case {
    const char* mode;
    ConversionMode conversion;
    // A reference is enough here because it is bound to the constants at namespace scope, which
    // outlive the cases.
    const std::string& lines;
  };
  // "Wobble" is accepted like "w": a longer word is a valid mode when it starts with a mode
  // letter, and letter case does not matter.
  const Case cases[] = {{"t", ConversionMode::kDirect, kDirectLines},
                        {"T", ConversionMode::kDirect, kDirectLines},
                        {"w", ConversionMode::kSynthesis, kSynthesisLines},
                        {"Wobble", ConversionMode::kSynthesis, kSynthesisLines}};
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " " + c.mode);
      const RunResult r = run(p, {c.mode, "pic", "out.syx"});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, c.lines);
      EXPECT_EQ(r.err, "");
      // The output of the previous case is still in place, so from the second case on the run also
      // has to replace an existing file.
      EXPECT_TRUE(same_bytes(read_file(dir / "out.syx"),
                             as_string(dump_of(picture, c.conversion, p.writer))));
    }
  }
}

// The shipped examples in both modes against dumps committed in
// tests/known_answers/, checked once, independently, when they were made: any change
// to a converted byte shows here, and the files change with it on purpose.
TEST_F(EndToEnd, ExamplesConvertToTheirKnownAnswers) {
  for (const Program& p : kPrograms) {
    for (const char* example : {"sine_to_saw", "shapes"}) {
      for (const char* mode : {"t", "w"}) {
        // The same name serves twice, as the output in the temporary directory and as the
        // committed file to compare with, for example "shapes_w_kolvanex.syx". Renaming a program,
        // mode or example here means renaming the committed files too.
        const std::string name = std::string(example) + "_" + mode + "_" + p.name + ".syx";
        SCOPED_TRACE(name);
        const RunResult r =
            run(p, {mode, KOLVANE_SOURCE_DIR "/examples/" + std::string(example) + ".pic", name});
        EXPECT_EQ(r.status, 0);
        const std::string want = read_file(KOLVANE_SOURCE_DIR "/tests/known_answers/" + name);
        // An absent or empty answer ends the whole test here, so an empty output can't pass by
        // matching it.
        ASSERT_FALSE(want.empty()) << "no known answer " << name;
        EXPECT_TRUE(same_bytes(read_file(dir / name), want));
      }
    }
  }
}

TEST_F(EndToEnd, UserErrorsPrintOneLineCreateNoOutputAndExitOne) {
  // One byte less than a picture's 3904, the longest input that still has to be refused as too
  // short.
  write_file(dir / "short", std::string(3903, 'x'));
  write_file(dir / "empty", "");
  // Mode 0 does not stop root from reading, so the case that uses this file also sets as_nobody.
  // Otherwise a test run as root would see a normal conversion.
  write_file(dir / "unreadable", as_string(file_bytes(picture)));
  ::chmod((dir / "unreadable").c_str(), 0);
  ::mkdir((dir / "folder").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    // Used as the format of snprintf below. A line without %s ignores the extra argument, but a
    // literal percent sign would have to be doubled.
    const char* line;  // with %s for the program's name
    std::string stdin_data = "";
    bool as_nobody = false;
  };
  const Case cases[] = {
      {{}, "usage: %s mode infile outfile"},
      {{"t"}, "usage: %s mode infile outfile"},
      {{"t", "pic"}, "usage: %s mode infile outfile"},
      {{"t", "pic", "out.syx", "more"}, "usage: %s mode infile outfile"},
      {{"x", "pic", "out.syx"}, "mode must be one of [wWtT]"},
      {{"1", "pic", "out.syx"}, "mode must be one of [wWtT]"},
      {{"", "pic", "out.syx"}, "mode must be one of [wWtT]"},
      {{"t", "missing", "out.syx"}, "infile not found"},
      {{"t", "folder", "out.syx"}, "infile not found"},
      {{"w", "short", "out.syx"}, "infile to short"},
      {{"t", "empty", "out.syx"}, "infile to short"},
      {{"t", "/dev/stdin", "out.syx"}, "infile to short", std::string(3903, '\0')},
      {{"t", "unreadable", "out.syx"}, "infile not found", "", true},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      // The longest line, the usage of kolvanex, takes 35 characters; snprintf would cut anything
      // beyond 79.
      char expected[80];
      std::snprintf(expected, sizeof expected, c.line, p.name);
      SCOPED_TRACE(std::string(p.name) + ": " + expected);
      RunOptions options;
      options.stdin_data = c.stdin_data;
      options.as_nobody = c.as_nobody;
      const RunResult r = run(p, c.args, options);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, std::string(expected) + "\r\n");
      // Nothing in this test creates out.syx, so finding it means that a refused run did.
      EXPECT_FALSE(file_exists(dir / "out.syx"));
    }
    // Here even argv[0] is absent, unlike the first case, which passes no arguments. The usage
    // line must still carry the program's name.
    RunOptions no_argv;
    no_argv.empty_argv = true;
    EXPECT_EQ(run(p, {}, no_argv).out,
              "usage: " + std::string(p.name) + " mode infile outfile\r\n");
  }
}

// Every entry of `folder` (recursively): a file's bytes, a link's target, or
// "folder" — enough to see that a run changed nothing.
std::map<std::string, std::string> folder_contents(const std::string& folder) {
  // The map sorts by path, so two snapshots compare equal whatever order the directory is walked
  // in.
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string path = entry.path().string();
    // Links are tested first because is_directory and reading a file both follow them. In another
    // order a link replaced by a copy of its target would look unchanged.
    if (entry.is_symlink()) {
      contents[path] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[path] = "folder";
    } else {
      contents[path] = read_file(path);
    }
  }
  return contents;
}

TEST_F(EndToEnd, AMistakeThatWouldLoseAFileStopsWithNothingChanged) {
  ::mkdir((dir / "sub").c_str(), 0755);
  ASSERT_EQ(::symlink("pic", (dir / "link.pic").c_str()), 0);
  // A hard link has its own name and no target to resolve, so comparing path names, even resolved
  // ones, can't reveal that it is the same file as "pic".
  ASSERT_EQ(::link((dir / "pic").c_str(), (dir / "hard.pic").c_str()), 0);
  // Files that are plainly not pictures, each longer than a record: images by
  // their signatures, and a dump of each generation.
  const std::string filler = as_string(file_bytes(picture));
  // The signature's 8 bytes with a picture after them, so that the length alone gives no reason to
  // refuse the file. The prefixes of 300, 8 and 7 bytes below are cut from this string.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + filler;
  const std::string gen1 = as_string(dump_of(picture, ConversionMode::kSynthesis, write_gen1_dump));
  const std::string gen2 = as_string(dump_of(picture, ConversionMode::kDirect, write_gen2_dump));
  write_file(dir / "drawing.png", png);
  write_file(dir / "photo.jpg", "\xFF\xD8\xFF\xE0" + filler);
  write_file(dir / "old.gif", "GIF87a" + filler);
  write_file(dir / "new.gif", "GIF89a" + filler);
  write_file(dir / "waves.syx", gen1);
  write_file(dir / "waves-x.syx", gen2);
  // Most drawings of the picture's size are shorter than a picture: the
  // signature is looked at before the length. Less than a signature is too short.
  write_file(dir / "small.png", png.substr(0, 300));
  write_file(dir / "signature.png", png.substr(0, 8));
  write_file(dir / "cut.png", png.substr(0, 7));
  // Six bytes are the whole GIF signature, so this is recognised as an image although nothing
  // follows it.
  write_file(dir / "small.gif", "GIF89a");
  constexpr const char* kPngLine = "infile is a PNG image, not a raw picture: convert it first";
  constexpr const char* kGen1Line =
      "infile is a first-generation dump, not a picture: name the picture first";
  constexpr const char* kGen2Line =
      "infile is a second-generation dump, not a picture: name the picture first";
  struct Case {
    std::vector<std::string> args;
    const char* line;
    std::string stdin_data = "";
  };
  // The cases also fix which check wins. "waves.syx" named twice reports the same file, not a
  // dump, so identity comes before content. Eight bytes of PNG report an image while seven are too
  // short, so the signature comes before the length. Both programs must recognise the dumps of
  // both generations.
  const Case cases[] = {
      {{"t", "pic", "pic"}, "outfile is infile"},
      {{"w", "pic", "./sub/../pic"}, "outfile is infile"},
      {{"t", "pic", dir / "pic"}, "outfile is infile"},
      {{"t", "pic", "link.pic"}, "outfile is infile"},
      {{"w", "link.pic", "pic"}, "outfile is infile"},
      {{"t", "pic", "hard.pic"}, "outfile is infile"},
      {{"t", "drawing.png", "pic"}, kPngLine},
      {{"w", "drawing.png", "out.syx"}, kPngLine},
      {{"t", "photo.jpg", "out.syx"},
       "infile is a JPEG image, not a raw picture: convert it first"},
      {{"t", "old.gif", "out.syx"}, "infile is a GIF image, not a raw picture: convert it first"},
      {{"w", "new.gif", "out.syx"}, "infile is a GIF image, not a raw picture: convert it first"},
      // The arguments swapped: the drawing would be overwritten by a dump of a dump.
      {{"w", "waves.syx", "pic"}, kGen1Line},
      {{"t", "waves-x.syx", "pic"}, kGen2Line},
      {{"w", "waves.syx", "waves.syx"}, "outfile is infile"},
      // From a pipe, where the length is unknown.
      {{"t", "/dev/stdin", "pic"}, kGen1Line, gen1},
      {{"w", "/dev/stdin", "pic"}, kGen2Line, gen2},
      {{"t", "/dev/stdin", "out.syx"}, kPngLine, png},
      {{"t", "small.png", "out.syx"}, kPngLine},
      {{"w", "signature.png", "pic"}, kPngLine},
      {{"t", "small.gif", "out.syx"}, "infile is a GIF image, not a raw picture: convert it first"},
      {{"t", "/dev/stdin", "out.syx"}, kPngLine, png.substr(0, 300)},
      {{"t", "cut.png", "out.syx"}, "infile to short"},
      {{"t", "/dev/stdin", "out.syx"}, "infile to short", png.substr(0, 7)},
      // A dump's header from a pipe that stops short is only too short.
      {{"t", "/dev/stdin", "out.syx"}, "infile to short", gen1.substr(0, 3000)},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      // Reads three arguments without a check, so each case in this table needs a mode, an input
      // and an output.
      SCOPED_TRACE(std::string(p.name) + " " + c.args[0] + " " + c.args[1] + " " + c.args[2]);
      // Taken anew before each run, so a difference points at this case. A newly created out.syx
      // shows up as an extra entry, and damage to "pic" as changed bytes.
      const auto before = folder_contents(dir.path());
      RunOptions options;
      options.stdin_data = c.stdin_data;
      const RunResult r = run(p, c.args, options);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, std::string(c.line) + "\r\n");
      EXPECT_EQ(r.err, "");
      // Comparing inside EXPECT_TRUE keeps the binary contents of both maps out of a failure
      // message.
      EXPECT_TRUE(folder_contents(dir.path()) == before);
    }
  }
}

TEST_F(EndToEnd, ReadsOnlyTheFirstRecordOfAnyReadableInput) {
  const WavePicture black = filled(0);
  // The picture's 3904 bytes and 6096 more, 10000 in all. The tail is not zero, so bytes taken
  // from it would be unlikely to go unnoticed.
  std::string longer = as_string(file_bytes(picture)) + std::string(10000 - 3904, '\x80');
  write_file(dir / "long", longer);
  // Read as nobody below, because root could open the file for writing despite mode 0444. The case
  // thus shows that the input is opened for reading alone.
  write_file(dir / "readonly", as_string(file_bytes(picture)));
  ::chmod((dir / "readonly").c_str(), 0444);
  // Pictures that only start like a dump: one of a record, and a dump of one
  // byte more than a dump, whose first record is the picture.
  WavePicture dumplike = picture;
  dumplike.bytes[0] = 0xF0;
  dumplike.bytes[1] = 0x3E;
  write_file(dir / "dumplike", as_string(file_bytes(dumplike)));
  const std::vector<std::uint8_t> dump = dump_of(picture, ConversionMode::kDirect, write_gen1_dump);
  WavePicture dump_start;
  // Needs a dump of at least kPictureBytes. This leading part is what a program must convert when
  // it takes the longer or unended dump as a picture.
  std::copy_n(dump.begin(), kPictureBytes, dump_start.bytes.begin());
  write_file(dir / "longer-than-a-dump", as_string(dump) + "x");
  // A dump's start and length without its F7 at the end.
  std::string unended = as_string(dump);
  // Changes just the last byte, which lies beyond the first record, so the expected picture is
  // still dump_start.
  unended.back() = 0x7F;
  write_file(dir / "unended-dump", unended);
  struct Case {
    const char* input;
    std::string stdin_data;
    // Refers to the pictures above, which live until the end of the test.
    const WavePicture& expected;
    bool as_nobody;
  };
  // /dev/zero has no end, so a program that read its whole input would not finish; one record of
  // zeros must give the dump of the black picture.
  const Case cases[] = {
      {"long", "", picture, false},
      {"readonly", "", picture, true},
      {"/dev/stdin", longer, picture, false},
      {"/dev/zero", "", black, false},
      {"dumplike", "", dumplike, false},
      {"longer-than-a-dump", "", dump_start, false},
      {"unended-dump", "", dump_start, false},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " " + c.input);
      RunOptions options;
      options.stdin_data = c.stdin_data;
      options.as_nobody = c.as_nobody;
      const RunResult r = run(p, {"t", c.input, "out.syx"}, options);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, kDirectLines);
      // The output is removed after the comparison, so a later case can't pass on the bytes of an
      // earlier one.
      EXPECT_TRUE(same_bytes(read_file(dir / "out.syx"),
                             as_string(dump_of(c.expected, ConversionMode::kDirect, p.writer))));
      ::unlink((dir / "out.syx").c_str());
    }
  }
}

TEST_F(EndToEnd, NamesWithBlanksAndNonAsciiBytesAreUsedAsGiven) {
  // The byte FF can't occur in UTF-8, so this name is not valid text in that encoding. A program
  // that decoded or converted its arguments would fail to find the file.
  const std::string input = "my picture \xC3\xA9\xFF.pic";
  const std::string output = "the dump \xE2\x99\xAB.syx";
  write_file(dir / input, as_string(file_bytes(picture)));
  for (const Program& p : kPrograms) {
    const RunResult r = run(p, {"t", input, output});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bytes(read_file(dir / output),
                           as_string(dump_of(picture, ConversionMode::kDirect, p.writer))));
  }
}

TEST_F(EndToEnd, FileSystemFaultsEndWithTheRuntimeErrorLine) {
  ::mkdir((dir / "locked").c_str(), 0555);
  ::mkdir((dir / "folder").c_str(), 0755);
  struct Case {
    const char* what;
    std::string output;
    RunOptions options;
    const char* line;
    int status;
    // With kNotAFile neither branch below applies, and the output is not examined.
    long kept;  // bytes of the dump left in the output, or kAbsent, or kNotAFile
  };
  constexpr long kAbsent = -1, kNotAFile = -2;
  RunOptions limit;
  // Smaller than the dump but larger than the picture: the first 4096 bytes are written and stay
  // in the output, and the rest fails.
  limit.file_size_limit = 4096;
  RunOptions nobody;
  nobody.as_nobody = true;
  // The number in each message is also the exit status, so 003 ends with 3. Failing to open the
  // output gives one address in the message, and failing to write it another.
  const Case cases[] = {
      {"missing folder", "missing/out.syx", {}, "Runtime error 003 at 0002:0015.", 3, kAbsent},
      {"no write access", "locked/out.syx", nobody, "Runtime error 005 at 0002:0015.", 5, kAbsent},
      {"output is a folder", "folder", {}, "Runtime error 005 at 0002:0015.", 5, kNotAFile},
      {"full disk", "/dev/full", {}, "Runtime error 101 at 0002:0038.", 101, kNotAFile},
      {"size limit", "out.syx", limit, "Runtime error 101 at 0002:0038.", 101, 4096},
  };
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + ": " + c.what);
      // Synthesis mode prints the most progress lines, and all of them except "done ..." must come
      // before the error line.
      const RunResult r = run(p, {"w", "pic", c.output}, c.options);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.out,
                lines({"reading ...", "coverting ...", "scaling ...", "writing ...", c.line}));
      const std::string path = dir / c.output;
      if (c.kept == kAbsent) {
        EXPECT_FALSE(file_exists(path));
      } else if (c.kept >= 0) {
        // A failed write leaves a plain prefix of the correct dump, so the kept bytes are compared
        // with its beginning.
        const std::string dump = as_string(dump_of(picture, ConversionMode::kSynthesis, p.writer));
        EXPECT_TRUE(same_bytes(read_file(path), dump.substr(0, static_cast<std::size_t>(c.kept))));
        ::unlink(path.c_str());
      }
    }
  }
}

TEST_F(EndToEnd, BrokenStandardOutputStillEndsWithTheErrorNumber) {
  struct Case {
    Stdout mode;
    const char* line;
    int status;
  };
  // A pipe without a reader fails the write with EPIPE ("any other error
  // while writing"), and must not end the run by SIGPIPE (status 141).
  const Case cases[] = {{Stdout::kClosed, "Runtime error 103 at 0003:0021.\r\n", 103},
                        {Stdout::kDevFull, "Runtime error 101 at 0003:0021.\r\n", 101},
                        {Stdout::kNoReader, "Runtime error 101 at 0003:0021.\r\n", 101}};
  for (const Program& p : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.name) + " " + std::to_string(static_cast<int>(c.mode)));
      RunOptions options;
      options.stdout_mode = c.mode;
      const RunResult r = run(p, {"t", "pic", "out.syx"}, options);
      EXPECT_EQ(r.status, c.status);
      // With standard output unusable the report has to arrive on standard error, which the
      // successful and refused runs above leave empty.
      EXPECT_EQ(r.err, c.line);
      // The first progress message already fails, before the output is created.
      EXPECT_FALSE(file_exists(dir / "out.syx"));
    }
  }
}

}  // namespace
}  // namespace kolvane::testing
