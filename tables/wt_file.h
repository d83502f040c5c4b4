// The `.wt` wavetable file: the 4 bytes "vawt", then little-endian the frame
// size (u32, a power of two from 2 to 4096), the frame count (u16, 1 to 512)
// and the flags (u16: kWtOneShot set means a one-shot sample rather than a
// table, whose "frame" may be of any size from 2 to kLargestFrameSize;
// kWtInt16 set means int16 samples, else float32; kWtFullRange set means
// int16 full scale is 2^15, else 2^14), then the samples, frame after frame.
// Readers go by the header and ignore what follows the last frame; the
// files written here put the table's recipe there (table_recipe.h): the 4
// bytes kRecipeChunkId, its size as a little-endian u32 and the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/frames.h"

namespace kolvane::view {

inline constexpr std::uint16_t kWtOneShot = 0x0001;
inline constexpr std::uint16_t kWtInt16 = 0x0004;
inline constexpr std::uint16_t kWtFullRange = 0x0008;
inline constexpr int kWtHeaderBytes = 12;
inline constexpr int kWtMaxFrameSize = 4096;
inline constexpr int kWtMaxFrames = 512;

struct WtReading {
  bool ok = false;
  std::string fault;         // what is wrong with the file, when !ok
  Frames frames;             // the whole frames the file holds
  std::size_t promised = 0;  // the frames its header promises (more than it holds when cut short)
  bool one_shot = false;     // its flags say a one-shot sample
  std::string recipe;        // the recipe after the frames, or none
};

// Reads a `.wt` file's bytes: the whole frames it holds, the header's promise
// and the recipe after them when the frames are all there. A short header,
// the wrong magic, a frame size or count out of range, or not one whole
// frame gives !ok and the reason.
WtReading read_wt(std::span<const std::uint8_t> file);

// The bytes of a float32 `.wt` file holding `frames` (a frame size and count
// that read_wt accepts), and after them `recipe` (at most
// kMaxRecipeChunkBytes) when there is one.
std::vector<std::uint8_t> wt_bytes(const Frames& frames, std::string_view recipe = {});

}  // namespace kolvane::view
