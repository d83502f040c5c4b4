// Parsing and writing `clm ` chunks and RIFF WAVE files, and framing a WAV's
// samples.
#include "tables/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/message_text.h"
#include "tables/input_limits.h"
#include "tables/little_endian.h"
#include "tables/table_recipe.h"

namespace kolvane::view {

int clm_frame_size(std::span<const std::uint8_t> text) {
  if (text.size() < 4 || std::memcmp(text.data(), "<!>", 3) != 0) return -1;
  long value = 0;
  std::size_t at = 3;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > kLargestFrameSize) return -1;
  }
  return at == 3 || value < 2 ? -1 : static_cast<int>(value);
}

std::string clm_text(int frame_size) { return "<!>" + std::to_string(frame_size) + " 00000000"; }

namespace {

constexpr std::size_t kChunkHeader = 8;
constexpr std::uint16_t kWavPcm = 1;
constexpr std::uint16_t kWavFloat = 3;
constexpr std::uint16_t kWavExtensible = 0xFFFE;
// An extensible fmt chunk's sub-format GUID after its first two bytes (the
// format tag): {0000xxxx-0000-0010-8000-00AA00389B71}.
constexpr std::uint8_t kSubFormatTail[14] = {0, 0, 0,    0, 0x10, 0,    0x80,
                                             0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

bool id_is(std::span<const std::uint8_t> b, std::size_t at, const char* id) {
  return std::memcmp(b.data() + at, id, 4) == 0;
}

WavChunks not_wav(std::string why) {
  WavChunks c;
  c.fault = std::move(why);
  return c;
}

// A chunk's id as text for a message: its four bytes, any that is not
// printable shown as '?'.
std::string shown_id(std::span<const std::uint8_t> b, std::size_t at) {
  std::string id;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::uint8_t c = b[at + k];
    id += c >= ' ' && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return id;
}

void put_text(std::vector<std::uint8_t>& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

void put_chunk_header(std::vector<std::uint8_t>& out, const char* id, std::size_t size) {
  put_text(out, {id, 4});
  put_u32(out, static_cast<std::uint32_t>(size));
}

}  // namespace

namespace {

// A frame size a chunk declares, or 0 when it is out of range.
int frame_size_or_none(std::uint32_t size) {
  return size >= 2 && size <= kLargestFrameSize ? static_cast<int>(size) : 0;
}

// The frame size an `smpl` chunk's body declares: its first loop's end plus
// one when that loop starts at sample 0 (the loops start at byte 36, 24
// bytes each: cue id, type, start, end, fraction, play count).
int smpl_frame_size(std::span<const std::uint8_t> body) {
  constexpr std::size_t kLoops = 36;
  if (body.size() < kLoops + 24 || little_u32(body, 28) == 0) return 0;
  const std::uint32_t end = little_u32(body, kLoops + 12);
  return little_u32(body, kLoops + 8) == 0 && end < kLargestFrameSize ? frame_size_or_none(end + 1)
                                                                      : 0;
}

// The frame size a `cue ` chunk's body declares: the spacing of its points'
// sample offsets (a count, then 24 bytes a point, the offset last) when there
// are two or more, the first at 0, each the same step after the one before.
int cue_frame_size(std::span<const std::uint8_t> body) {
  constexpr std::size_t kPoint = 24;
  if (body.size() < 4) return 0;
  const std::size_t count = std::min<std::size_t>(little_u32(body, 0), (body.size() - 4) / kPoint);
  if (count < 2) return 0;
  const auto offset = [&](std::size_t p) { return little_u32(body, 4 + p * kPoint + 20); };
  const std::uint32_t step = offset(1);
  if (offset(0) != 0) return 0;
  for (std::size_t p = 2; p < count; ++p) {
    if (offset(p) - offset(p - 1) != step || offset(p) < offset(p - 1)) return 0;
  }
  return frame_size_or_none(step);
}

}  // namespace

WavChunks read_wav_chunks(std::span<const std::uint8_t> file) {
  if (file.size() < 12 || !id_is(file, 0, "RIFF") || !id_is(file, 8, "WAVE")) {
    return not_wav("not a RIFF WAVE file");
  }
  WavChunks c;
  bool have_format = false;
  bool have_recipe = false;
  std::size_t at = 12;
  while (file.size() - at >= kChunkHeader) {
    const std::uint32_t size = little_u32(file, at + 4);
    const std::size_t body = at + kChunkHeader;
    const bool data = id_is(file, at, "data") && !c.ok;
    const std::size_t held = file.size() - body;
    if (size > held && c.ok) break;  // what follows the samples may be cut short
    if (size > held && !data) {
      return not_wav("its \"" + shown_id(file, at) + "\" chunk at byte " + std::to_string(at) +
                     " has " + counted(size, "byte") + ", more than the " + std::to_string(held) +
                     " after it");
    }
    const std::span<const std::uint8_t> bytes =
        file.subspan(body, std::min<std::size_t>(size, held));
    if (data) {
      if (!have_format) return not_wav("its data chunk comes before any fmt chunk");
      c.ok = true;
      c.data_at = body;
      c.data_size = bytes.size();
      if (size > held) return c;  // cut short: nothing follows
    } else if (id_is(file, at, "fmt ") && !have_format) {
      if (size < 16) {
        return not_wav("its fmt chunk has " + std::to_string(size) + " bytes, fewer than 16");
      }
      c.format = little_u16(file, body);
      c.channels = little_u16(file, body + 2);
      c.sample_rate =
          static_cast<int>(std::min<std::uint32_t>(little_u32(file, body + 4), 1U << 30));
      c.bits = little_u16(file, body + 14);
      if (c.format == kWavExtensible && size >= 40 && little_u16(file, body + 16) >= 22 &&
          std::memcmp(file.data() + body + 26, kSubFormatTail, sizeof kSubFormatTail) == 0) {
        c.sub_format = little_u16(file, body + 24);
      }
      if (c.channels == 0) return not_wav("its fmt chunk gives no channels");
      if (c.sample_rate == 0) return not_wav("its fmt chunk gives a sample rate of 0");
      have_format = true;
    } else if (id_is(file, at, "clm ") && c.declared == 0) {
      c.declared = clm_frame_size(bytes);
    } else if (id_is(file, at, "srge") && c.srge == 0 && size >= 8) {
      c.srge = frame_size_or_none(little_u32(bytes, 4));
    } else if (id_is(file, at, "smpl") && c.smpl == 0) {
      c.smpl = smpl_frame_size(bytes);
    } else if (id_is(file, at, "cue ") && c.cue == 0) {
      c.cue = cue_frame_size(bytes);
    } else if (id_is(file, at, kRecipeChunkId) && !have_recipe && size <= kMaxRecipeChunkBytes) {
      have_recipe = true;
      c.recipe_at = body;
      c.recipe_size = size;
    }
    at = body + size + (size % 2);  // an odd size is followed by a pad byte
    if (at > file.size()) break;    // (the last one may be missing)
  }
  if (c.ok) return c;
  return not_wav(have_format ? "no data chunk" : "no fmt chunk");
}

namespace {

// Why decode_wav does not decode the samples of a WAV of `chunks`, whose
// samples are of format tag `tag` (an extensible chunk's sub-format).
std::string other_encoding(const WavChunks& chunks, int tag) {
  const std::string bits = std::to_string(chunks.bits) + " bits";
  if (chunks.format == kWavExtensible && tag == 0) {
    return "its extensible fmt chunk names no sub-format of integer PCM or IEEE float";
  }
  if (tag == kWavPcm) return "its samples are integer PCM of " + bits + ", not 1 to 32";
  if (tag == kWavFloat) return "its samples are IEEE float of " + bits + ", not 32 or 64";
  return "its samples are of format tag " + std::to_string(tag) +
         ", neither integer PCM nor IEEE float";
}

// Sample `at` of a WAV as libsndfile reads it: integer PCM of `width` bytes
// (1: unsigned), else IEEE float of `width` bytes.
float wav_sample(std::span<const std::uint8_t> b, std::size_t at, int width, bool pcm) {
  if (!pcm && width == 4) return float_of(little_u32(b, at));
  if (!pcm) {
    const std::uint64_t u = little_u32(b, at) | static_cast<std::uint64_t>(little_u32(b, at + 4))
                                                    << 32;
    double d = 0;
    std::memcpy(&d, &u, sizeof d);
    // Past the largest float (and half its last step) the nearest is infinity.
    constexpr double kRoundsToInfinity = 0x1.ffffffp+127;
    return std::abs(d) < kRoundsToInfinity || std::isnan(d) ? static_cast<float>(d)
           : d < 0                                          ? -HUGE_VALF
                                                            : HUGE_VALF;
  }
  switch (width) {
    case 1: return static_cast<float>(b[at] - 128) * (1.0F / 128);
    case 2:
      return static_cast<float>(static_cast<std::int16_t>(little_u16(b, at))) * (1.0F / 32768);
    case 3: {
      // The sample in the top three bytes of an int32, as an int32 of 2^31 full scale.
      const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) << 8 |
                                               static_cast<std::uint32_t>(b[at + 1]) << 16 |
                                               static_cast<std::uint32_t>(b[at + 2]) << 24);
      return static_cast<float>(v) * (1.0F / 2147483648.0F);
    }
    default:
      return static_cast<float>(static_cast<std::int32_t>(little_u32(b, at))) *
             (1.0F / 2147483648.0F);
  }
}

}  // namespace

