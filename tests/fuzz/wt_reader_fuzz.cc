// libFuzzer target for the .wt reader: any bytes in. Whatever it is given,
// the reader must not read outside them; what it refuses it must say why;
// what it accepts must be a frame size (any, for a one-shot sample) and count in range with every
// promised sample, and, when the file is float32, write back to the same bytes (but the frame
// count, where the header promised more frames than it holds).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tables/wav_file.h"
#include "tables/wt_file.h"
#include "tests/fuzz/invariant.h"

using kolvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvane::view;
  const std::span<const std::uint8_t> file(data, size);
  const WtReading r = read_wt(file);
  if (!r.ok) {
    check(!r.fault.empty(), "fault described");
    return 0;
  }
  const Frames& f = r.frames;
  if (r.one_shot) {
    check(f.frame_size >= 2 && f.frame_size <= kLargestFrameSize, "a one-shot's size in range");
  } else {
    check(f.frame_size >= 2 && f.frame_size <= kWtMaxFrameSize &&
              (f.frame_size & (f.frame_size - 1)) == 0,
          "frame size a power of two from 2 to 4096");
  }
  check(f.count() >= 1 && f.count() <= kWtMaxFrames, "frame count from 1 to 512");
  check(r.promised >= f.count(), "no more frames than the header promises");
  const bool cut = r.promised != f.count();
  check(f.samples.size() == f.count() * f.frame_size, "whole frames");
  const bool int16 = (data[10] & kWtInt16) != 0;
  check(size >= kWtHeaderBytes + f.samples.size() * (int16 ? 2 : 4), "every sample in the file");
  if (!int16) {
    const std::vector<std::uint8_t> again = wt_bytes(f);
    for (std::size_t k = 0; k < again.size(); ++k) {
      const bool count_field = k == 8 || k == 9;
      check(k == 10 || k == 11 || (cut && count_field) || again[k] == data[k],
            "written back to the same bytes");
    }
  }
  return 0;
}
