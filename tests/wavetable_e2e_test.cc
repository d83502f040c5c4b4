// kolview import and export run as a user runs them, on wavetable files this
// test writes byte by byte: dumps exported and imported back exactly, tables
// of every layout imported to the waves they hold, drawings made grey over
// white, and damaged inputs refused in one line with no file left behind.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/file_bytes.h"
#include "tests/kolview_test.h"
#include "tests/pictures.h"
#include "tests/run_program.h"

#ifdef KOLVIEW_HAS_SNDFILE
#include <sndfile.h>
#endif

namespace kolvane::testing {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A RIFF chunk: its id, the size of `body`, the body and a pad byte after an odd size.
std::string riff_chunk(const char* id, const std::string& body) {
  std::string chunk = id;
  put_le(chunk, body.size(), 4);
  chunk += body;
  if (body.size() % 2 != 0) chunk.push_back('\0');
  return chunk;
}

// A body of u32 values, little-endian.
std::string u32s(std::initializer_list<std::uint32_t> values) {
  std::string body;
  for (std::uint32_t v : values) put_le(body, v, 4);
  return body;
}

// A WAV file: `format` 1 (integer PCM of `bits`) or 3 (32-bit float), the
// samples interleaved over `channels`, after the chunks `before` (riff_chunk's).
std::string wav_file(int format, int bits, int channels, const std::vector<double>& samples,
                     const std::string& before = "") {
  std::string data;
  for (double s : samples) {
    if (format == 3) {
      const float f = static_cast<float>(s);
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      put_le(data, u, 4);
    } else {
      const double top = std::ldexp(1.0, bits - 1);
      const auto v = static_cast<std::int64_t>(std::clamp(std::round(s * top), -top, top - 1));
      put_le(data, static_cast<std::uint64_t>(v), bits / 8);
    }
  }
  std::string chunks = "fmt ";
  put_le(chunks, 16, 4);
  put_le(chunks, static_cast<std::uint64_t>(format), 2);
  put_le(chunks, static_cast<std::uint64_t>(channels), 2);
  put_le(chunks, 44100, 4);
  put_le(chunks, static_cast<std::uint64_t>(44100 * channels * bits / 8), 4);
  put_le(chunks, static_cast<std::uint64_t>(channels * bits / 8), 2);
  put_le(chunks, static_cast<std::uint64_t>(bits), 2);
  chunks += before;
  chunks += "data";
  put_le(chunks, data.size(), 4);
  chunks += data;
  std::string file = "RIFF";
  put_le(file, 4 + chunks.size(), 4);
  return file + "WAVE" + chunks;
}

// An int16 .wt file whose full scale is 2^14, or 2^15 with `full_range`.
std::string int16_wt(int frame_size, const std::vector<double>& samples, bool full_range) {
  // A 12-byte header: magic, frame size, frame count and flags. Both flag values used here mark
  // 16-bit samples, and the 8 in 0x000C adds full range; the float tables further down have flags
  // of 0.
  std::string file = "vawt";
  put_le(file, static_cast<std::uint64_t>(frame_size), 4);
  put_le(file, samples.size() / frame_size, 2);
  put_le(file, full_range ? 0x000C : 0x0004, 2);
  const double scale = full_range ? 32768 : 16384;
  // Nothing is clamped here, so with full_range a sample must stay below 1: 1.0 would be 32768,
  // one more than 16 bits hold. A sample of 0.5 is stored as 16384 with full_range and as 8192
  // without.
  for (double s : samples) put_le(file, static_cast<std::uint64_t>(std::lround(s * scale)), 2);
  return file;
}

void put_be(std::string& out, std::uint64_t value, int bytes) {
  // Highest byte first, where WAV and .wt files have the lowest first: 16 in two bytes is 00 10.
  for (int k = bytes - 1; k >= 0; --k) out.push_back(static_cast<char>(value >> (8 * k) & 0xFF));
}

// A mono 16-bit AIFF file at 44.1 kHz.
std::string aiff_file(const std::vector<double>& samples) {
  std::string comm;
  put_be(comm, 1, 2);  // channels
  put_be(comm, samples.size(), 4);
  put_be(comm, 16, 2);
  // The exponent 0x400E less the bias 16383 is 15, which makes the top 16 bits of the mantissa,
  // 0xAC44, the whole number 44100. The explicit length keeps the zero bytes, at which a plain
  // literal would end.
  comm += std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);  // 44100 as an 80-bit float
  std::string sound(8, '\0');                               // offset and block size 0
  for (double s : samples) put_be(sound, static_cast<std::uint64_t>(std::lround(s * 32767)), 2);
  // "AIFF" is already part of this string, so the FORM size below is its plain length, with no 4
  // to add as in wav_file.
  std::string chunks = "AIFFCOMM";
  put_be(chunks, comm.size(), 4);
  chunks += comm + "SSND";
  put_be(chunks, sound.size(), 4);
  chunks += sound;
  std::string file = "FORM";
  put_be(file, chunks.size(), 4);
  return file + chunks;
}

// `count` frames of `size` samples, frame f sampling cycle(f, t) at t = m / size.
std::vector<double> frames(int count, int size, const std::function<double(int, double)>& cycle) {
  // Frames follow one another with no gap, and t stops one step short of 1, so a frame holds
  // exactly one period and does not repeat its first sample.
  std::vector<double> out;
  for (int f = 0; f < count; ++f) {
    for (int m = 0; m < size; ++m) out.push_back(cycle(f, static_cast<double>(m) / size));
  }
  return out;
}

double sine(int harmonic, double t) { return std::sin(kTwoPi * harmonic * t); }

// A sawtooth falling through each cycle, of harmonics 1..30 (peaks near 0.6).
double saw(double t) {
  // The Fourier series of 0.5 - t, cut after 30 terms. The cut overshoots near the jump, hence
  // peaks above 0.5. It also keeps the wave free of harmonics that a period of 128 samples could
  // not hold, so the expected pictures can be computed by sampling it directly.
  double x = 0;
  for (int h = 1; h <= 30; ++h) x += sine(h, t) / h;
  return x / std::numbers::pi;
}

// The samples mode t gives at level keep for wave j of a table of `count`
// frames of cycle(f, t), each a sine series: the blend of the two frames the
// wave sits between, sampled at t = i / 128.
std::function<double(int, int)> waves_of(int count,
                                         const std::function<double(int, double)>& cycle) {
  return [count, cycle](int j, int i) {
    const int at = j * (count - 1);
    const int f = at / 60;
    const double w = (at % 60) / 60.0;
    const double x = (1 - w) * cycle(f, i / 128.0) + (w > 0 ? w * cycle(f + 1, i / 128.0) : 0);
    return 128 + 128 * x;
  };
}

