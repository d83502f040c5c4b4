/*
 * Checks the WAV reader and writer from both ends: files assembled here byte by byte are read
 * back, and files written by wav_bytes are compared with bytes spelled out by hand. The bodies of
 * the chunks come from `le`, the two fmt builders and string literals; riff adds ids, sizes and
 * padding, and the result goes to read_wav_chunks or decode_wav. Tables of cases run in loops
 * under SCOPED_TRACE, so a failure names its case. One test holds the decoder to libsndfile bit
 * for bit and is skipped in a build without it. The tests share builders but no state.
 */
#include "tables/wav_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/file_bytes.h"
#include "view/wavetable_io.h"

namespace kolvane::view {
namespace {

using testing::int16s;
using testing::le;

TEST(WavFileTest, ClmChunkDeclaresTheFrameSize) {
  // The parser takes bytes with a length and no terminator, so the text is passed as a span over
  // the string's own storage; the string outlives the call.
  const auto declared = [](const std::string& text) {
    return clm_frame_size({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  };
  EXPECT_EQ(declared("<!>2048 01000000 wavetable"), 2048);
  EXPECT_EQ(declared("<!>256"), 256);
  EXPECT_EQ(declared(clm_text(2048)), 2048);
  // rfind with position 0 can match only at the start, so this is a "starts with" check. The space
  // matters: it ends the digits, so the flags after it cannot be read as part of the number.
  EXPECT_EQ(clm_text(2048).rfind("<!>2048 ", 0), 0u);
  // In order: no text, a marker with no digits, a space where the first digit must be, a broken
  // marker, a number below 2, and one above 2^24 that does not fit a 32-bit int either, so the
  // parser must not let it wrap into a plausible size.
  for (const char* none : {"", "<!>", "<!> 2048", "<>2048", "<!>1 0", "<!>99999999999"}) {
    EXPECT_EQ(declared(none), -1) << none;
  }
}

// A RIFF WAVE file of the chunks given, each an id and its bytes; a chunk of
// an odd size is followed by its pad byte.
std::vector<std::uint8_t> riff(std::initializer_list<std::pair<const char*, std::string>> chunks) {
  // The form type is part of the body because the RIFF size counts it. With a 16-byte fmt and 2
  // bytes of data the body is 4 + 24 + 10 = 38 bytes and the file 46.
  std::string body = "WAVE";
  // Low byte first: the cast keeps the bottom 8 bits of each shift, so 0x1234 gives 34 12 00 00.
  const auto u32 = [](std::size_t v) {
    std::string b;
    for (int s = 0; s < 32; s += 8) b.push_back(static_cast<char>(v >> s));
    return b;
  };
  for (const auto& [id, bytes] : chunks) {
    // Exactly four characters are taken from the id whatever its length, so a shorter one must be
    // padded with spaces ("cue ", "clm ") or the read runs past its end.
    body += std::string(id, 4) + u32(bytes.size()) + bytes;
    // The pad byte is left out of the chunk's own size, written just above, but does count in the
    // RIFF size taken from the body below.
    if (bytes.size() % 2 != 0) body.push_back('\0');
  }
  const std::string file = "RIFF" + u32(body.size()) + body;
  return {file.begin(), file.end()};
}

// A fmt chunk's 16 bytes: format tag 1, `channels`, `rate`.
std::string fmt16(int channels, std::uint32_t rate) {
  // The braces make a string of four characters, zeros included. The literal below needs its
  // explicit length for the same reason: without it the string would stop at the first NUL. It
  // holds a byte rate of 0, a block align of 2 and 16 bits.
  std::string b = {1, 0, static_cast<char>(channels), 0};
  for (int s = 0; s < 32; s += 8) b.push_back(static_cast<char>(rate >> s));
  return b + std::string("\x00\x00\x00\x00\x02\x00\x10\x00", 8);
}

// A fmt chunk of format `tag`, `channels`, 44100 Hz, `bits` a sample (and a
// block align of the bytes they need); for tag 0xFFFE the 40-byte
// extensible form whose sub-format GUID is the standard one of `sub_format`.
std::string fmt_chunk(int tag, int channels, int bits, int sub_format = 0) {
  // Bits are rounded up to whole bytes: 12 bits take 2 bytes and 20 take 3, so 20-bit stereo has a
  // block align of 6.
  const int align = channels * ((bits + 7) / 8);
  std::string b = le(tag, 2) + le(channels, 2) + le(44100, 4) + le(44100 * align, 4) +
                  le(align, 2) + le(bits, 2);
  if (tag == 0xFFFE) {
    // Extension size 22, valid bits, a channel mask of 0, then the 16-byte GUID, whose first two
    // bytes are the sub-format tag. The GUID starts at offset 24 and ends at 39, which the tests
    // of damaged headers rely on.
    b += le(22, 2) + le(bits, 2) + le(0, 4) + le(sub_format, 2) +
         std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14);
  }
  return b;
}

// The expected values are written as fractions of a power of two, so they are exact floats and the
// vectors can be compared with plain equality.
TEST(WavFileTest, DecodesTheFirstChannelOfIntegerAndFloatSamples) {
  // bit_cast hands over the float's bit pattern; passing the value itself would convert it to an
  // integer and lose the fraction.
  const auto f32 = [](float f) { return le(std::bit_cast<std::uint32_t>(f), 4); };
  const auto f64 = [](double d) { return le(std::bit_cast<std::uint64_t>(d), 8); };
  struct Case {
    const char* what;
    std::string fmt;
    std::string data;
    std::vector<float> want;
  };
  // Integer scaling follows the container, not the stated bits: the 12-bit sample 0x7FF0 fills two
  // bytes and is divided by 32768, giving 32752 / 32768. In the float64 case -1e300 is beyond
  // float's range and becomes minus infinity, while 3.4028235e38 rounds to the largest finite
  // float. In the stereo cases the second channel is held at full scale, so a sample taken from it
  // would show at once.
  const Case cases[] = {
      {"8-bit, unsigned",
       fmt_chunk(1, 1, 8),
       std::string("\x00\x80\xFF\x01", 4),
       {-1.0F, 0.0F, 127.0F / 128, -127.0F / 128}},
      {"16-bit",
       fmt_chunk(1, 1, 16),
       le(0x8000, 2) + le(0x7FFF, 2) + le(1, 2) + le(0xFFFF, 2),
       {-1.0F, 32767.0F / 32768, 1.0F / 32768, -1.0F / 32768}},
      {"24-bit",
       fmt_chunk(1, 1, 24),
       le(0x800000, 3) + le(0x7FFFFF, 3) + le(0xFFFFFF, 3),
       {-1.0F, 8388607.0F / 8388608, -1.0F / 8388608}},
      // 2^31 - 1 and 2^30 + 1 have no float: the nearest are 2^31 and 2^30.
      {"32-bit",
       fmt_chunk(1, 1, 32),
       le(0x80000000, 4) + le(0x7FFFFFFF, 4) + le(0x40000001, 4),
       {-1.0F, 1.0F, 0.5F}},
      {"12 bits in two bytes",
       fmt_chunk(1, 1, 12),
       le(0x7FF0, 2) + le(0xFFF0, 2),
       {32752.0F / 32768, -16.0F / 32768}},
      {"float32, past full scale too",
       fmt_chunk(3, 1, 32),
       f32(0.25F) + f32(-1.5F),
       {0.25F, -1.5F}},
      {"float64, rounded",
       fmt_chunk(3, 1, 64),
       f64(0.1) + f64(-1e300) + f64(3.4028235e38),
       {0.1F, -HUGE_VALF, 3.4028235e38F}},
      {"stereo: the first channel",
       fmt_chunk(1, 2, 16),
       le(0x4000, 2) + le(0x7FFF, 2) + le(0xC000, 2) + le(0x7FFF, 2),
       {0.5F, -0.5F}},
      {"extensible, integer",
       fmt_chunk(0xFFFE, 2, 24, 1),
       le(0x400000, 3) + le(0x7FFFFF, 3) + le(0xC00000, 3) + le(0x7FFFFF, 3),
       {0.5F, -0.5F}},
      {"extensible, float", fmt_chunk(0xFFFE, 1, 32, 3), f32(0.75F), {0.75F}},
      // A partial frame after the last whole one is left.
      {"whole frames only", fmt_chunk(1, 2, 16), le(0x4000, 2) + le(0, 2) + le(0x4000, 2), {0.5F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WavSamples w = decode_wav(riff({{"fmt ", c.fmt}, {"data", c.data}}), 1000);
    ASSERT_TRUE(w.ok) << w.fault;
    EXPECT_EQ(w.samples, c.want);
  }
  // A data chunk cut short (a file still being written): what the file holds.
  std::vector<std::uint8_t> cut =
      riff({{"fmt ", fmt_chunk(1, 1, 16)}, {"data", le(0x4000, 2) + le(0x2000, 2)}});
  // Three of the four declared data bytes remain: one whole 16-bit frame, 0x4000 or 0.5, and half
  // of another that must be dropped.
  cut.pop_back();
  EXPECT_EQ(decode_wav(cut, 1000).samples, std::vector<float>{0.5F});
}

TEST(WavFileTest, DecodesNoOtherEncodingAndSaysWhy) {
  struct Case {
    std::vector<std::uint8_t> file;
    bool other_encoding;
    const char* fault;
  };
  std::string guid_of_another = fmt_chunk(0xFFFE, 1, 16, 1);
  // Only the last byte of the GUID changes. The sub-format tag still says integer PCM, so this
  // passes only if the whole GUID is compared and not just its first two bytes.
  guid_of_another[39] = '\x72';
  // The flag separates a well-formed file in an encoding not decoded here from a file with no data
  // or too many samples; the last two cases are of the second kind. The fmt chunk cut to 24 bytes
  // ends just where its GUID would begin.
  const Case cases[] = {
      {riff({{"fmt ", fmt_chunk(2, 1, 4)}, {"data", "ab"}}), true,
       "its samples are of format tag 2, neither integer PCM nor IEEE float"},
      {riff({{"fmt ", fmt_chunk(0xFFFE, 1, 8, 6)}, {"data", "ab"}}), true,
       "its samples are of format tag 6, neither integer PCM nor IEEE float"},
      {riff({{"fmt ", fmt_chunk(1, 1, 40)}, {"data", "abcde"}}), true,
       "its samples are integer PCM of 40 bits, not 1 to 32"},
      {riff({{"fmt ", fmt_chunk(3, 1, 16)}, {"data", "ab"}}), true,
       "its samples are IEEE float of 16 bits, not 32 or 64"},
      {riff({{"fmt ", guid_of_another}, {"data", "ab"}}), true,
       "its extensible fmt chunk names no sub-format of integer PCM or IEEE float"},
      {riff({{"fmt ", fmt_chunk(0xFFFE, 1, 16, 1).substr(0, 24)}, {"data", "ab"}}), true,
       "its extensible fmt chunk names no sub-format of integer PCM or IEEE float"},
      {riff({{"fmt ", fmt_chunk(1, 1, 16)}}), false, "no data chunk"},
      {riff({{"fmt ", fmt_chunk(1, 1, 8)}, {"data", "abcd"}}), false,
       "4 samples a channel, more than the 3 taken here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // The limit of 3 is one below the 4 samples of the last case. The other cases must be refused
    // for their own reasons.
    const WavSamples w = decode_wav(c.file, 3);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.other_encoding, c.other_encoding);
    EXPECT_EQ(w.fault, c.fault);
    EXPECT_TRUE(w.samples.empty());
  }
}

TEST(WavFileTest, DecodesEveryWavAsLibsndfileReadsIt) {
  if (!have_sound_support()) GTEST_SKIP() << "a build without libsndfile";
  struct Case {
    const char* what;
    int tag, channels, bits, sub_format;
    int align = 0;  // the fmt chunk's block align, when not the bytes of a frame
  };
  const Case cases[] = {
      {"8-bit", 1, 1, 8, 0},
      {"16-bit", 1, 1, 16, 0},
      {"24-bit", 1, 1, 24, 0},
      {"32-bit", 1, 1, 32, 0},
      {"float32", 3, 1, 32, 0},
      {"float64", 3, 1, 64, 0},
      {"16-bit stereo", 1, 2, 16, 0},
      {"24-bit, 3 channels", 1, 3, 24, 0},
      {"8-bit stereo", 1, 2, 8, 0},
      {"float32 stereo", 3, 2, 32, 0},
      {"extensible 16-bit", 0xFFFE, 2, 16, 1},
      {"extensible 24-bit", 0xFFFE, 1, 24, 1},
      {"extensible 32-bit", 0xFFFE, 2, 32, 1},
      {"extensible float32", 0xFFFE, 2, 32, 3},
      {"extensible float64", 0xFFFE, 1, 64, 3},
      {"12-bit", 1, 1, 12, 0},
      {"20-bit stereo", 1, 2, 20, 0},
      {"16-bit, a block align of 6", 1, 1, 16, 0, 6},
      {"float32 stereo, a block align of 4", 3, 2, 32, 0, 4},
  };
  // A fixed seed repeats the same data on each run. The generator is shared by all cases, so
  // adding or moving one changes the random bytes of those after it.
  std::mt19937 rng(13);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int width = (c.bits + 7) / 8;
    // An extensible file carries its real encoding in the sub-format, so the tag alone does not
    // tell floats from integers.
    const bool ieee = c.tag == 3 || c.sub_format == 3;
    // Every byte 00, 80, FF and 7F first (the extremes of each width), then
    // random bytes; float samples mostly within +-2, some of random bits.
    std::string data;
    // One whole frame for each byte value, four frames in all. As float32 the FF frame is a NaN,
    // which is why the comparison below is of bits.
    for (char b : {'\x00', '\x80', '\xFF', '\x7F'}) data += std::string(width * c.channels, b);
    std::uniform_real_distribution<double> level(-2, 2);
    for (int k = 0; k < 3000 * c.channels; ++k) {
      // Integers take random bytes throughout, since every pattern is a valid sample. One float in
      // five does too, which can reach NaNs, infinities and denormals that values within +-2 would
      // hardly ever give.
      if (!ieee || k % 5 == 0) {
        for (int b = 0; b < width; ++b) data.push_back(static_cast<char>(rng()));
      } else if (width == 4) {
        data += le(std::bit_cast<std::uint32_t>(static_cast<float>(level(rng))), 4);
      } else {
        data += le(std::bit_cast<std::uint64_t>(level(rng)), 8);
      }
    }
    // One sample's worth of bytes. In a mono file that is a further whole frame; with more
    // channels it is a partial frame that both readers must drop. For 8-bit mono it makes the data
    // size odd, so the pad byte is exercised as well.
    data +=
        std::string(static_cast<std::size_t>(width), '\x11');  // a partial frame, or an odd size
    std::string fmt = fmt_chunk(c.tag, c.channels, c.bits, c.sub_format);
    // Offset 12 is the block align, after the tag, channels, rate and byte rate. The two cases
    // that set it contradict the real frame size, 2 bytes against 6 and 8 against 4, and both
    // readers must go by the real one.
    if (c.align != 0) fmt.replace(12, 2, le(static_cast<std::uint64_t>(c.align), 2));
    const std::vector<std::uint8_t> file = riff({{"fmt ", fmt}, {"clm ", "<!>64"}, {"data", data}});
    const WavSamples ours = decode_wav(file, 1 << 20);
    const SoundReading theirs = read_sound(file, 1 << 20);
    ASSERT_TRUE(ours.ok) << ours.fault;
    ASSERT_TRUE(theirs.ok) << theirs.fault;
    // The sizes must agree before the loop below indexes both vectors by one count.
    ASSERT_EQ(ours.samples.size(), theirs.samples.size());
    // 4 frames of extremes and 3000 random ones, plus the trailing sample where it makes a whole
    // mono frame: 3005 for mono, 3004 otherwise. This catches both readers stopping early
    // together.
    ASSERT_EQ(ours.samples.size(), 3004u + (c.channels == 1 ? 1 : 0));
    for (std::size_t k = 0; k < ours.samples.size(); ++k) {
      // Bits are compared because NaN never equals itself and 0 equals -0; float equality would
      // fail on the first and miss the second.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(ours.samples[k]),
                std::bit_cast<std::uint32_t>(theirs.samples[k]))
          << "sample " << k << ": " << ours.samples[k] << ", libsndfile " << theirs.samples[k];
    }
  }
}

TEST(WavFileTest, WavChunksGiveTheRateChannelsAndDeclaredFrame) {
  const std::string fmt = fmt16(2, 48000);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    int declared;
  };
  // `declared` has three outcomes: the size, 0 for no clm chunk, and -1 for a chunk that declares
  // none. A first chunk wins even when a later one differs, and one after the data is still found.
  const Case cases[] = {
      {"no clm chunk", riff({{"fmt ", fmt}, {"data", "abcd"}}), 0},
      {"a clm chunk", riff({{"fmt ", fmt}, {"clm ", "<!>256 0000000"}, {"data", "abcd"}}), 256},
      // An odd chunk before clm: its pad byte is skipped.
      {"odd chunks padded",
       riff({{"LIST", "odd"}, {"fmt ", fmt}, {"junk", "x"}, {"clm ", "<!>64"}, {"data", "ab"}}),
       64},
      {"the first clm chunk counts",
       riff({{"fmt ", fmt}, {"clm ", "<!>512"}, {"clm ", "<!>64"}, {"data", "ab"}}), 512},
      {"a clm chunk declaring none", riff({{"fmt ", fmt}, {"clm ", "none"}, {"data", "ab"}}), -1},
      {"after the data too", riff({{"fmt ", fmt}, {"data", "ab"}, {"clm ", "<!>64"}}), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WavChunks w = read_wav_chunks(c.file);
    ASSERT_TRUE(w.ok) << w.fault;
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.sample_rate, 48000);
    EXPECT_EQ(w.declared, c.declared);
  }
  // The data chunk may be cut short (a file still being written), and so
  // may the last pad byte.
  std::vector<std::uint8_t> cut = riff({{"fmt ", fmt}, {"data", std::string(100, 'x')}});
  // 40 of the 100 declared data bytes remain.
  cut.resize(cut.size() - 60);
  EXPECT_TRUE(read_wav_chunks(cut).ok);
  // The odd LIST chunk comes last, so pop_back removes its pad byte and nothing else. The fault
  // must be the absent data chunk, not a chunk running past the end.
  std::vector<std::uint8_t> unpadded = riff({{"fmt ", fmt}, {"clm ", "<!>2"}, {"LIST", "odd"}});
  unpadded.pop_back();
  EXPECT_EQ(read_wav_chunks(unpadded).fault, "no data chunk");
  // After the data, a chunk cut short ends the walk.
  std::vector<std::uint8_t> tail = riff({{"fmt ", fmt}, {"data", "ab"}, {"cue ", "0123456789"}});
  // The cue chunk keeps 6 of its 10 declared bytes. With fmt and data already read the file still
  // counts as whole; an overlong chunk before the data is a fault, as the refusal test checks.
  tail.resize(tail.size() - 4);
  EXPECT_TRUE(read_wav_chunks(tail).ok);
}

TEST(WavFileTest, OtherChunksDeclareFrameSizesAndCarryTheRecipe) {
  const std::string fmt = fmt16(1, 44100);
  // An smpl chunk: 36 bytes of fields (the loop count at 28), then loops of
  // cue id, type, start, end, fraction, play count.
  const auto smpl = [](int loops, int start, int end) {
    return le(0, 28) + le(loops, 4) + le(0, 4) + le(0, 8) + le(start, 4) + le(end, 4) + le(0, 8);
  };
  // A cue chunk of points at these sample offsets (id, position, "data", 0, 0, offset).
  const auto cue = [](std::initializer_list<int> offsets) {
    std::string b = le(static_cast<int>(offsets.size()), 4);
    for (int o : offsets) b += le(1, 4) + le(o, 4) + "data" + le(0, 8) + le(o, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::string id, body;
    int srge, smpl, cue;
  };
  // A loop's end is its last sample, inclusive, so 0 to 2047 declares 2048. Cue points at 0, 512
  // and 1024 are 512 apart; at 0, 512 and 1000 the gaps are 512 and 488, so nothing is declared.
  const Case cases[] = {
      {"srge: version, frame size", "srge", le(1, 4) + le(256, 4), 256, 0, 0},
      {"srge too short", "srge", le(1, 4), 0, 0, 0},
      {"srge of 1", "srge", le(1, 4) + le(1, 4), 0, 0, 0},
      {"smpl loop from 0", "smpl", smpl(1, 0, 2047), 0, 2048, 0},
      {"smpl loop from 10", "smpl", smpl(1, 10, 2047), 0, 0, 0},
      {"smpl with no loop", "smpl", smpl(0, 0, 2047), 0, 0, 0},
      {"cue evenly from 0", "cue ", cue({0, 512, 1024, 1536}), 0, 0, 512},
      {"cue of one point", "cue ", cue({0}), 0, 0, 0},
      {"cue not from 0", "cue ", cue({100, 612}), 0, 0, 0},
      {"cue unevenly", "cue ", cue({0, 512, 1000}), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The chunk under test follows the data, so these cases also need the walk to go on past it.
    const std::vector<std::uint8_t> file =
        riff({{"fmt ", fmt}, {"data", "ab"}, {c.id.c_str(), c.body}});
    const WavChunks w = read_wav_chunks(file);
    ASSERT_TRUE(w.ok) << w.fault;
    EXPECT_EQ(w.srge, c.srge);
    EXPECT_EQ(w.smpl, c.smpl);
    EXPECT_EQ(w.cue, c.cue);
    EXPECT_EQ(w.recipe_size, 0u);
  }
  // The recipe: written after the data, found there, an odd one padded.
  const std::vector<float> samples = {0.5F, -0.25F};
  const std::string recipe = "smooth\n";
  // The recipe is "smooth\nab", 9 bytes, odd on purpose so that a pad byte is needed.
  const std::vector<std::uint8_t> wav =
      wav_bytes(samples, WavEncoding::kFloat32, 44100, 2, recipe + "ab");
  const WavChunks w = read_wav_chunks(wav);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(std::string(wav.begin() + static_cast<std::ptrdiff_t>(w.recipe_at),
                        wav.begin() + static_cast<std::ptrdiff_t>(w.recipe_at + w.recipe_size)),
            "smooth\nab");
  // The file's last 18 bytes: id 4, size 4, text 9, pad 1. The size says 9, without the pad.
  EXPECT_EQ(std::string(wav.end() - 18, wav.end()), std::string("rcpe\x09\0\0\0smooth\nab\0", 18));
  // The recipe after the data must not leak into the samples.
  EXPECT_EQ(decode_wav(wav, 10).samples, samples);
  EXPECT_EQ(w.declared, 2);
}

TEST(WavFileTest, WavChunksRefuseWhatIsNotAWav) {
  const std::string fmt = fmt16(1, 44100);
  std::vector<std::uint8_t> rifx = riff({{"fmt ", fmt}, {"data", "ab"}});
  // RIFX marks the big-endian form of the container, whose sizes would be misread here.
  rifx[3] = 'X';
  std::vector<std::uint8_t> aiff = riff({{"fmt ", fmt}, {"data", "ab"}});
  std::memcpy(&aiff[8], "AIFF", 4);
  std::vector<std::uint8_t> long_fmt = riff({{"fmt ", fmt}, {"data", "ab"}});
  // The fmt chunk's id is at byte 12 and its size at 16. The file has 46 bytes and the chunk's
  // content starts at 20, which leaves the 26 that the fault reports.
  long_fmt[16] = 30;  // the fmt chunk's size, now past the end
  std::vector<std::uint8_t> huge = riff({{"LIST", "ab"}, {"fmt ", fmt}, {"data", "ab"}});
  // The largest u32: added to the content's position, 20, in 32 bits it would wrap to 19 and seem
  // to fit. The bound has to be checked without that overflow.
  std::memcpy(&huge[16], "\xFF\xFF\xFF\xFF", 4);
  struct Case {
    std::vector<std::uint8_t> file;
    const char* fault;
  };
  const Case cases[] = {
      {{}, "not a RIFF WAVE file"},
      {std::vector<std::uint8_t>(rifx.begin(), rifx.begin() + 11), "not a RIFF WAVE file"},
      {rifx, "not a RIFF WAVE file"},
      {aiff, "not a RIFF WAVE file"},
      {long_fmt, "its \"fmt \" chunk at byte 12 has 30 bytes, more than the 26 after it"},
      {huge, "its \"LIST\" chunk at byte 12 has 4294967295 bytes, more than the 36 after it"},
      {riff({{"fmt ", fmt.substr(0, 14)}, {"data", "ab"}}),
       "its fmt chunk has 14 bytes, fewer than 16"},
      {riff({{"fmt ", fmt16(0, 44100)}, {"data", "ab"}}), "its fmt chunk gives no channels"},
      {riff({{"fmt ", fmt16(1, 0)}, {"data", "ab"}}), "its fmt chunk gives a sample rate of 0"},
      {riff({{"data", "ab"}, {"fmt ", fmt}}), "its data chunk comes before any fmt chunk"},
      {riff({{"clm ", "<!>64"}}), "no fmt chunk"},
      {riff({{"fmt ", fmt}}), "no data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const WavChunks w = read_wav_chunks(c.file);
    // Both the flag and the exact words are checked, so changing a message in the reader means
    // changing it here.
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.fault, c.fault);
  }
}

TEST(WavFileTest, WritesMonoWavsOfBothEncodings) {
  // Chosen for the int16 rules: 0.5 gives 16383.5 and rounds to 16384, 1.5 and -2 go past the ends
  // and clamp, and 0.75 / 32767 gives 0.75, which rounds to 1 where truncation would give 0.
  const std::vector<float> samples = {0.0F, 0.5F, -1.0F, 1.5F, -2.0F, 0.75F / 32767};
  // Float: RIFF size, an 18-byte fmt of tag 3 with no extension, fact with
  // the sample count, the clm chunk, then the samples as they are.
  const std::vector<std::uint8_t> wav = wav_bytes(samples, WavEncoding::kFloat32, 44100, 2048);
  const std::string clm = "<!>2048 00000000";
  // 12 for RIFF and WAVE, then each chunk's 8-byte header and its content, with only the header of
  // data: 82 bytes in all.
  const std::size_t header = 12 + 8 + 18 + 8 + 4 + 8 + clm.size() + 8;
  ASSERT_EQ(wav.size(), header + 4 * samples.size());
  const std::string head(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(header));
  // Only the low byte is filled in. The size is 82 + 24 - 8 = 98; a longer sample list that took
  // it past 255 would need the other bytes too.
  const std::string riff_size = {static_cast<char>(wav.size() - 8), 0, 0, 0};
  EXPECT_EQ(head, "RIFF" + riff_size + "WAVE" + std::string("fmt \x12\0\0\0\x03\0\x01\0", 12) +
                      std::string("\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x20\0\0\0", 14) +
                      std::string("fact\x04\0\0\0\x06\0\0\0", 12) +
                      std::string("clm \x10\0\0\0", 8) + clm + std::string("data\x18\0\0\0", 8));
  for (std::size_t k = 0; k < samples.size(); ++k) {
    float back = 0;
    // The samples start at byte 82, not a multiple of 4, so they are copied out and not read
    // through a float pointer.
    std::memcpy(&back, &wav[header + 4 * k], 4);
    EXPECT_EQ(back, samples[k]) << k;
  }
  const WavChunks chunks = read_wav_chunks(wav);
  ASSERT_TRUE(chunks.ok) << chunks.fault;
  EXPECT_EQ(chunks.format, 3);
  EXPECT_EQ(chunks.declared, 2048);

  // int16: a 16-byte fmt of tag 1, no fact, no clm without a frame size;
  // s * 32767 rounded, clamped at the ends.
  const std::vector<std::uint8_t> pcm = wav_bytes(samples, WavEncoding::kPcm16, 22050, 0);
  ASSERT_EQ(pcm.size(), 44 + 2 * samples.size());
  EXPECT_EQ(std::string(pcm.begin() + 12, pcm.begin() + 44),
            std::string("fmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0"
                        "data\x0C\0\0\0",
                        32));
  // -1 becomes -32767, since the scale is 32767; -32768 is reached only by clamping.
  EXPECT_EQ(std::vector<std::uint8_t>(pcm.begin() + 44, pcm.end()),
            int16s({0, 16384, -32767, 32767, -32768, 1}));
  EXPECT_EQ(read_wav_chunks(pcm).declared, 0);
  // An odd clm text gets its pad byte.
  EXPECT_EQ(wav_bytes({}, WavEncoding::kPcm16, 44100, 128).size(), 44u + 8 + 15 + 1);
}

}  // namespace
}  // namespace kolvane::view
