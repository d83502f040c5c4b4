// kolview run as a user runs it: round trips through its picture, damaged
// dumps rejected at the right byte, the PNG and WAV read back, and outputs
// that are complete or absent.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dump_reader.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "tables/sound.h"
#include "tables/wav_file.h"
#include "tests/kolview_test.h"
#include "tests/measured_spectrum.h"
#include "tests/pictures.h"
#include "tests/run_program.h"

#ifdef KOLVIEW_HAS_SNDFILE
#include <sndfile.h>
#endif

namespace kolvane::testing {
namespace {

TEST_F(KolviewTest, PictureConvertsBackToTheSameDump) {
  const WavePicture pictures[] = {random_picture(21), sparse_spectra(22), filled(0)};
  for (const char* program : {KOLVANE_PATH, KOLVANEX_PATH}) {
    for (const char* mode : {"t", "w"}) {
      for (const WavePicture& picture : pictures) {
        SCOPED_TRACE(std::string(program) + " " + mode);
        make_dump(picture, program, mode, "dump.syx");
        const RunResult r = kolview({"picture", "dump.syx", "back.pic"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(run(program, {"t", "back.pic", "again.syx"}).status, 0);
        EXPECT_TRUE(same_bytes(read_file(dir / "again.syx"), read_file(dir / "dump.syx")));
        if (std::string(mode) == "t") {
          EXPECT_TRUE(same_bytes(read_file(dir / "back.pic"), as_string(file_bytes(picture))));
        }
      }
    }
  }
}

TEST_F(KolviewTest, CheckReportsAValidDumpAndRejectsDamageAtItsOffset) {
  make_dump(random_picture(23), KOLVANE_PATH, "w", "first.syx");
  make_dump(random_picture(24), KOLVANEX_PATH, "t", "second.syx");
  const RunResult first = kolview({"check", "first.syx"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out.substr(0, first.out.find('\n')),
            "first.syx: first-generation dump, 1 message, 10887 bytes");
  EXPECT_NE(first.out.find("checksum: "), std::string::npos);
  const RunResult second = kolview({"check", "second.syx"});
  EXPECT_EQ(second.status, 0);
  EXPECT_NE(second.out.find("second-generation dump, 62 messages, 8622 bytes"), std::string::npos);
  EXPECT_NE(second.out.find("  60    1060"), std::string::npos);

  struct Case {
    const char* what;
    const char* source;
    long at;  // byte changed, or -1 to cut the file to `value` bytes, or -2 to append
    int value;
    std::size_t offset;
  };
  const Case cases[] = {
      {"truncated", "first.syx", -1, 9000, 9000},
      {"a byte of 10h in the data", "second.syx", 300, 0x10, 300},
      {"wrong checksum", "first.syx", 10885, 0x7F, 10885},
      {"missing F7h", "second.syx", 8621, 0x00, 8621},
      {"wrong manufacturer", "first.syx", 1, 0x43, 1},
      {"an extra byte", "first.syx", -2, 0xF7, 10887},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = read_file(dir / c.source);
    if (c.at == -1) {
      bytes.resize(static_cast<std::size_t>(c.value));
    } else if (c.at == -2) {
      bytes.push_back(static_cast<char>(c.value));
    } else {
      bytes[static_cast<std::size_t>(c.at)] = static_cast<char>(c.value);
    }
    write_file(dir / "damaged.syx", bytes);
    const RunResult r = kolview({"check", "damaged.syx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find("kolview: damaged.syx: not a valid dump: at byte " +
                         std::to_string(c.offset) + " expected "),
              0u)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  }
}

// Two hand-built dumps (tests/fixtures/check_*_generation.syx) and their
// reports, written out from how the dumps were built. Wave j has its lowest
// and highest sample at known places (samples 0 and 63 included) over a flat
// 128. The first generation's tables: 0 the waves in reverse, 1 in order from
// 500, 2 and 3 in order but for the last entry or entry 1, 4 all one value
// with 0001h 0002h 8000h after, the rest zero. The second
// generation's table runs 1060 down to 1000 and its wave messages carry their
// own numbers, 2000 + 3j.
TEST_F(KolviewTest, CheckReportsTablesChecksumAndWavesAsCommitted) {
  for (const char* fixture : {"check_first_generation", "check_second_generation"}) {
    SCOPED_TRACE(fixture);
    const std::string source = std::string(KOLVANE_SOURCE_DIR "/tests/fixtures/") + fixture;
    const std::string want = read_file(source + ".txt");
    ASSERT_FALSE(want.empty());
    write_file(dir / (std::string(fixture) + ".syx"), read_file(source + ".syx"));
    const RunResult r = kolview({"check", std::string(fixture) + ".syx"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, want);
    // A report that cannot be written is a failure.
    RunOptions full;
    full.stdout_mode = RunOptions::Stdout::kDevFull;
    const RunResult lost = kolview({"check", std::string(fixture) + ".syx"}, full);
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.err, "kolview: cannot write the report\n");
  }
}

// The plot's layout as its users see it, written out here rather than taken
// from the plotting code: cells of 144 x 96 pixels, eight to a row, inside a
// 12-pixel margin; in a cell, the trace starts 8 pixels in and 14 down, two
// pixel columns a sample, 72 rows from value 255 at the top to 0 at the bottom,
// two pixels thick, joined to the next sample by a vertical run.
constexpr int kMargin = 12, kCellWide = 144, kCellHigh = 96, kTraceX = 8, kTraceY = 14;
constexpr int kTraceRows = 72;
int row_of_value(int cell_top, int value) {
  return cell_top + kTraceY + (255 - value) * (kTraceRows - 1) / 255;
}

TEST_F(KolviewTest, PlotDrawsEveryWaveWhereTheLayoutPutsIt) {
  // Wave 0 a ramp from 0 up to 252, wave 1 a single spike to 255 at sample 20
  // over 0, every other wave flat at its own height: an upside-down, mirrored,
  // shifted or misplaced trace lands on other pixels.
  std::array<std::array<int, kSamplesPerWave>, kWaveCount> waves{};
  for (int i = 0; i < kSamplesPerWave; ++i) waves[0][i] = 4 * i;
  waves[1][20] = 255;
  for (int j = 2; j < kWaveCount; ++j) waves[j].fill(4 * j);
  WavePicture picture;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int i = 0; i < kSamplesPerWave; ++i) {
      picture.bytes[static_cast<std::size_t>((63 - i) * kWaveCount + j)] =
          static_cast<std::uint8_t>(255 - waves[j][i]);
    }
  }
  make_dump(picture, KOLVANEX_PATH, "t", "dump.syx");
  ASSERT_EQ(kolview({"plot", "dump.syx", "waves.png"}).status, 0);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "waves.png").c_str()));
  EXPECT_EQ(image.format, PNG_FORMAT_RGB);
  ASSERT_EQ(image.width, 2u * kMargin + 8 * kCellWide);
  ASSERT_EQ(image.height, 2u * kMargin + 8 * kCellHigh);
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  using Rgb = std::array<std::uint8_t, 3>;
  const auto at = [&](int x, int y) {
    const std::size_t p = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return Rgb{rgb[p], rgb[p + 1], rgb[p + 2]};
  };
  std::array<Rgb, kWaveCount> colours{};
  for (int j = 0; j < kWaveCount; ++j) {
    const int left = kMargin + j % 8 * kCellWide + kTraceX;
    const int top = kMargin + j / 8 * kCellHigh;
    const auto& wave = waves[j];
    // The wave's colour is the one at its first sample; every pixel of the
    // cell's trace columns has it exactly where the trace runs.
    colours[j] = at(left, row_of_value(top, wave[0]));
    int wrong = 0;
    for (int x = -2; x < 2 * kSamplesPerWave; ++x) {
      const int i = std::max(x, 0) / 2;
      const int a = row_of_value(top, wave[i]);
      const int b = row_of_value(top, wave[std::min(i + 1, kSamplesPerWave - 1)]);
      for (int y = top + 3; y < top + kCellHigh - 3; ++y) {
        const bool trace = x >= 0 && y >= std::min(a, b) && y <= std::max(a, b) + 1;
        wrong += (at(left + x, y) == colours[j]) != trace;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels of wave " << j << " off its trace";
  }
  // Blue for the first wave, red for the last, as the colours run.
  EXPECT_GT(colours[0][2], colours[0][0]);
  EXPECT_GT(colours[60][0], colours[60][2]);
  // The cells after the last wave stay blank.
  int marked = 0;
  for (int x = kMargin + 5 * kCellWide; x < kMargin + 8 * kCellWide; ++x) {
    marked += at(x, kMargin + 7 * kCellHigh + kCellHigh / 2) != Rgb{255, 255, 255};
  }
  EXPECT_EQ(marked, 0);
}

TEST_F(KolviewTest, ListenWritesTheTableAsSound) {
  make_dump(sparse_spectra(25), KOLVANEX_PATH, "w", "dump.syx");
  const RunResult r = kolview({"listen", "dump.syx", "table.wav"});
  ASSERT_EQ(r.status, 0) << r.err;
  const int frames = kWaveCount * view::kPeriodsPerWave * kPeriodSamples;
  std::vector<float> period(kPeriodSamples);
#ifdef KOLVIEW_HAS_SNDFILE
  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "table.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.frames, frames);
  EXPECT_EQ(sf_read_float(file, period.data(), kPeriodSamples), kPeriodSamples);
  sf_close(file);
#else
  // Without libsndfile, kolview's own reader: 32-bit float, mono, 44100 Hz.
  const std::string wav = read_file(dir / "table.wav");
  const view::WavSamples sound =
      view::decode_wav({reinterpret_cast<const std::uint8_t*>(wav.data()), wav.size()}, 1 << 20);
  ASSERT_TRUE(sound.ok) << sound.fault;
  EXPECT_EQ(sound.chunks.format, 3);
  EXPECT_EQ(sound.chunks.bits, 32);
  EXPECT_EQ(sound.chunks.channels, 1);
  EXPECT_EQ(sound.chunks.sample_rate, 44100);
  ASSERT_EQ(sound.samples.size(), static_cast<std::size_t>(frames));
  std::copy_n(sound.samples.begin(), kPeriodSamples, period.begin());
#endif
  const std::string dump = read_file(dir / "dump.syx");
  const DumpReading reading =
      read_dump({reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size()});
  ASSERT_TRUE(reading.valid);
  const std::vector<float> want = view::period_of(reading.contents.samples, 0);
  for (int i = 0; i < kPeriodSamples; ++i) EXPECT_NEAR(period[i], want[i], 1.0 / 16384) << i;
}

// A saw table heard at note 100 (2637 Hz): band-limited, by default or
// asked for, nothing but the note's harmonics above -60 dB up to 18 kHz; as
// the instrument stores it, the aliases of its period. The WAV holds the
// first wave for 4480 samples.
TEST_F(KolviewTest, ListenPlaysANoteBandLimitedOrAsStored) {
  WaveSamples saw;
  for (auto& wave : saw.wave) {
    for (int i = 0; i < kSamplesPerWave; ++i) wave[i] = static_cast<std::uint8_t>(128 + 2 * i);
  }
  make_dump(picture_of(saw), KOLVANEX_PATH, "t", "saw.syx");
  const double f = 440 * std::exp2((100.0 - 69) / 12) / 44100;
  const struct {
    std::vector<std::string> options;
    bool clean;
  } cases[] = {{{"--note", "100"}, true},
               {{"--band-limit=on", "--note=100"}, true},
               {{"--band-limit", "off", "--note", "100"}, false}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"listen"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"saw.syx", "note.wav"});
    const RunResult r = kolview(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string wav = read_file(dir / "note.wav");
    const view::WavSamples sound =
        view::decode_wav({reinterpret_cast<const std::uint8_t*>(wav.data()), wav.size()}, 1 << 20);
    ASSERT_TRUE(sound.ok) << sound.fault;
    const std::span<const float> first(sound.samples.data(), 4480);
    const double spur = decibels(strongest_spur(first, f, 20.0 / 44100, 18000.0 / 44100).amplitude,
                                 amplitude_at(first, f));
    if (c.clean) {
      EXPECT_LT(spur, -60) << args[1];
    } else {
      EXPECT_GT(spur, -40) << args[1];
    }
  }
}

// Every new output file, the converters' and kolview's (a temporary file
// renamed into place), gets the mode of any new file: 0666 less the umask.
TEST_F(KolviewTest, OutputsGetTheModeOfANewFile) {
  make_dump(random_picture(27), KOLVANE_PATH, "t", "dump.syx");
  struct Command {
    const char* program;
    std::vector<std::string> args;  // the output is the last
  };
  std::vector<Command> commands = {{KOLVANE_PATH, {"t", "source.pic", "out.syx"}},
                                   {KOLVANEX_PATH, {"w", "source.pic", "out.syx"}},
                                   {KOLVIEW_PATH, {"picture", "dump.syx", "out.pic"}},
                                   {KOLVIEW_PATH, {"plot", "dump.syx", "out.png"}},
                                   {KOLVIEW_PATH, {"listen", "dump.syx", "out.wav"}},
                                   {KOLVIEW_PATH, {"export", "dump.syx", "out.wt"}},
                                   {KOLVIEW_PATH, {"import", "drawing.png", "out.pic"}}};
  ASSERT_EQ(kolview({"plot", "dump.syx", "drawing.png"}).status, 0);
  for (const int mask : {002, 022, 077}) {
    RunOptions options;
    options.umask = mask;
    for (const Command& c : commands) {
      const std::string& output = c.args.back();
      SCOPED_TRACE(std::string(c.program) + " " + c.args[0] + " under umask " +
                   std::to_string(mask));
      ASSERT_EQ(run(c.program, c.args, options).status, 0);
      struct stat info {};
      ASSERT_EQ(::stat((dir / output).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0666u & ~static_cast<unsigned>(mask));
      ::unlink((dir / output).c_str());
    }
  }
}

TEST_F(KolviewTest, UsageAndFileErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"check"}, {"plot", "a"}, {"draw", "a", "b"}, {"check", "a", "b"}}) {
    const RunResult r = kolview(args);
    EXPECT_EQ(r.status, 2);
    for (const char* command : {"check", "picture", "plot", "listen"}) {
      EXPECT_NE(r.err.find(std::string("kolview ") + command), std::string::npos);
    }
  }
  const RunResult version = kolview({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kolview " KOLVANE_VERSION "\n");
  // What cannot be printed is a failure, not a success with nothing shown.
  RunOptions full;
  full.stdout_mode = RunOptions::Stdout::kDevFull;
  for (const char* what : {"--version", "--help"}) {
    const RunResult lost = kolview({what}, full);
    EXPECT_EQ(lost.status, 1) << what;
    EXPECT_NE(lost.err.find("kolview: cannot write the"), std::string::npos) << what;
  }

  const RunResult missing = kolview({"check", "missing.syx"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "kolview: cannot read missing.syx: No such file or directory\n");
  ::mkdir((dir / "folder").c_str(), 0755);
  EXPECT_EQ(kolview({"check", "folder"}).err, "kolview: cannot read folder: Is a directory\n");
}

TEST_F(KolviewTest, AFailedWriteLeavesNoFileBehind) {
  make_dump(random_picture(26), KOLVANE_PATH, "t", "dump.syx");
  const RunResult no_folder = kolview({"plot", "dump.syx", "missing/waves.png"});
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_EQ(no_folder.err, "kolview: cannot write missing/waves.png: No such file or directory\n");
  RunOptions limit;
  limit.file_size_limit = 1000;
  for (const char* command : {"picture", "plot", "listen"}) {
    SCOPED_TRACE(command);
    const RunResult r = kolview({command, "dump.syx", "out.file"}, limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("kolview: ", 0), 0u) << r.err;
    EXPECT_FALSE(file_exists(dir / "out.file"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().rfind(".kolview-", 0), std::string::npos)
          << entry.path();
    }
  }
}

}  // namespace
}  // namespace kolvane::testing