// A PNG chunk: length, type, data and the CRC-32 of type and data.
std::string png_chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  // The length is big-endian and counts the data alone, while the CRC below covers the type as
  // well.
  for (int shift = 24; shift >= 0; shift -= 8)
    chunk.push_back(static_cast<char>(data.size() >> shift));
  const std::string body = type + data;
  std::uint32_t crc = 0xFFFFFFFF;
  for (char c : body) {
    // The cast matters where char is signed: a byte such as 0xAC would otherwise extend to
    // 0xFFFFFFAC and disturb the upper bits of the CRC.
    crc ^= static_cast<std::uint8_t>(c);
    // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // mixed in exactly when a 1 is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1)));
  }
  crc ^= 0xFFFFFFFF;
  chunk += body;
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(crc >> shift));
  return chunk;
}

// The start of a grey PNG of width x height pixels (its image data is never reached).
std::string png_header(std::uint32_t width, std::uint32_t height) {
  // IHDR is 13 bytes: width and height in four each, big-endian, then five of format. Its CRC is
  // correct, so a reader gets as far as the dimensions and has those to refuse.
  std::string ihdr;
  for (std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<char>(v >> shift));
  }
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  return std::string("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", ihdr) +
         png_chunk("IDAT", std::string(16, '\0')) + png_chunk("IEND", "");
}

// Sample i of wave j in a mode t picture.
int sample(const std::string& picture, int j, int i) {
  // Columns are waves and rows are samples, with sample 0 in the bottom row; black is the highest
  // value. Sample 63 of wave 2 is byte 2, sample 0 of wave 0 is byte 63 * 61 = 3843, and a byte of
  // 0 there reads as 255. The index is not checked, so the picture must be complete. The 64
  // samples are the first half of a 128-sample period, which is why expected values use t = i /
  // 128.
  return 255 - static_cast<unsigned char>(picture[static_cast<std::size_t>((63 - i) * 61 + j)]);
}

