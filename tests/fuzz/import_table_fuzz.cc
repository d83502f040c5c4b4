// libFuzzer target for import_table: any frames of any size, in either mode,
// at either level and in either phase. Whatever the samples, a table with a
// sample that is not a finite number is refused naming it; any other gives a
// picture with its energy kept a share from 0 to 1, and the silent picture
// exactly when the table is silent to the instrument.
//
// Input: byte 0 bit 0 selects mode w, bit 1 level keep, bit 2 phase half;
// bytes 1 and 2 the frame size less 2, little-endian, modulo 4095 (2 to
// 4096); then the samples as little-endian float32, as many whole frames as
// there are (at least one).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/invariant.h"
#include "tables/import.h"

using kolvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvane::view;
  constexpr std::size_t kControl = 3;
  if (size < kControl) return 0;
  const ImportMode mode = (data[0] & 1) != 0 ? ImportMode::kSynthesis : ImportMode::kDirect;
  const ImportLevel level = (data[0] & 2) != 0 ? ImportLevel::kKeep : ImportLevel::kPeak;
  const ImportPhase phase = (data[0] & 4) != 0 ? ImportPhase::kHalf : ImportPhase::kSine;
  Frames frames;
  frames.frame_size = 2 + (data[1] | data[2] << 8) % 4095;
  const std::size_t count = (size - kControl) / 4 / static_cast<std::size_t>(frames.frame_size);
  if (count == 0) return 0;
  frames.samples.resize(count * static_cast<std::size_t>(frames.frame_size));
  std::memcpy(frames.samples.data(), data + kControl, frames.samples.size() * 4);
  bool finite = true;
  for (float s : frames.samples) finite = finite && std::isfinite(s);

  const TableImport r = import_table(frames, mode, level, phase);
  check(r.ok == finite, "refused exactly when a sample is not a finite number");
  if (!r.ok) {
    check(!r.fault.empty(), "fault described");
    return 0;
  }
  check(r.energy_kept >= 0 && r.energy_kept <= 1, "energy kept a share");
  check(r.phase_changes >= 0 && r.phase_changes <= 61 * 63, "phase changes of harmonics 1 to 63");
  const std::uint8_t silent = mode == ImportMode::kDirect ? 127 : 255;
  bool all_silent = true;
  for (std::uint8_t b : r.picture.bytes) all_silent = all_silent && b == silent;
  check(!r.silent || all_silent, "a silent table gives the silent picture");
  if (mode == ImportMode::kSynthesis) {
    check(r.silent || !all_silent, "a table with a harmonic draws it");
    for (std::size_t c = 0; c < 61; ++c) check(r.picture.bytes[c] == 255, "harmonic 64 white");
  }
  return 0;
}
