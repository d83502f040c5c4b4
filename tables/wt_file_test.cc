/*
 * Checks the .wt reader and writer against each other and against files laid out byte by byte. The
 * reader's cases build their input with wt_file, which shares no code with wt_bytes, so a mistake
 * common to reader and writer would still show. They cover sample formats and scales, each kind of
 * rejection with its message, files cut short and one-shots. The writer's cases compare its raw
 * header or chunk bytes first, then read the file back and expect identical samples and recipe.
 */
#include "tables/wt_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/file_bytes.h"

namespace kolvane::view {
namespace {

using testing::int16s;

// A .wt file: the header fields as given, then `payload`.
std::vector<std::uint8_t> wt_file(const char* magic, std::uint32_t size, std::uint16_t count,
                                  std::uint16_t flags, const std::vector<std::uint8_t>& payload) {
  // Takes exactly 4 characters, so magic must have that many; the literal's closing zero is left
  // out.
  std::vector<std::uint8_t> b(magic, magic + 4);
  for (int s = 0; s < 32; s += 8) b.push_back(static_cast<std::uint8_t>(size >> s));
  b.push_back(static_cast<std::uint8_t>(count));
  b.push_back(static_cast<std::uint8_t>(count >> 8));
  b.push_back(static_cast<std::uint8_t>(flags));
  b.push_back(static_cast<std::uint8_t>(flags >> 8));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// Each case is 2 frames of 2 samples. The expected values are integers over a power of two, which
// float holds exactly, so the samples can be compared with == rather than a tolerance.
TEST(WtFileTest, ReadsFloatAndBothInt16Scales) {
  struct Case {
    const char* what;
    std::uint16_t flags;
    std::vector<std::uint8_t> payload;
    std::vector<float> want;
  };
  const std::uint32_t quarter = std::bit_cast<std::uint32_t>(0.25F);
  // A value below -1 shows that float samples are not clamped.
  const std::uint32_t ring = std::bit_cast<std::uint32_t>(-1.125F);
  // The two scales tell each other apart by 0x2000 (8192): over 16384 it is 0.5, over 32768 it is
  // 0.25. The 0x0003 of the last case includes kWtOneShot, so its size is checked against the
  // one-shot range, which accepts 2 as well.
  const Case cases[] = {
      {"float32",
       0,
       {0, 0, 0, 0, static_cast<std::uint8_t>(quarter), static_cast<std::uint8_t>(quarter >> 8),
        static_cast<std::uint8_t>(quarter >> 16), static_cast<std::uint8_t>(quarter >> 24),
        static_cast<std::uint8_t>(ring), static_cast<std::uint8_t>(ring >> 8),
        static_cast<std::uint8_t>(ring >> 16), static_cast<std::uint8_t>(ring >> 24), 0, 0, 0, 0},
       {0.0F, 0.25F, -1.125F, 0.0F}},
      {"int16, full scale 2^14",
       kWtInt16,
       int16s({0, 0x2000, -0x4000, 0x7FFF}),
       {0.0F, 0.5F, -1.0F, 32767.0F / 16384}},
      {"int16, full range",
       kWtInt16 | kWtFullRange,
       int16s({0, 0x2000, -0x8000, 0x7FFF}),
       {0.0F, 0.25F, -1.0F, 32767.0F / 32768}},
      // Flags this reader has no use for change nothing.
      {"int16 with other flags",
       kWtInt16 | 0x0003,
       int16s({0, 0x2000, -0x4000, 0x1000}),
       {0.0F, 0.5F, -1.0F, 0.25F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> file = wt_file("vawt", 2, 2, c.flags, c.payload);
    // A single byte is also too short for a recipe chunk's 8-byte start.
    file.push_back(0x55);  // bytes after the last frame are ignored
    const WtReading r = read_wt(file);
    ASSERT_TRUE(r.ok) << r.fault;
    EXPECT_EQ(r.frames.frame_size, 2);
    EXPECT_EQ(r.frames.count(), 2u);
    EXPECT_EQ(r.frames.samples, c.want);
  }
}

TEST(WtFileTest, RejectsWhatIsNotAWholeWtFile) {
  const std::vector<std::uint8_t> four_floats(16, 0);
  struct Case {
    std::vector<std::uint8_t> file;
    const char* reason;
  };
  // 12 header bytes and one frame of 4 floats, 28 bytes in all; two cases below are cuts of it.
  const std::vector<std::uint8_t> good = wt_file("vawt", 4, 1, 0, four_floats);
  // Each case passes the checks that come before the one it aims at. Sizes 1 and 8192 are powers
  // of two, so only the limits reject them, and 0x80000004 would be negative if read as signed.
  // The one-shot of 3000 gets past the size check that stops a table of 3000, and fails only for
  // want of samples.
  const Case cases[] = {
      {std::vector<std::uint8_t>(good.begin(), good.begin() + 11), "less than its 12-byte header"},
      {wt_file("vawx", 4, 1, 0, four_floats), "does not start with \"vawt\""},
      {wt_file("vawt", 3000, 1, 0, four_floats), "a frame size of 3000, not a power of two"},
      {wt_file("vawt", 1, 1, 0, four_floats), "a frame size of 1,"},
      {wt_file("vawt", 8192, 1, 0, four_floats), "a frame size of 8192,"},
      {wt_file("vawt", 0x80000004U, 1, 0, four_floats), "a frame size of 2147483652,"},
      {wt_file("vawt", 4, 0, 0, four_floats), "a frame count of 0, not from 1 to 512"},
      {wt_file("vawt", 4, 513, 0, four_floats), "a frame count of 513,"},
      {std::vector<std::uint8_t>(good.begin(), good.end() - 1),
       "promises 1 frames of 4 float32 samples (16 bytes), the file holds 15"},
      {wt_file("vawt", 4, 3, kWtInt16, std::vector<std::uint8_t>(7, 0)),
       "3 frames of 4 int16 samples (24 bytes), the file holds 7"},
      {wt_file("vawt", 3000, 1, kWtOneShot, {}), "the file holds 0"},
      {wt_file("vawt", 1, 1, kWtOneShot, four_floats), "a frame size of 1, not from 2"},
      {wt_file("vawt", 4096, 512, 0, {}), "(8388608 bytes), the file holds 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The unaltered file is accepted, so a rejection below comes from what the case changed.
    EXPECT_TRUE(read_wt(good).ok);
    const WtReading r = read_wt(c.file);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.fault.find(c.reason), std::string::npos) << r.fault;
  }
}

TEST(WtFileTest, WritesFloat32FilesItReadsBack) {
  Frames frames;
  frames.frame_size = 2048;
  frames.samples.resize(61 * 2048);
  // The ramp repeats every 1000 samples, which does not divide 2048, so each of the 61 frames
  // starts at a different value and a misplaced frame would show.
  for (std::size_t k = 0; k < frames.samples.size(); ++k) {
    frames.samples[k] = static_cast<float>(k % 1000) / 500 - 1.0F;
  }
  const std::vector<std::uint8_t> bytes = wt_bytes(frames);
  ASSERT_EQ(bytes.size(), 12 + 61 * 2048 * 4u);
  const std::vector<std::uint8_t> header(bytes.begin(), bytes.begin() + 12);
  // 2048 is 0x0800, hence 0x00 then 0x08; the last two zeros are the flags for float32.
  EXPECT_EQ(header, (std::vector<std::uint8_t>{'v', 'a', 'w', 't', 0x00, 0x08, 0, 0, 61, 0, 0, 0}));
  const WtReading back = read_wt(bytes);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.frames.frame_size, 2048);
  EXPECT_EQ(back.frames.samples, frames.samples);
}

}  // namespace
}  // namespace kolvane::view

namespace kolvane::view {
namespace {

TEST(WtFileTest, ACutFileGivesItsWholeFramesAndAOneShotIsATable) {
  // 3 frames promised, 2 and a half there: the two, and no recipe read from
  // inside the third.
  std::vector<std::uint8_t> payload = int16s({16384, -8192, 0, 1, 2, 3, 4, 5, 6, 7});
  // The payload is 20 bytes and a frame takes 8, so 2 frames fit and 4 bytes are left over.
  const WtReading cut = read_wt(wt_file("vawt", 4, 3, kWtInt16, payload));
  ASSERT_TRUE(cut.ok) << cut.fault;
  EXPECT_EQ(cut.promised, 3u);
  EXPECT_EQ(cut.frames.count(), 2u);
  // 16384 and -8192 over the default full scale of 16384.
  EXPECT_EQ(cut.frames.samples[0], 1.0F);
  EXPECT_EQ(cut.frames.samples[1], -0.5F);
  // A one-shot of 3 samples, a size no table has: one frame of them.
  const WtReading shot = read_wt(wt_file("vawt", 3, 1, kWtOneShot | kWtInt16, payload));
  ASSERT_TRUE(shot.ok) << shot.fault;
  EXPECT_TRUE(shot.one_shot);
  EXPECT_EQ(shot.frames.frame_size, 3);
  // The one frame uses 6 of the 20 payload bytes; the rest do not start with the recipe's id and
  // are ignored.
  EXPECT_EQ(shot.frames.samples.size(), 3u);
}

TEST(WtFileTest, TheRecipeTravelsAfterTheFrames) {
  Frames frames;
  frames.frame_size = 4;
  frames.samples = {0.5F, -0.5F, 0.25F, 0};
  const std::string recipe = "harmonic 1 at 100%\nsmooth\n";
  const std::vector<std::uint8_t> bytes = wt_bytes(frames, recipe);
  // Header, frames, then "rcpe", the size and the text.
  ASSERT_EQ(bytes.size(), 12 + 16 + 8 + recipe.size());
  // The chunk starts at 28, after 12 header and 16 sample bytes. 0x1A is 26, the recipe's length.
  // The explicit 8 keeps the zero bytes, at which the string would otherwise end.
  EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 36), std::string("rcpe\x1A\0\0\0", 8));
  const WtReading back = read_wt(bytes);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.frames.samples, frames.samples);
  EXPECT_EQ(back.recipe, recipe);
  // A size past the end, or other bytes after the frames: no recipe.
  std::vector<std::uint8_t> long_size = bytes;
  // Byte 32 is the low byte of the chunk's size: 27 is one more than the 26 bytes that follow.
  long_size[32] = 0x1B;
  EXPECT_EQ(read_wt(long_size).recipe, "");
  std::vector<std::uint8_t> other = bytes;
  other[28] = 'x';
  EXPECT_EQ(read_wt(other).recipe, "");
  // An unknown chunk costs only the recipe; the frames are still read.
  EXPECT_TRUE(read_wt(other).ok);
}

}  // namespace
}  // namespace kolvane::view
