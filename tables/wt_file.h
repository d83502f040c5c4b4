// The `.wt` wavetable file: the 4 bytes "vawt", then little-endian the frame
// size (u32, a power of two from 2 to 4096), the frame count (u16, 1 to 512)
// and the flags (u16: kWtInt16 set means int16 samples, else float32;
// kWtFullRange set means int16 full scale is 2^15, else 2^14), then the
// samples, frame after frame; bytes after the last frame are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tables/frames.h"

namespace kolvane::view {

inline constexpr std::uint16_t kWtInt16 = 0x0004;
inline constexpr std::uint16_t kWtFullRange = 0x0008;
inline constexpr int kWtHeaderBytes = 12;
inline constexpr int kWtMaxFrameSize = 4096;
inline constexpr int kWtMaxFrames = 512;

struct WtReading {
  bool ok = false;
  std::string fault;  // what is wrong with the file, when !ok
  Frames frames;
};

// Reads a `.wt` file's bytes. Anything that is not a whole such file (a short
// header, the wrong magic, a frame size or count out of range, fewer samples
// than the header promises) gives !ok and the reason.
WtReading read_wt(std::span<const std::uint8_t> file);

// The bytes of a float32 `.wt` file holding `frames` (a frame size and count
// that read_wt accepts).
std::vector<std::uint8_t> wt_bytes(const Frames& frames);

}  // namespace kolvane::view
