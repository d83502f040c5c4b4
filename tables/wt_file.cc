// Parsing and writing `.wt` files.
#include "tables/wt_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "core/file_kind.h"
#include "tables/little_endian.h"
#include "tables/table_recipe.h"
#include "tables/wav_file.h"

namespace kolvane::view {

namespace {

// Sets only the reason: ok keeps its default of false and frames stays default-constructed, so a
// rejected file hands back no samples.
WtReading fault(std::string why) {
  WtReading r;
  r.fault = std::move(why);
  return r;
}

}  // namespace

WtReading read_wt(std::span<const std::uint8_t> file) {
  if (file.size() < kWtHeaderBytes) {
    return fault("a truncated .wt wavetable: " + std::to_string(file.size()) +
                 " bytes, less than its " + std::to_string(kWtHeaderBytes) + "-byte header");
  }
  // The length check above guarantees 12 bytes, so this comparison and the header reads at offsets
  // 4, 8 and 10 stay inside the file.
  if (!std::equal(kWtSignature.begin(), kWtSignature.end(), file.begin())) {
    return fault("not a .wt wavetable: it does not start with \"vawt\"");
  }
  const std::uint32_t size = little_u32(file, 4);
  const std::uint16_t count = little_u16(file, 8);
  const std::uint16_t flags = little_u16(file, 10);
  const bool one_shot = (flags & kWtOneShot) != 0;
  // A one-shot skips the power-of-two rule but not the limits; size is unsigned, so 0 fails the
  // lower bound in both branches.
  if (one_shot ? size < 2 || size > kLargestFrameSize
               : size < 2 || size > kWtMaxFrameSize || !std::has_single_bit(size)) {
    return fault("not a .wt wavetable: a frame size of " + std::to_string(size) +
                 (one_shot ? ", not from 2 to 16777216" : ", not a power of two from 2 to 4096"));
  }
  if (count < 1 || count > kWtMaxFrames) {
    return fault("not a .wt wavetable: a frame count of " + std::to_string(count) +
                 ", not from 1 to 512");
  }
  const bool int16 = (flags & kWtInt16) != 0;
  const std::size_t width = int16 ? 2 : 4;
  const std::size_t available = file.size() - kWtHeaderBytes;
  const std::size_t frame_bytes = size * width;
  // Rounds down to whole frames, so a cut file still gives its complete ones: 20 bytes of 4-sample
  // int16 frames (8 bytes each) give 2, even if 3 are promised.
  const std::size_t whole = std::min<std::size_t>(count, available / frame_bytes);
  if (whole == 0) {
    return fault("a truncated .wt wavetable: its header promises " + std::to_string(count) +
                 " frames of " + std::to_string(size) + (int16 ? " int16" : " float32") +
                 " samples (" + std::to_string(count * frame_bytes) + " bytes), the file holds " +
                 std::to_string(available));
  }
  WtReading r;
  r.ok = true;
  r.promised = count;
  r.one_shot = one_shot;
  r.frames.frame_size = static_cast<int>(size);
  const std::size_t samples = whole * size;
  r.frames.samples.resize(samples);
  const float full_scale = (flags & kWtFullRange) != 0 ? 32768.0F : 16384.0F;
  for (std::size_t k = 0; k < samples; ++k) {
    const std::size_t at = kWtHeaderBytes + k * width;
    // The cast to int16 comes before the one to float to keep the sign: 0xC000 becomes -16384, not
    // 49152.
    if (int16) {
      r.frames.samples[k] =
          static_cast<float>(static_cast<std::int16_t>(little_u16(file, at))) / full_scale;
    } else {
      r.frames.samples[k] = float_of(little_u32(file, at));
    }
  }
  const std::size_t after = kWtHeaderBytes + samples * width;
  // After a cut, the leftover bytes belong to an unfinished frame, so a recipe is looked for only
  // when all promised frames are there. The 8 bytes are the chunk's id and size.
  if (whole == count && file.size() - after >= 8 &&
      std::equal(kRecipeChunkId, kRecipeChunkId + 4,
                 file.begin() + static_cast<std::ptrdiff_t>(after))) {
    const std::size_t text = little_u32(file, after + 4);
    // Comparing with what is left, rather than adding text to an offset, cannot wrap, since at
    // least 8 bytes remain here. A size that fails leaves the recipe empty and the reading still
    // ok.
    if (text <= file.size() - after - 8 && text <= kMaxRecipeChunkBytes) {
      const auto* at = reinterpret_cast<const char*>(file.data() + after + 8);
      r.recipe.assign(at, text);
    }
  }
  return r;
}

std::vector<std::uint8_t> wt_bytes(const Frames& frames, std::string_view recipe) {
  std::vector<std::uint8_t> out(kWtSignature.begin(), kWtSignature.end());
  out.reserve(kWtHeaderBytes + 4 * frames.samples.size());
  put_u32(out, static_cast<std::uint32_t>(frames.frame_size));
  put_u16(out, static_cast<std::uint16_t>(frames.count()));
  put_u16(out, 0);  // float32 samples
  for (float s : frames.samples) put_u32(out, bits_of(s));
  // Without a recipe the file ends at its last frame, with no empty chunk.
  if (!recipe.empty()) {
    out.insert(out.end(), kRecipeChunkId, kRecipeChunkId + 4);
    put_u32(out, static_cast<std::uint32_t>(recipe.size()));
    out.insert(out.end(), recipe.begin(), recipe.end());
  }
  return out;
}

}  // namespace kolvane::view
