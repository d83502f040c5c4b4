// kolview import --as sound run as a user runs it, on recordings this test
// synthesizes with a known pitch and known harmonics: each wave's harmonics
// measured as the instrument plays them (the picture through kolvane or
// kolvanex and kolview export) against the recording's at that wave's
// moment, the pitch the line reports, and the faults, each refused in one
// line with no file left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/file_bytes.h"
#include "tests/kolview_test.h"
#include "tests/recordings.h"

namespace kolvane::testing {
namespace {

// Checks sound import from end to end: synthesized voices are written as WAV files, imported to a
// picture, turned into a dump by kolvane and exported again as a wavetable, whose spectra are
// compared with the voice's own harmonics at the same moments. A second test feeds in unusable
// recordings and options and checks the message, the exit status and that no picture appears. A
// third runs the commands found in the README and compares what they print with the text there.
// The steps of a test share the fixture's folder, so a later command reads what an earlier one
// wrote.
class RecordingTest : public KolviewTest {
 protected:
  // Harmonics 1..63 of each of the 61 frames of the float32 .wt file `name`.
  std::vector<Spectrum> exported_spectra(const std::string& name) {
    const std::string wt = read_file(dir / name);
    constexpr int kFrame = 2048;
    std::vector<Spectrum> spectra;
    // The layout is a 12-byte header and then 61 frames of 2048 four-byte floats, 499724 bytes in
    // all. With any other size the result is empty, which the caller must check before it indexes
    // the frames.
    if (wt.size() != 12 + 61 * kFrame * 4) return spectra;
    for (int j = 0; j < 61; ++j) {
      std::vector<double> frame(kFrame);
      for (int m = 0; m < kFrame; ++m) {
        float f = 0;
        // The bytes of a string need not be aligned for a float, so each sample is copied out
        // rather than read through a cast pointer.
        std::memcpy(&f, wt.data() + 12 + (static_cast<std::size_t>(j) * kFrame + m) * 4, 4);
        frame[static_cast<std::size_t>(m)] = f;
      }
      spectra.push_back(period_spectrum(frame));
    }
    return spectra;
  }
};

// The numbers after "pitch " in a report line: one, or "from A to B".
std::vector<double> reported_pitch(const std::string& line) {
  std::vector<double> hz;
  std::size_t at = line.find(", pitch ");
  if (at == std::string::npos) return hz;
  // Steps over the 8 characters of ", pitch ", and then over "from " when the pitch moves. strtod
  // stops by itself at the first character that is not part of the number.
  at += 8;
  if (line.compare(at, 5, "from ") == 0) at += 5;
  hz.push_back(std::strtod(line.c_str() + at, nullptr));
  const std::size_t to = line.find(" to ", at);
  // A later part of the line, such as "61 cycles from 0.00 to 2.00 s", also holds " to ", so it
  // counts as a second pitch only when it comes before the unit.
  if (to != std::string::npos && to < line.find(" Hz", at)) {
    hz.push_back(std::strtod(line.c_str() + to + 4, nullptr));
  }
  return hz;
}

// The distance between two pitches without its sign, at 1200 cents to the octave. The limit of 5
// used below is about 0.64 Hz at 220 Hz.
double cents(double a, double b) { return std::abs(1200 * std::log2(a / b)); }

TEST_F(RecordingTest, WavesPlayTheRecordingsHarmonicsInEveryEncodingAndRate) {
  // Swings half a semitone either side of 330 Hz, 5.5 times a second, so between about 320.6 and
  // 339.7 Hz.
  const auto vibrato = [](double t) {
    return 330 * std::pow(2, 0.5 / 12 * std::sin(2 * std::numbers::pi * 5.5 * t));
  };
  struct Case {
    const char* name;
    Voice voice;
    // `format` is the WAV format tag: 1 for integer PCM, 3 for floating point.
    int channels, format, bits;
    double error_t, error_w;  // the goals: largest difference over the largest harmonic
    // An empty note marks a moving pitch, for which the report must give a range instead of a note
    // name. "C4 +" stops before the number, so that case leaves the count of cents open.
    const char* note;         // for a steady pitch
  } const cases[] = {
      {"steady.wav",
       {44100, 2, [](double) { return 44100 / 200.45; }, morphing_spectrum(2, 11)},
       1,
       1,
       16,
       0.01,
       0.03,
       "A3 +0 cents"},
      {"glide.wav",
       {48000, 3, [](double t) { return 110 * std::pow(4, t / 3); }, morphing_spectrum(3, 12)},
       2,
       3,
       32,
       0.025,
       0.03,
       ""},
      {"vibrato.wav", {96000, 1.5, vibrato, morphing_spectrum(1.5, 13)}, 1, 1, 24, 0.025, 0.03, ""},
      {"noisy.wav",
       {22050, 2, [](double) { return 22050 / 100.3; }, morphing_spectrum(2, 14), 0.0316},
       1,
       1,
       16,
       0.04,
       0.04,
       "A3 +0 cents"},
      {"eight.wav",
       {32000, 1, [](double) { return 261.63; }, morphing_spectrum(1, 15)},
       1,
       1,
       8,
       0.015,
       0.03,
       "C4 +"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir / c.name, wav_of(sound_of(c.voice), c.voice.rate, c.channels, c.format, c.bits));
    // Both modes import the same file, and out.pic, out.syx and out.wt are written anew on each
    // pass. Each step's status is asserted, so a failed step cannot leave the previous pass's file
    // to be measured.
    for (const char* mode : {"t", "w"}) {
      SCOPED_TRACE(mode);
      const RunResult r = kolview({"import", "--as", "sound", "--mode", mode, c.name, "out.pic"});
      ASSERT_EQ(r.status, 0) << r.err;
      char part[160];
      (void)std::snprintf(part, sizeof part, "%s: %.2f s read%s, pitch ", c.name, c.voice.seconds,
                          c.channels == 2 ? " (channel 1 of 2)" : "");
      EXPECT_EQ(r.out.rfind(part, 0), 0U) << r.out;
      const bool moving = c.note[0] == '\0';
      EXPECT_NE(r.out.find(moving ? ", pitch from " : std::string(" Hz (") + c.note),
                std::string::npos)
          << r.out;
      (void)std::snprintf(part, sizeof part, "%s, 61 cycles from 0.00 to %.2f s, energy kept 9",
                          moving ? " Hz" : " cents)", c.voice.seconds);
      // The expected text breaks off after the first digit of the percentage: a figure of
      // ninety-odd passes, while 100.0% or anything below 90% does not.
      EXPECT_NE(r.out.find(part), std::string::npos) << r.out;
      const std::vector<double> hz = reported_pitch(r.out);
      EXPECT_EQ(hz.size(), c.note[0] == '\0' ? 2U : 1U);
      // Wave j stands for the middle of the j-th of 61 equal parts, so the reported range runs
      // from the centre of the first part to that of the last, not from end to end. For the 3 s
      // glide these are 0.025 s and 2.975 s, about 111.3 and 435.0 Hz rather than 110 and 440.
      const double first = c.voice.pitch(0.5 / 61 * c.voice.seconds);
      ASSERT_FALSE(hz.empty()) << r.out;
      EXPECT_LT(cents(hz.front(), hz.size() == 1 ? c.voice.pitch(c.voice.seconds / 2) : first), 5);
      if (hz.size() == 2) {
        EXPECT_LT(cents(hz.back(), c.voice.pitch(60.5 / 61 * c.voice.seconds)), 5);
      }

      ASSERT_EQ(run(KOLVANE_PATH, {mode, "out.pic", "out.syx"}).status, 0);
      ASSERT_EQ(kolview({"export", "out.syx", "out.wt"}).status, 0);
      const std::vector<Spectrum> played = exported_spectra("out.wt");
      ASSERT_EQ(played.size(), 61U);
      std::vector<Spectrum> truth(61);
      for (int j = 0; j < 61; ++j) {
        // The true harmonics are taken at the same part centres as the pitch. Over 2 s, wave 0 is
        // compared at 0.016 s and wave 60 at 1.984 s.
        const double t = (j + 0.5) * c.voice.seconds / 61;
        for (int h = 1; h <= 63; ++h) truth[j][h] = true_amplitude(c.voice, h, t);
      }
      EXPECT_LT(spectra_error(played, truth), mode[0] == 't' ? c.error_t : c.error_w);
    }
  }
#ifdef KOLVIEW_HAS_SNDFILE
  // The same recording as FLAC, read through libsndfile, makes the same table.
  if (run("/bin/sh", {"-c", "sox steady.wav steady.flac"}).status == 0) {
    // steady.wav is still in the folder from the loop above. It is imported again without --mode
    // so that both pictures come from the same default settings; out.pic holds another recording
    // by now.
    ASSERT_EQ(kolview({"import", "--as", "sound", "steady.wav", "wav.pic"}).status, 0);
    const RunResult flac = kolview({"import", "--as", "sound", "steady.flac", "flac.pic"});
    ASSERT_EQ(flac.status, 0) << flac.err;
    EXPECT_EQ(flac.out.rfind("steady.flac: 2.00 s read, pitch 220.0 Hz (A3 +0 cents)", 0), 0U);
    EXPECT_TRUE(same_bytes(read_file(dir / "flac.pic"), read_file(dir / "wav.pic")));
  }
#endif
}

TEST_F(RecordingTest, FaultsAreOneLineWithNothingWritten) {
  const Voice voice{44100, 1, [](double) { return 220.0; }, morphing_spectrum(1, 16)};
  write_file(dir / "voice.wav", wav_of(sound_of(voice), 44100, 1, 1, 16));
  std::vector<double> hiss =
      sound_of({44100, 1, [](double) { return 220.0; }, [](int, double) { return 0.0; }, 0});
  // sound_of only supplies a buffer of the right length here, since the loop overwrites every
  // sample with noise. The fixed seed repeats the same noise on each run.
  std::mt19937 rng(5);
  std::normal_distribution<double> white(0, 0.2);
  for (double& x : hiss) x = white(rng);
  write_file(dir / "hiss.wav", wav_of(hiss, 44100, 1, 1, 16));
  write_file(dir / "silence.wav", wav_of(std::vector<double>(44100, 0.0), 44100, 1, 1, 16));
  // Sound from 0.5 s on: the first half is silence.
  std::vector<double> late(44100, 0.0);
  const std::vector<double> tone =
      sound_of({44100, 0.5, [](double) { return 220.0; }, morphing_spectrum(0.5, 17)});
  // The tone must be no longer than the 22050 samples left in `late`: 0.5 s at 44100 samples a
  // second fills them exactly.
  std::copy(tone.begin(), tone.end(), late.begin() + 22050);
  write_file(dir / "late.wav", wav_of(late, 44100, 1, 1, 16));
  // A complete table, one wave of four float samples in 16 bytes, so that it is refused for being
  // a wavetable and not for being cut short.
  write_file(dir / "table.wt",
             std::string("vawt") + le(4, 4) + le(1, 2) + le(0, 2) + std::string(16, '\0'));
  // Past the samples a recording may hold: 8-bit samples, mono.
  write_file(dir / "long.wav", wav_of(std::vector<double>(33 << 20, 0.0), 8000, 1, 1, 8));

  struct Case {
    std::vector<std::string> args;
    // 1 goes with a line that begins with the recording's name, 2 with a line about an option that
    // names no file.
    int status;
    std::string line;  // the first line on standard error
  } const cases[] = {
      {{"hiss.wav"}, 1, "hiss.wav: no steady pitch at 0.01 s: give it with --pitch HZ"},
      {{"silence.wav"}, 1, "silence.wav: no steady pitch at 0.01 s: give it with --pitch HZ"},
      {{"late.wav"}, 1, "late.wav: no steady pitch at 0.01 s: give it with --pitch HZ"},
      {{"--from", "1.5", "voice.wav"},
       1,
       "voice.wav: --from 1.50 s is not in the recording (0.00 to 1.00 s)"},
      {{"--to", "1.2", "voice.wav"},
       1,
       "voice.wav: --to 1.20 s is past the end of the recording (1.00 s)"},
      {{"--from", "0.6", "--to", "0.4", "voice.wav"},
       1,
       "voice.wav: --from 0.60 s must come before --to 0.40 s"},
      {{"--from", "-0.1", "voice.wav"},
       1,
       "voice.wav: --from -0.10 s is not in the recording (0.00 to 1.00 s)"},
      {{"--pitch", "19.9", "voice.wav"}, 2, "--pitch must be a number of Hz from 20 to 5000"},
      {{"--pitch", "5001", "voice.wav"}, 2, "--pitch must be a number of Hz from 20 to 5000"},
      {{"--pitch", "220Hz", "voice.wav"}, 2, "--pitch must be a number of Hz from 20 to 5000"},
      {{"--from", "one", "voice.wav"}, 2, "--from must be a time in seconds"},
      {{"--frame-size", "256", "voice.wav"},
       2,
       "--frame-size is for --as table: a recording's waves are cut at its pitch, in sine phase"},
      {{"--phase", "half", "voice.wav"},
       2,
       "--phase half is for --as table: a recording's waves are cut at its pitch, in sine phase"},
      {{"--mode", "w", "--level", "keep", "voice.wav"},
       2,
       "--level is for mode t; mode w always scales the largest amplitude to 255"},
      {{"table.wt"},
       1,
       "table.wt: a .wt wavetable, not a recording: --as sound reads WAV, FLAC, AIFF and Ogg "
       "sounds"},
      {{"long.wav"}, 1, "long.wav: not a recording: "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"import", "--as", "sound"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("out.pic");
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const RunResult r = kolview(args);
    EXPECT_EQ(r.status, c.status);
    // Only the start of the first line is compared, so an expected line may stop early, as the one
    // for long.wav does before the reason. The whole error text is shown if it differs.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')).rfind("kolview: " + c.line, 0), 0U) << r.err;
    // No run in this loop may create out.pic, and nothing removes it in between, so one wrongly
    // written picture would make the later cases fail too.
    EXPECT_FALSE(file_exists(dir / "out.pic"));
  }
  // The options of recordings are refused for tables, and --as takes two words.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "--pitch", "100", "voice.wav", "out.pic"},
        {"import", "--as", "noise", "voice.wav", "out.pic"}}) {
    const RunResult r = kolview(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(
        r.err.find(args[1] == "--as" ? "--as must be table or sound" : "--pitch is for --as sound"),
        std::string::npos)
        << r.err;
  }
  // A silent part with its pitch given is the silent table.
  const RunResult given =
      kolview({"import", "--as", "sound", "--pitch", "100", "silence.wav", "out.pic"});
  // The same file was refused above because no pitch could be found in it; with --pitch there is
  // nothing to find, and silence becomes a valid result.
  EXPECT_EQ(given.status, 0);
  EXPECT_EQ(given.out,
            "silence.wav: 1.00 s read, pitch 100.0 Hz given, 61 cycles from 0.00 to 1.00 s, energy "
            "kept 100.0%, a silent table\n");
  // The picture is 61 x 64 = 3904 bytes, and each of them must be 0x7f.
  EXPECT_EQ(read_file(dir / "out.pic"), std::string(61 * 64, '\x7f'));
}

// The README's worked example: each `kolview import --as sound` command of
// it, run on examples/voice.wav, prints the line the README shows; the script
// that made the recording makes it again, byte for byte.
TEST_F(RecordingTest, TheReadmesExamplePrintsWhatItShows) {
  const std::string source = KOLVANE_SOURCE_DIR;
  const std::string readme = read_file(source + "/README.md");
  const std::size_t section = readme.find("## From a recording to a table");
  ASSERT_NE(section, std::string::npos);
  const std::size_t commands = readme.find("```sh\n", section);
  // The inner search finds the fence that closes the commands, and 4 steps past it; the next bare
  // fence opens the block of printed lines. The opening "```sh" cannot match, because a newline
  // must follow the backquotes directly.
  const std::size_t lines = readme.find("```\n", readme.find("```\n", commands + 6) + 4);
  ASSERT_NE(lines, std::string::npos);
  std::vector<std::vector<std::string>> runs;
  std::size_t at = commands;
  const std::size_t commands_end = readme.find("```\n", commands + 6);
  // When no command is left, find returns npos, the largest value of its type, so this one
  // comparison ends the loop both there and at a match beyond the block.
  while ((at = readme.find("kolview import --as sound", at)) < commands_end) {
    const std::size_t end = readme.find('\n', at);
    std::vector<std::string> words;
    std::size_t w = at + 8;  // after "kolview "
    while (w < end) {
      // Words are split at single spaces, with no shell quoting or line continuation, so the
      // README's commands must stay that plain. The last word has no space before the line's end,
      // and min cuts it off there.
      const std::size_t space = std::min(readme.find(' ', w), end);
      words.push_back(readme.substr(w, space - w));
      w = space + 1;
    }
    runs.push_back(words);
    at = end;
  }
  // Without a fixed count, commands that the search no longer matched would drop out and leave
  // less to compare.
  ASSERT_EQ(runs.size(), 3U);
  std::filesystem::create_directory(dir / "examples");
  // The commands name the recording as examples/voice.wav and run in the test's folder, so a copy
  // must lie at the same relative path.
  write_file(dir / "examples/voice.wav", read_file(source + "/examples/voice.wav"));
  std::string printed;
  for (const std::vector<std::string>& words : runs) {
    const RunResult r = kolview(words);
    ASSERT_EQ(r.status, 0) << r.err;
    printed += r.out;
  }
  // The outputs are joined in the order of the commands and must stand at the start of the block
  // with nothing between them. README text after that length is not compared.
  EXPECT_EQ(readme.substr(lines + 4, printed.size()), printed);

  // The skip ends the test here, so it comes after the README's lines have been checked, which
  // needs no sox.
  if (run("/bin/sh", {"-c", "command -v sox"}).status != 0) {
    GTEST_SKIP() << "sox is not installed (Debian: sox)";
  }
  ASSERT_EQ(run("/bin/sh", {source + "/examples/make_voice.sh", "made.wav"}).status, 0);
  EXPECT_TRUE(same_bytes(read_file(dir / "made.wav"), read_file(source + "/examples/voice.wav")));
}

}  // namespace
}  // namespace kolvane::testing