WavSamples decode_wav(std::span<const std::uint8_t> file, std::size_t limit) {
  WavSamples w;
  w.chunks = read_wav_chunks(file);
  const WavChunks& c = w.chunks;
  if (!c.ok) {
    w.fault = c.fault;
    return w;
  }
  const int tag = c.format == kWavExtensible ? c.sub_format : c.format;
  // Integer samples take the bytes their bits need (12 bits: 2), as libsndfile reads them.
  const int width = (c.bits + 7) / 8;
  const bool pcm = tag == kWavPcm && c.bits >= 1 && c.bits <= 32;
  if (!pcm && !(tag == kWavFloat && (c.bits == 32 || c.bits == 64))) {
    w.other_encoding = true;
    w.fault = other_encoding(c, tag);
    return w;
  }
  const std::size_t frame = static_cast<std::size_t>(width) * c.channels;
  const std::size_t count = c.data_size / frame;
  if (count > limit) {
    w.fault = too_many_samples_fault(count, limit);
    return w;
  }
  w.samples.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    w.samples[k] = wav_sample(file, c.data_at + k * frame, width, pcm);
  }
  w.ok = true;
  return w;
}

std::vector<std::uint8_t> wav_bytes(std::span<const float> samples, WavEncoding encoding,
                                    int sample_rate, int frame_size, std::string_view recipe) {
  const bool float32 = encoding == WavEncoding::kFloat32;
  const std::size_t width = float32 ? 4 : 2;
  const std::string clm = frame_size > 0 ? clm_text(frame_size) : std::string();
  const std::size_t clm_chunk = clm.empty() ? 0 : kChunkHeader + clm.size() + clm.size() % 2;
  const std::size_t format_size = float32 ? 18 : 16;
  const std::size_t fact_chunk = float32 ? kChunkHeader + 4 : 0;
  const std::size_t data_size = width * samples.size();
  const std::size_t recipe_chunk =
      recipe.empty() ? 0 : kChunkHeader + recipe.size() + recipe.size() % 2;
  const std::size_t total = 12 + kChunkHeader + format_size + fact_chunk + clm_chunk +
                            kChunkHeader + data_size + recipe_chunk;
  std::vector<std::uint8_t> out;
  out.reserve(total);
  put_chunk_header(out, "RIFF", total - kChunkHeader);
  put_text(out, "WAVE");
  put_chunk_header(out, "fmt ", format_size);
  put_u16(out, float32 ? kWavFloat : kWavPcm);
  put_u16(out, 1);  // mono
  put_u32(out, static_cast<std::uint32_t>(sample_rate));
  put_u32(out, static_cast<std::uint32_t>(sample_rate * width));
  put_u16(out, static_cast<std::uint16_t>(width));
  put_u16(out, static_cast<std::uint16_t>(8 * width));
  if (float32) {
    put_u16(out, 0);  // no extension
    put_chunk_header(out, "fact", 4);
    put_u32(out, static_cast<std::uint32_t>(samples.size()));
  }
  if (!clm.empty()) {
    put_chunk_header(out, "clm ", clm.size());
    put_text(out, clm);
    if (clm.size() % 2 != 0) out.push_back(0);
  }
  put_chunk_header(out, "data", data_size);
  for (float s : samples) {
    if (float32) {
      put_u32(out, bits_of(s));
    } else {
      const float scaled = s * 32767.0F;
      const long v = !(scaled > -32768.0F) ? -32768
                     : scaled >= 32767.0F  ? 32767
                                           : std::lrint(scaled);
      put_u16(out, static_cast<std::uint16_t>(v));
    }
  }
  if (!recipe.empty()) {
    put_chunk_header(out, kRecipeChunkId, recipe.size());
    put_text(out, recipe);
    if (recipe.size() % 2 != 0) out.push_back(0);
  }
  return out;
}

}  // namespace kolvane::view
