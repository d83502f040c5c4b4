// libFuzzer target for kolview import's sound reader: any bytes in, read as
// the kind their signature names, else as a WAV (as a file named .wav is).
// What it refuses it must say why; what it reads must be whole frames of a
// size from 2 to the largest, at most the largest sound, with less than a
// frame left over.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/file_kind.h"
#include "tests/fuzz/invariant.h"
#include "tables/input_limits.h"
#include "tables/wav_file.h"
#include "view/wavetable_io.h"

using kolvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvane;
  using namespace kolvane::view;
  const std::span<const std::uint8_t> bytes(data, size);
  FileKind kind = kind_of(bytes, "");
  if (kind != FileKind::kWt && kind != FileKind::kFlac && kind != FileKind::kAiff &&
      kind != FileKind::kOgg) {
    kind = FileKind::kWav;
  }
  const TableReading r = read_table(bytes, kind, 0);
  if (!r.ok) {
    check(!r.fault.empty(), "fault described");
    return 0;
  }
  const Frames& f = r.frames;
  check(f.frame_size >= 2 || (f.frame_size == 1 && f.samples.size() == 1),
        "a frame of at least 2 samples, or a single sample");
  check(f.frame_size <= kLargestFrameSize, "a frame size in range");
  check(f.count() >= 1 && f.samples.size() == f.count() * f.frame_size, "whole frames");
  check(f.samples.size() + r.origin.partial <= kMaxSamples, "at most the largest sound");
  check(r.origin.partial < static_cast<std::size_t>(f.frame_size), "less than a frame left over");
  return 0;
}