// Every sample of the picture within `tolerance` of want(j, i).
::testing::AssertionResult samples_near(const std::string& picture,
                                        const std::function<double(int, int)>& want,
                                        double tolerance) {
  // The size comes first because sample() indexes without a check. After that the first sample out
  // of tolerance ends the search and is named.
  if (picture.size() != 3904) return ::testing::AssertionFailure() << picture.size() << " bytes";
  for (int j = 0; j < 61; ++j) {
    for (int i = 0; i < 64; ++i) {
      if (std::abs(sample(picture, j, i) - want(j, i)) > tolerance) {
        return ::testing::AssertionFailure() << "wave " << j << " sample " << i << " is "
                                             << sample(picture, j, i) << ", not " << want(j, i);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class WavetableTest : public KolviewTest {
 protected:
  // Nothing but `keep` in the folder: no output, no temporary file.
  ::testing::AssertionResult only(std::vector<std::string> keep) {
    // Only strays count: a name in keep that is missing from the folder does not fail. Folders are
    // not entered.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
        return ::testing::AssertionFailure() << "left behind: " << name;
      }
    }
    return ::testing::AssertionSuccess();
  }
};

#ifdef KOLVIEW_HAS_SNDFILE
// A constant instead of more #ifdefs, so the rows that need libsndfile stay in their tables and
// are skipped while the test runs.
constexpr bool kSound = true;
#else
constexpr bool kSound = false;
#endif

TEST_F(WavetableTest, ExportedTablesImportBackToThePictureExactly) {
  // Direct-mode pictures of every kind of wave, the steepest included
  // (rows alternating black and white: samples 255, 0, 255, ...), and a
  // synthesized table; both generations, both containers.
  WavePicture stripes;
  for (int r = 0; r < 64; ++r) {
    for (int c = 0; c < 61; ++c)
      stripes.bytes[static_cast<std::size_t>(r * 61 + c)] = r % 2 == 0 ? 0 : 255;
  }
  // Flat waves at levels on both sides of 128, and full-scale sines of
  // harmonics 1..61 clamped at 255: their small harmonics are in sine phase.
  WavePicture flat;
  WavePicture sines;
  for (int r = 0; r < 64; ++r) {
    for (int c = 0; c < 61; ++c) {
      const auto at = static_cast<std::size_t>(r * 61 + c);
      flat.bytes[at] = static_cast<std::uint8_t>((c * 83 + 17) % 256);
      const double x = 128 + 128 * std::sin(std::numbers::pi * (c + 1) * (63 - r) / 64);
      sines.bytes[at] = static_cast<std::uint8_t>(255 - std::min(255L, std::lround(x)));
    }
  }
  struct Dump {
    WavePicture picture;
    const char* mode;
  };
  const Dump dumps[] = {
      {random_picture(41), "t"}, {flat, "t"},        {sines, "t"},   {random_picture(42), "t"},
      {filled(0), "t"},          {filled(255), "t"}, {stripes, "t"}, {sparse_spectra(43), "w"}};
  for (const char* program : {KOLVANE_PATH, KOLVANEX_PATH}) {
    for (const Dump& d : dumps) {
      make_dump(d.picture, program, d.mode, "dump.syx");
      ASSERT_EQ(kolview({"picture", "dump.syx", "want.pic"}).status, 0);
      const std::string want = read_file(dir / "want.pic");
      for (const char* table : {"table.wt", "table.wav"}) {
        SCOPED_TRACE(std::string(program) + " " + d.mode + " " + table);
        const RunResult out = kolview({"export", "dump.syx", table});
        ASSERT_EQ(out.status, 0) << out.err;
        EXPECT_EQ(out.out + out.err, "");
        const RunResult in =
            kolview({"import", "--mode", "t", "--level", "keep", table, "back.pic"});
        ASSERT_EQ(in.status, 0) << in.err;
        const std::string source =
            table == std::string("table.wt") ? "its .wt header" : "its 'clm ' chunk";
        EXPECT_EQ(in.out, std::string(table) + ": 61 frames of 2048 samples (from " + source +
                              ") read, energy kept 100.0%, no harmonic changed phase\n");
        EXPECT_TRUE(same_bytes(read_file(dir / "back.pic"), want));
      }
    }
  }
}

TEST_F(WavetableTest, ExportedFilesAreWhatOtherSoftwareReads) {
  make_dump(random_picture(44), KOLVANEX_PATH, "t", "dump.syx");
  ASSERT_EQ(kolview({"picture", "dump.syx", "dump.pic"}).status, 0);
  const std::string picture = read_file(dir / "dump.pic");
  // Sample 16 i of frame j is sample i of the wave's period, (b - 128) / 128.
  const auto check_frame_samples = [&](const std::vector<float>& samples) {
    for (int j : {0, 33, 60}) {
      for (int i : {0, 1, 40, 63}) {
        EXPECT_NEAR(samples[j * 2048 + 16 * i], (sample(picture, j, i) - 128) / 128.0, 1e-6);
      }
      EXPECT_NEAR(samples[j * 2048 + 16 * 64], 0.0, 1e-6);
    }
  };

  ASSERT_EQ(kolview({"export", "dump.syx", "table.wt"}).status, 0);
  const std::string wt = read_file(dir / "table.wt");
  ASSERT_EQ(wt.size(), 12 + 61 * 2048 * 4u);
  // Little-endian: 00 08 00 00 is a frame size of 2048 and 3D 00 is 61 frames, followed by flags
  // of 0 for float32. The length of 12 keeps the zero bytes in the comparison.
  EXPECT_EQ(wt.substr(0, 12), std::string("vawt\x00\x08\x00\x00\x3D\x00\x00\x00", 12));
  std::vector<float> from_wt(61 * 2048);
  // Copied, not cast, since the bytes at offset 12 of a string need not be aligned for float. The
  // copy takes the host to be little-endian, like the file.
  std::memcpy(from_wt.data(), wt.data() + 12, from_wt.size() * 4);
  check_frame_samples(from_wt);

#ifdef KOLVIEW_HAS_SNDFILE
  ASSERT_EQ(kolview({"export", "dump.syx", "table.wav"}).status, 0);
  // Zeroed because libsndfile expects a format of 0 when a file is opened for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open((dir / "table.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.frames, 61 * 2048);
  SF_CHUNK_INFO chunk{};
  // The order of calls matters: the id selects the chunk for the iterator, the size call fills
  // datalen, the buffer is made from that, and chunk.data must point to it before the data call.
  std::memcpy(chunk.id, "clm ", 4);
  chunk.id_size = 4;
  SF_CHUNK_ITERATOR* it = sf_get_chunk_iterator(file, &chunk);
  ASSERT_NE(it, nullptr);
  ASSERT_EQ(sf_get_chunk_size(it, &chunk), SF_ERR_NO_ERROR);
  std::string text(chunk.datalen, '\0');
  chunk.data = text.data();
  ASSERT_EQ(sf_get_chunk_data(it, &chunk), SF_ERR_NO_ERROR);
  // The space after 2048 is part of the match, so a longer number such as 20480 would fail.
  EXPECT_EQ(text.rfind("<!>2048 ", 0), 0u) << text;
  std::vector<float> from_wav(61 * 2048);
  EXPECT_EQ(sf_read_float(file, from_wav.data(), 61 * 2048), 61 * 2048);
  sf_close(file);
  check_frame_samples(from_wav);
  // Exact equality is right here: both containers store 32-bit floats, so the same dump must give
  // the same values in both.
  EXPECT_EQ(from_wav, from_wt);

  // By now the libsndfile checks have run. Without soxi a CI run fails, so the last check cannot
  // go missing there unnoticed, while a developer's machine reports a skip. The command is looked
  // up through the shell, as "command -v" is a shell builtin.
  if (std::system("command -v soxi >/dev/null") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "soxi is missing (Debian: sox)";
    GTEST_SKIP() << "soxi is not installed (Debian: sox)";
  }
  const RunResult soxi = run("soxi", {"table.wav"});
  ASSERT_EQ(soxi.status, 0);
  // 124928 is 61 * 2048, the samples of the whole table.
  for (const char* line : {"Channels       : 1", "Sample Rate    : 44100", "= 124928 samples",
                           "Sample Encoding: 32-bit Floating Point PCM"}) {
    EXPECT_NE(soxi.out.find(line), std::string::npos) << line << "\n" << soxi.out;
  }
#endif
}

TEST_F(WavetableTest, TheRecipeTravelsInTheFileAndOthersReadItAsBefore) {
  const std::string recipe = "mode t\nsine\nrange 30 60\nsquare\n";
  write_file(dir / "made.txt", recipe);
  make_dump(random_picture(47), KOLVANEX_PATH, "t", "dump.syx");
  ASSERT_EQ(kolview({"picture", "dump.syx", "want.pic"}).status, 0);
  for (const char* table : {"table.wt", "table.wav"}) {
    SCOPED_TRACE(table);
    const RunResult out = kolview({"export", "--recipe", "made.txt", "dump.syx", table});
    ASSERT_EQ(out.status, 0) << out.err;
    const std::string bytes = read_file(dir / table);
    // After the frames, as the container says (a .wt: "rcpe", the size and
    // the text; a WAV: a chunk of that id after the data, its odd size padded).
    const bool wt = table == std::string("table.wt");
    const std::string after =
        std::string("rcpe\x1F\0\0\0", 8) + recipe + (wt ? "" : std::string(1, '\0'));
    ASSERT_EQ(bytes.size(), (wt ? 12 : 44 + 12 + 2 + 24) + 61 * 2048 * 4 + after.size());
    EXPECT_EQ(bytes.substr(bytes.size() - after.size()), after);
    const RunResult in =
        kolview({"import", "--level", "keep", "--recipe", "back.txt", table, "back.pic"});
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_NE(in.out.find(", its recipe of 4 lines kept\n"), std::string::npos) << in.out;
    EXPECT_EQ(read_file(dir / "back.txt"), recipe);
    EXPECT_TRUE(same_bytes(read_file(dir / "back.pic"), read_file(dir / "want.pic")));
    std::filesystem::remove(dir / "back.txt");
    std::filesystem::remove(dir / "back.pic");
  }
  // A table that carries none: refused, nothing written.
  ASSERT_EQ(kolview({"export", "dump.syx", "plain.wav"}).status, 0);
  const RunResult none = kolview({"import", "--recipe", "back.txt", "plain.wav", "back.pic"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "kolview: plain.wav: carries no recipe to write to back.txt\n");
  EXPECT_FALSE(file_exists(dir / "back.txt"));
  EXPECT_FALSE(file_exists(dir / "back.pic"));
  EXPECT_EQ(kolview({"import", "--as", "sound", "--recipe", "r.txt", "plain.wav", "b.pic"}).status,
            2);
  EXPECT_EQ(kolview({"export", "--recipe", "missing.txt", "dump.syx", "m.wav"}).status, 1);
  EXPECT_FALSE(file_exists(dir / "m.wav"));

#ifdef KOLVIEW_HAS_SNDFILE
  // libsndfile reads the same samples with the recipe as without, and sees
  // the recipe as a chunk of its own.
  const auto samples_of = [&](const char* name, std::string* chunk_text) {
    SF_INFO info{};
    SNDFILE* file = sf_open((dir / name).c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << name;
    if (file == nullptr) return std::vector<float>();
    EXPECT_EQ(info.frames, 61 * 2048);
    if (chunk_text != nullptr) {
      SF_CHUNK_INFO chunk{};
      std::memcpy(chunk.id, "rcpe", 4);
      chunk.id_size = 4;
      SF_CHUNK_ITERATOR* it = sf_get_chunk_iterator(file, &chunk);
      EXPECT_NE(it, nullptr);
      if (it != nullptr && sf_get_chunk_size(it, &chunk) == SF_ERR_NO_ERROR) {
        chunk_text->assign(chunk.datalen, '\0');
        chunk.data = chunk_text->data();
        EXPECT_EQ(sf_get_chunk_data(it, &chunk), SF_ERR_NO_ERROR);
      }
    }
    std::vector<float> samples(61 * 2048);
    EXPECT_EQ(sf_read_float(file, samples.data(), 61 * 2048), 61 * 2048);
    sf_close(file);
    return samples;
  };
  std::string chunk_text;
  EXPECT_EQ(samples_of("table.wav", &chunk_text), samples_of("plain.wav", nullptr));
  EXPECT_EQ(chunk_text, recipe);
  if (std::system("command -v sox >/dev/null") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "sox is missing (Debian: sox)";
    GTEST_SKIP() << "sox is not installed (Debian: sox)";
  }
  // sox reads it as it reads the file without, to the same samples.
  ASSERT_EQ(run("sox", {"table.wav", "-t", "f32", "with.raw"}).status, 0);
  ASSERT_EQ(run("sox", {"plain.wav", "-t", "f32", "without.raw"}).status, 0);
  EXPECT_EQ(read_file(dir / "with.raw").size(), 61 * 2048 * 4u);
  EXPECT_TRUE(same_bytes(read_file(dir / "with.raw"), read_file(dir / "without.raw")));
#endif
}

TEST_F(WavetableTest, TablesOfEveryLayoutImportToTheirWaves) {
  const auto morph = [](int f, double t) {
    const double x = f / 255.0;
    return (1 - x) * 0.8 * sine(1, t) + x * saw(t);
  };
  // Stereo 24-bit: harmonic f + 1 in the first channel, full-scale noise in
  // the second; 100 samples past the last frame.
  std::vector<double> stereo;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> noise(-1, 1);
  for (double s : frames(3, 2048, [](int f, double t) { return 0.6 * sine(f + 1, t); })) {
    stereo.push_back(s);
    stereo.push_back(noise(rng));
  }
  for (int k = 0; k < 200; ++k) stereo.push_back(0.9);
  const auto two_frames = [](int f, double t) { return 0.7 * sine(f + 1, t); };
  const auto cosine = [](int, double t) { return 0.5 * std::cos(kTwoPi * 2 * t); };
  const auto blend_of_two = [](int j, int i) {
    const double w = j / 60.0;
    return 128 + 128 * 0.7 * ((1 - w) * sine(1, i / 128.0) + w * sine(2, i / 128.0));
  };

  // Frame f: harmonic 1 and one more of 2..12 (below the Nyquist of 64 samples).
  const auto bank = [](int f, double t) { return 0.5 * sine(1, t) + 0.3 * sine(2 + f % 11, t); };
  const auto untagged = [&](int size) {
    return wav_file(1, 16, 1, frames(8192 / size, size, bank));
  };
  std::string cue_body = u32s({3});
  for (std::uint32_t p = 0; p < 3; ++p)
    cue_body += u32s({p, 1024 * p}) + "data" + u32s({0, 0, 1024 * p});
  const std::string cue_chunk = riff_chunk("cue ", cue_body);
  std::string one_shot = int16_wt(700, frames(1, 700, bank), true);
  one_shot[10] = 0x0D;  // int16, full range, one-shot
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    std::function<double(int, int)> want;
    const char* report;
  };
  const Case cases[] = {
      {"sine.wav",
       wav_file(1, 16, 1, frames(1, 600, [](int, double t) { return 0.5 * sine(1, t); })),
       {"--level", "keep"},
       [](int, int i) { return 128 + 64 * sine(1, i / 128.0); },
       "1 frame of 600 samples (the whole file, one cycle) read, energy kept 100.0%"},
      // At the default level the positive peak becomes full scale, 127/128
      // (255 at the peak).
      {"sine.wav",
       wav_file(1, 16, 1, frames(1, 600, [](int, double t) { return 0.5 * sine(1, t); })),
       {},
       [](int, int i) { return 128 + 127 * sine(1, i / 128.0); },
       "1 frame of 600 samples (the whole file, one cycle) read"},
      {"morph.wav",
       wav_file(3, 32, 1, frames(256, 2048, morph)),
       {"--level", "keep"},
       [](int j, int i) {
         const double x = j / 60.0;
         return 128 + 128 * ((1 - x) * 0.8 * sine(1, i / 128.0) + x * saw(i / 128.0));
       },
       "256 frames of 2048 samples (each one cycle) read"},
      {"stereo.wav",
       wav_file(1, 24, 2, stereo, riff_chunk("clm ", "<!>2048")),
       {"--mode", "t", "--level", "keep"},
       [](int j, int i) {
         const double position = j / 30.0;  // frames 0..2
         const int f = std::min(1, static_cast<int>(position));
         const double w = position - f;
         return 128 + 128 * 0.6 * ((1 - w) * sine(f + 1, i / 128.0) + w * sine(f + 2, i / 128.0));
       },
       "3 frames of 2048 samples (from its 'clm ' chunk) read from channel 1 of 2 (a partial "
       "frame of 100 samples ignored)"},
      {"clm.wav",
       wav_file(1, 16, 1,
                frames(61, 256, [](int f, double t) { return (f + 1) / 61.0 * 0.9 * sine(3, t); }),
                riff_chunk("clm ", "<!>256 10000000 ")),
       {"--level=keep"},
       [](int j, int i) { return 128 + 128 * (j + 1) / 61.0 * 0.9 * sine(3, i / 128.0); },
       "61 frames of 256 samples (from its 'clm ' chunk) read"},
      {"cycles.wav",
       wav_file(1, 16, 1, frames(2, 300, two_frames)),
       {"--frame-size", "300", "--level", "keep"},
       blend_of_two,
       "2 frames of 300 samples (as asked) read"},
      // A cosine plays as a sine of its size, or read as it is, as sample 0 alone.
      {"cosine.wt",
       int16_wt(512, frames(1, 512, cosine), true),
       {"--level", "keep"},
       [](int, int i) { return 128 + 64 * sine(2, i / 128.0); },
       "1 frame of 512 samples (from its .wt header) read, energy kept 100.0%, 1 harmonic "
       "changed phase"},
      {"cosine.wt",
       int16_wt(512, frames(1, 512, cosine), true),
       {"--level", "keep", "--phase", "half"},
       [](int, int i) { return i == 0 ? 128 + 64 : 128; },
       "1 frame of 512 samples (from its .wt header) read, energy kept 0.0%, no harmonic "
       "changed phase"},
      // By its signature, whatever its name: read by libsndfile.
      {"sine.aiff",
       aiff_file(frames(1, 600, [](int, double t) { return 0.5 * sine(1, t); })),
       {"--level", "keep"},
       [](int, int i) { return 128 + 64 * sine(1, i / 128.0); },
       "1 frame of 600 samples (the whole file, one cycle) read, energy kept 100.0%"},
      {"int16.wt",
       int16_wt(512, frames(2, 512, two_frames), false),
       {"--level", "keep"},
       blend_of_two,
       "2 frames of 512 samples (from its .wt header) read"},
      {"int16-full.wt",
       int16_wt(512, frames(2, 512, two_frames), true),
       {"--level", "keep"},
       blend_of_two,
       "2 frames of 512 samples (from its .wt header) read"},
      // The other chunks that declare a frame size, each on a bank whose
      // frames are not all alike.
      {"srge.wav",
       wav_file(1, 16, 1, frames(64, 256, bank), riff_chunk("srge", u32s({1, 256}))),
       {"--level", "keep"},
       waves_of(64, bank),
       "64 frames of 256 samples (from its 'srge' chunk) read"},
      {"smpl.wav",
       wav_file(1, 16, 1, frames(4, 512, bank),
                riff_chunk("smpl", u32s({0, 0, 22676, 60, 0, 0, 0, 1, 0, 0, 0, 0, 511, 0, 0}))),
       {"--level", "keep"},
       waves_of(4, bank),
       "4 frames of 512 samples (from its 'smpl' chunk's loop) read"},
      {"cue.wav",
       wav_file(1, 16, 1, frames(3, 1024, bank), cue_chunk),
       {"--level", "keep"},
       waves_of(3, bank),
       "3 frames of 1024 samples (from its 'cue ' chunk's points) read"},
      // A bank of 64 x 256 with no chunk, and a table read with no chunk at
      // each size from 64 to 4096.
      {"bank.wav",
       wav_file(1, 16, 1, frames(64, 256, bank)),
       {"--level", "keep"},
       waves_of(64, bank),
       "64 frames of 256 samples (each one cycle) read"},
      {"64.wav",
       untagged(64),
       {"--level", "keep"},
       waves_of(128, bank),
       "128 frames of 64 samples (each one cycle) read"},
      {"128.wav",
       untagged(128),
       {"--level", "keep"},
       waves_of(64, bank),
       "64 frames of 128 samples (each one cycle) read"},
      {"256.wav",
       untagged(256),
       {"--level", "keep"},
       waves_of(32, bank),
       "32 frames of 256 samples (each one cycle) read"},
      {"512.wav",
       untagged(512),
       {"--level", "keep"},
       waves_of(16, bank),
       "16 frames of 512 samples (each one cycle) read"},
      {"1024.wav",
       untagged(1024),
       {"--level", "keep"},
       waves_of(8, bank),
       "8 frames of 1024 samples (each one cycle) read"},
      {"2048.wav",
       untagged(2048),
       {"--level", "keep"},
       waves_of(4, bank),
       "4 frames of 2048 samples (each one cycle) read"},
      {"4096.wav",
       untagged(4096),
       {"--level", "keep"},
       waves_of(2, bank),
       "2 frames of 4096 samples (each one cycle) read"},
      // A .wt cut short in its third frame, and a one-shot sample.
      {"cut.wt",
       int16_wt(512, frames(3, 512, bank), true).substr(0, 12 + 2 * 1300),
       {"--level", "keep"},
       waves_of(2, bank),
       "2 frames of 512 samples (from its .wt header) read (the header promises 3 frames, 2 are "
       "there)"},
      {"shot.wt",
       one_shot,
       {"--level", "keep"},
       waves_of(1, bank),
       "1 frame of 700 samples (from its .wt header) read from a one-shot sample"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name).ends_with(".aiff") && !kSound) continue;
    write_file(dir / c.name, c.file);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {c.name, "out.pic"});
    const RunResult r = kolview(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(std::string(c.name) + ": " + c.report, 0), 0u) << r.out;
    EXPECT_TRUE(samples_near(read_file(dir / "out.pic"), c.want, 1));
  }
}

TEST_F(WavetableTest, ModeWOfASineIsOneDarkPixelThatConvertsBackToIt) {
  // A .wt, so that this holds without sound support too.
  write_file(dir / "sine.wt",
             int16_wt(2048, frames(1, 2048, [](int, double t) { return 0.5 * sine(1, t); }), true));
  const RunResult r = kolview({"import", "--mode", "w", "sine.wt", "sine.pic"});
  ASSERT_EQ(r.status, 0) << r.err;
  // kolvane w plays it at 127.5 / 128 less the share of its half a step low
  // (import_test.cc), 0.991, against 0.5: +5.9 dB.
  EXPECT_EQ(r.out,
            "sine.wt: 1 frame of 2048 samples (from its .wt header) read, energy kept 100.0%, "
            "no harmonic changed phase, gain +5.9 dB\n");
  const std::string picture = read_file(dir / "sine.pic");
  ASSERT_EQ(picture.size(), 3904u);
  for (std::size_t p = 0; p < picture.size(); ++p) {
    ASSERT_EQ(static_cast<unsigned char>(picture[p]), p >= 63 * 61 ? 0 : 255) << p;
  }
  ASSERT_EQ(run(KOLVANE_PATH, {"w", "sine.pic", "sine.syx"}).status, 0);
  ASSERT_EQ(kolview({"picture", "sine.syx", "back.pic"}).status, 0);
  // kolvane w puts the table's largest value at 255 and zero at 127.5.
  EXPECT_TRUE(samples_near(
      read_file(dir / "back.pic"), [](int, int i) { return 127.5 + 127.5 * sine(1, i / 128.0); },
      0.5));

  // A sine-to-saw morph in mode w: the amplitudes, each rounded to 1/255 of
  // the largest, synthesize back within a few levels of the source.
  write_file(dir / "morph.wt", int16_wt(1024,
                                        frames(64, 1024,
                                               [](int f, double t) {
                                                 const double x = f / 63.0;
                                                 return (1 - x) * 0.8 * sine(1, t) + x * saw(t);
                                               }),
                                        true));
  const RunResult m = kolview({"import", "--mode", "w", "morph.wt", "morph.pic"});
  ASSERT_EQ(m.status, 0) << m.err;
  EXPECT_NE(m.out.find(", no harmonic changed phase"), std::string::npos) << m.out;
  ASSERT_EQ(run(KOLVANEX_PATH, {"w", "morph.pic", "morph.syx"}).status, 0);
  ASSERT_EQ(kolview({"picture", "morph.syx", "back.pic"}).status, 0);
  double largest = 0;  // kolvane w scales the table's largest value to full scale
  for (int j = 0; j < 61; ++j) {
    for (int i = 0; i < 64; ++i) {
      const double x = j / 60.0;
      largest = std::max(largest, (1 - x) * 0.8 * sine(1, i / 128.0) + x * saw(i / 128.0));
    }
  }
  EXPECT_TRUE(samples_near(
      read_file(dir / "back.pic"),
      [&](int j, int i) {
        const double x = j / 60.0;
        return 127.5 + 127.5 * ((1 - x) * 0.8 * sine(1, i / 128.0) + x * saw(i / 128.0)) / largest;
      },
      3));
}

TEST_F(WavetableTest, DamagedInputsAreRefusedInOneLineLeavingNoFile) {
  using namespace std::string_literals;
  const std::string floats(4 * 8, '\0');
  const auto wt = [](std::uint32_t size, std::uint16_t count, const std::string& payload) {
    std::string file = "vawt";
    put_le(file, size, 4);
    put_le(file, count, 2);
    put_le(file, 0, 2);
    return file + payload;
  };
  const std::string sine_wav =
      wav_file(1, 16, 1, frames(1, 600, [](int, double t) { return sine(1, t); }));
  std::vector<double> with_nan = frames(1, 600, [](int, double t) { return sine(1, t); });
  with_nan[3] = NAN;
  std::mt19937 rng(8);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  noise[0] = 'x';  // no signature, no dump
  make_dump(random_picture(46), KOLVANE_PATH, "t", "gen1.syx");
  make_dump(random_picture(46), KOLVANEX_PATH, "t", "gen2.syx");
  const std::string gen1 = read_file(dir / "gen1.syx");
  const std::string gen2 = read_file(dir / "gen2.syx");
  for (const char* made : {"gen1.syx", "gen2.syx", "source.pic"})
    std::filesystem::remove(dir / made);
  const std::string kUnknown =
      "not a picture, a dump, an image or a wavetable: a picture is 3904 bytes (this file has ";
  const std::string kUnknownEnd =
      "), a dump starts with F0h, and this one starts with no image's or sound file's signature";
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    bool needs_sound;
    std::string error;  // after "kolview: "
  };
  const Case cases[] = {
      {"short.wt",
       "vawt\x08",
       {},
       false,
       "short.wt: a truncated .wt wavetable: 5 bytes, less than its 12-byte header"},
      {"magic.wt",
       "vawx" + wt(8, 1, floats).substr(4),
       {},
       false,
       "magic.wt: not a .wt wavetable: it does not start with \"vawt\""},
      {"size.wt",
       wt(3000, 1, floats),
       {},
       false,
       "size.wt: not a .wt wavetable: a frame size of 3000, not a power of two from 2 to 4096"},
      {"large.wt",
       wt(8192, 1, floats),
       {},
       false,
       "large.wt: not a .wt wavetable: a frame size of 8192, not a power of two from 2 to 4096"},
      {"none.wt",
       wt(8, 0, floats),
       {},
       false,
       "none.wt: not a .wt wavetable: a frame count of 0, not from 1 to 512"},
      {"cut.wt",
       wt(8, 2, floats.substr(0, 20)),
       {},
       false,
       "cut.wt: a truncated .wt wavetable: its header promises 2 frames of 8 float32 samples "
       "(64 bytes), the file holds 20"},
      // Nothing declares a frame size and at no size is each frame one cycle.
      {"slow.wav",
       wav_file(1, 16, 1, frames(1, 16384, [](int, double t) { return 0.9 * sine(2, t); })),
       {},
       false,
       "slow.wav: it declares no frame size, and at none of 64, 128, ... 4096 samples is each "
       "frame one cycle (give one with --frame-size)"},
      {"empty.wav", wav_file(1, 16, 1, {}), {}, false, "empty.wav: no samples"},
      {"sine.wav",
       sine_wav,
       {"--frame-size", "601"},
       false,
       "sine.wav: --frame-size 601 is more than the file holds (600 samples)"},
      {"clm.wav",
       wav_file(1, 16, 1, std::vector<double>(1000, 0.5), riff_chunk("clm ", "<!>4096")),
       {},
       false,
       "clm.wav: its clm chunk declares 4096 samples a frame, more than the file holds (1000 "
       "samples)"},
      {"odd-clm.wav",
       wav_file(1, 16, 1, std::vector<double>(1000, 0.5), riff_chunk("clm ", "frames")),
       {},
       false,
       "odd-clm.wav: its clm chunk declares no frame size (give one with --frame-size)"},
      {"nan.wav",
       wav_file(3, 32, 1, with_nan),
       {},
       false,
       "nan.wav: sample 3 is not a finite number"},
      // WAVs are decoded by kolview's own code, the page's, with its refusals.
      {"chunk.wav",
       "RIFF\x10\0\0\0WAVEfmt \xFF\0\0\0"s,
       {},
       false,
       "chunk.wav: not a wavetable: its \"fmt \" chunk at byte 12 has 255 bytes, more than the 0 "
       "after it"},
      {"late.wav",
       wav_file(1, 16, 1, {0.5}).substr(0, 12) + "data\x02\0\0\0\x01\x02"s +
           wav_file(1, 16, 1, {0.5}).substr(12, 24),
       {},
       false,
       "late.wav: not a wavetable: its data chunk comes before any fmt chunk"},
      {"rate.wav",
       wav_file(1, 16, 1, {0.5}).replace(24, 4, "\0\0\0\0"s),
       {},
       false,
       "rate.wav: not a wavetable: its fmt chunk gives a sample rate of 0"},
      {"named.wav", "sound"s, {}, false, "named.wav: not a wavetable: not a RIFF WAVE file"},
      // Kinds told by their signatures, lengths and first bytes.
      {"noise.bin", noise, {}, false, "noise.bin: " + kUnknown + "5000" + kUnknownEnd},
      {"twelve.mp3",
       "\xFF\xFBjunk0123ab"s,
       {},
       false,
       "twelve.mp3: " + kUnknown + "12" + kUnknownEnd},
      {"nothing", "", {}, false, "nothing: " + kUnknown + "0" + kUnknownEnd},
      {"webp.wav.webp",
       "RIFF\x04\0\0\0WEBP"s,
       {},
       false,
       "webp.wav.webp: " + kUnknown + "12" + kUnknownEnd},
      {"photo.jpg",
       "\xFF\xD8\xFF\xE0"s + noise,
       {},
       false,
       "photo.jpg: a JPEG image: kolview import reads PNG drawings; make it a PNG first"},
      {"old.gif",
       "GIF87a"s,
       {},
       false,
       "old.gif: a GIF image: kolview import reads PNG drawings; make it a PNG first"},
      {"drawing.pic",
       noise.substr(0, 3904),
       {},
       false,
       "drawing.pic: a raw picture already: kolvane and kolvanex convert it as it is"},
      {"waves.syx",
       gen1,
       {},
       false,
       "waves.syx: a first-generation dump, not a wavetable: kolview picture makes its picture"},
      {"waves-x.syx",
       gen2,
       {},
       false,
       "waves-x.syx: a second-generation dump, not a wavetable: kolview picture makes its picture"},
      {"cut.syx", gen1.substr(0, 5000), {}, false, "cut.syx: not a valid dump: at byte 5000"},
      // Sound containers by their signatures go to libsndfile.
      {"damaged.flac", "fLaC"s + noise, {}, true, "damaged.flac: not a wavetable: "},
      {"huge.png",
       png_header(9000, 8000),
       {},
       false,
       "huge.png: not a PNG drawing: larger than 67108864 pixels"},
      {"missing.wav", "", {}, false, "cannot read missing.wav: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_sound && !kSound) continue;
    if (std::string(c.name) != "missing.wav") write_file(dir / c.name, c.file);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {c.name, "out.pic"});
    const RunResult r = kolview(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("kolview: " + c.error, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(only({c.name}));
    std::filesystem::remove(dir / c.name);
  }

  // A silent table is no error: the silent picture (samples of 128, or no harmonics).
  write_file(dir / "silent.wt", wt(8, 3, std::string(4 * 24, '\0')));
  for (const char* mode : {"t", "w"}) {
    const RunResult r = kolview({"import", "--mode", mode, "silent.wt", "silent.pic"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", a silent table\n"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(dir / "silent.pic"), std::string(3904, mode[0] == 't' ? '\x7F' : '\xFF'));
  }
}

// Under AddressSanitizer a process needs terabytes of address space for its
// shadow memory, so the sanitizer build runs these without a memory limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryLimit = -1;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long kMemoryLimit = -1;
#else
constexpr long kMemoryLimit = 400L << 20;
#endif
#else
constexpr long kMemoryLimit = 400L << 20;
#endif

TEST_F(WavetableTest, InputsPastTheLimitsGetOneLineUnderAMemoryLimit) {
  using namespace std::string_literals;
  // A real limit of 400 MiB of address space: an input read without a limit,
  // or a drawing held as doubles, runs out of memory and aborts.
  RunOptions limited;
  limited.memory_limit = kMemoryLimit;
  const std::string kTooLarge = " bytes, larger than the 67108864 bytes (64 MiB) read here";

  // A file of 2 GiB that holds almost nothing: a WAV header, then a hole.
  const std::string header = wav_file(1, 16, 1, {}).replace(40, 4, "\xFF\xFF\xFF\x7F"s);
  write_file(dir / "sparse.wav", header);
  // Extending a file with truncate adds a hole that reads as zeros, so the 2 GiB need hardly any
  // disk space. The size is 2^31 + 44 = 2147483692, the number in the message and one more than 32
  // signed bits could hold.
  ASSERT_EQ(::truncate((dir / "sparse.wav").c_str(), (2LL << 30) + 44), 0);
  // 16 Mi + 1 samples of 8 bits, within the file's limit.
  write_file(dir / "long.wav", wav_file(1, 8, 1, std::vector<double>((16 << 20) + 1, 0.25)));
  // This file and the next pin the limit from both sides. Exactly 64 MiB is read and then refused
  // for the frame size of 0 in its zeros; one byte more is refused for its size.
  write_file(dir / "limit.wt", std::string(64 << 20, '\0').replace(0, 4, "vawt"));
  write_file(dir / "past.wt", std::string((64 << 20) + 1, '\0').replace(0, 4, "vawt"));
  struct Case {
    std::string input;
    std::string error;  // after "kolview: "
  };
  // /dev/zero has no length to report, so its message leaves out the size that the messages for
  // regular files give.
  const Case cases[] = {
      {"/dev/zero", "/dev/zero: larger than the 67108864 bytes (64 MiB) read here"},
      {"sparse.wav", "sparse.wav: a file of 2147483692" + kTooLarge},
      {"past.wt", "past.wt: a file of 67108865" + kTooLarge},
      // At the limit the file is read, and what it holds is wrong.
      {"limit.wt", "limit.wt: not a .wt wavetable: a frame size of 0"},
      {"long.wav",
       "long.wav: not a wavetable: 16777217 samples a channel, more than the 16777216 taken here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const RunResult r = kolview({"import", c.input, "out.pic"}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("kolview: " + c.error, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(file_exists(dir / "out.pic"));
  }

  // The largest drawing taken, 8192 x 8192 of one grey, imports as that grey.
  {
    // 8192 * 8192 is 67108864, the greatest number of pixels taken. At one byte each they need 64
    // MiB, but as doubles they would need 512 MiB, past the 400 MiB allowed. The block frees this
    // buffer before the import starts.
    const std::vector<std::uint8_t> grey(std::size_t{8192} * 8192, 100);
    ASSERT_TRUE(write_png("large.png", 8192, 8192, PNG_FORMAT_GRAY, grey.data()));
  }
  const RunResult r = kolview({"import", "large.png", "large.pic"}, limited);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "large.png: 8192 x 8192 pixels, resized to 61 x 64\n");
  // 0x64 is 100, the grey of the drawing: averaging equal pixels must not shift the level even by
  // one.
  EXPECT_EQ(read_file(dir / "large.pic"), std::string(3904, '\x64'));
}

TEST_F(WavetableTest, HelpWrongCallsAndFailedWrites) {
  // Help is asked for alone, after a command, and after an argument that names no existing file.
  // It is a success in each case, printed to stdout.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"import", "--help"}, {"check", "--help"}, {"export", "a.syx", "--help"}}) {
    const RunResult r = kolview(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    for (const char* command : {"kolview import", "kolview export", "kolview check"}) {
      EXPECT_NE(r.out.find(command), std::string::npos) << command;
    }
  }

  make_dump(random_picture(45), KOLVANE_PATH, "t", "dump.syx");
  // The inputs are sound in themselves, here two frames of 4 samples, so in the wrong calls below
  // it is the call that gets refused.
  write_file(dir / "table.wt", int16_wt(4, std::vector<double>(8, 0.5), true));
  write_file(dir / "table.wav", wav_file(1, 16, 1, std::vector<double>(64, 0.5)));
  const std::uint8_t grey[4] = {0, 50, 100, 150};
  ASSERT_TRUE(write_png("drawing.png", 2, 2, PNG_FORMAT_GRAY, grey));
  // Some of these options are good by themselves and wrong in combination: "keep" and "half" are
  // refused in mode w, --phase and --mode with a drawing, and --frame-size with a .wt.
  const std::vector<std::vector<std::string>> wrong = {
      {"import"},
      {"import", "table.wt"},
      {"import", "table.wt", "a.pic", "b.pic"},
      {"import", "--mode", "x", "table.wt", "a.pic"},
      {"import", "--level", "loud", "table.wt", "a.pic"},
      {"import", "--mode", "w", "--level", "keep", "table.wt", "a.pic"},
      {"import", "--phase", "cosine", "table.wt", "a.pic"},
      {"import", "--mode", "w", "--phase", "half", "table.wt", "a.pic"},
      {"import", "--phase", "half", "drawing.png", "a.pic"},
      {"import", "--frame-size", "1", "table.wav", "a.pic"},
      {"import", "--frame-size", "12x", "table.wav", "a.pic"},
      {"import", "table.wt", "a.pic", "--frame-size"},
      {"import", "--colour", "red", "table.wt", "a.pic"},
      {"import", "--frame-size", "4", "table.wt", "a.pic"},  // a .wt says its own frame size
      {"import", "--mode", "w", "drawing.png", "a.pic"},     // a drawing has no mode
      {"export", "dump.syx"},
  };
  for (const std::vector<std::string>& args : wrong) {
    // The shortest calls have no third argument, so the size is tested before args[2] is used.
    SCOPED_TRACE(args.size() > 2 ? args[1] + " " + args[2] : args.back());
    const RunResult r = kolview(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: kolview"), std::string::npos) << r.err;
    EXPECT_TRUE(only({"dump.syx", "source.pic", "table.wt", "table.wav", "drawing.png"}));
  }
  // A frame of one sample is refused as such, before the file is looked at.
  EXPECT_EQ(
      kolview({"import", "--frame-size", "1", "table.wav", "a.pic"})
          .err.rfind("kolview: --frame-size must be a number of samples from 2 to 16777216\n", 0),
      0u);

  // A readable file that is no dump gives status 1, where a wrong call gives 2. The place is byte
  // 0 because the file starts with the "v" of "vawt".
  const RunResult not_dump = kolview({"export", "table.wt", "out.wt"});
  EXPECT_EQ(not_dump.status, 1);
  EXPECT_EQ(not_dump.err.rfind("kolview: table.wt: not a valid dump: at byte 0", 0), 0u);
  const RunResult no_folder = kolview({"export", "dump.syx", "missing/out.wt"});
  EXPECT_EQ(no_folder.status, 1);
  EXPECT_EQ(no_folder.err, "kolview: cannot write missing/out.wt: No such file or directory\n");
  RunOptions limit;
  // Opening the output works and writing it fails part of the way: a picture is 3904 bytes and an
  // exported table about 500 KB. The folder check in the loop then shows that no partial or
  // temporary file remains.
  limit.file_size_limit = 1000;  // less than any table, and than a picture
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"export", "dump.syx", "out.wt"},
                                             {"export", "dump.syx", "out.wav"},
                                             {"import", "table.wt", "out.pic"},
                                             {"import", "drawing.png", "out.pic"}}) {
    SCOPED_TRACE(args[2]);
    const RunResult r = kolview(args, limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("kolview: cannot write out.", 0), 0u) << r.err;
    EXPECT_TRUE(only({"dump.syx", "source.pic", "table.wt", "table.wav", "drawing.png"}));
  }
}

TEST_F(WavetableTest, DrawingsImportGreyOverWhiteAtThePictureSize) {
  // Left half transparent (black, unseen), right half grey levels by column,
  // drawn four times as large as the picture.
  std::vector<std::uint8_t> rgba;
  // 244 x 256 is four times 61 x 64, so a picture pixel comes from one block of 4 x 4 drawing
  // pixels.
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 244; ++x) {
      // Integer division gives the four columns of a block the same grey: x from 120 to 123 is
      // 120. A block is uniform, so shrinking it has an exact result.
      const auto grey = static_cast<std::uint8_t>(x / 4 * 4);
      // 120 is the edge of a block, picture column 30, so no block mixes clear and opaque pixels.
      const bool clear = x < 120;
      rgba.insert(rgba.end(),
                  {clear ? std::uint8_t{0} : grey, clear ? std::uint8_t{0} : grey,
                   clear ? std::uint8_t{0} : grey, clear ? std::uint8_t{0} : std::uint8_t{255}});
    }
  }
  ASSERT_TRUE(write_png("drawing.png", 244, 256, PNG_FORMAT_RGBA, rgba.data()));
  const RunResult r = kolview({"import", "drawing.png", "drawing.pic"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "drawing.png: 244 x 256 pixels, resized to 61 x 64\n");
  const std::string picture = read_file(dir / "drawing.pic");
  ASSERT_EQ(picture.size(), 3904u);
  for (int row = 0; row < 64; ++row) {
    for (int c = 0; c < 61; ++c) {
      // Columns 0 to 29 must be white, though the hidden colour is black: ignoring the alpha would
      // give 0. From there the grey is 4 c, 120 at column 30 and 240 at column 60.
      ASSERT_EQ(static_cast<unsigned char>(picture[static_cast<std::size_t>(row * 61 + c)]),
                c < 30 ? 255 : 4 * c)
          << row << " " << c;
    }
  }
}

}  // namespace
}  // namespace kolvane::testing
