// A recording made into a table: the part of it chosen is cut into 61 equal
// segments, and wave j is the sound at the middle of segment j, at
// from + (j + 0.5) (to - from) / 61 seconds. There its period is found
// (pitch.h), or given, and its harmonics 1..63 are measured over two periods
// around that moment: a Fourier sum along the sound's phase, which follows a
// pitch that glides (the period is found a period before and after, and the
// frequency taken to change evenly between them), under a Hann window of
// the two periods, so that a steady sound's harmonics do not leak into
// each other. Harmonics at or above the recording's Nyquist frequency are
// empty. Each wave is then written as the import writes a table's
// magnitudes (import.h): each harmonic in sine phase, its magnitude kept, in
// mode t as samples, in mode w as amplitudes.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/wave_picture.h"
#include "tables/band_limit.h"
#include "tables/import.h"

namespace kolvane::view {

struct RecordingSettings {
  ImportMode mode = ImportMode::kDirect;
  ImportLevel level = ImportLevel::kPeak;  // mode t only
  double from = 0;                         // seconds
  double to = -1;                          // seconds; below 0: the end of the recording
  double pitch = 0;                        // Hz, kLowestPitch..kHighestPitch; 0: found
};

// The sound at one moment, as the import measures it.
struct Moment {
  std::array<double, kHighestHarmonic> magnitude{};  // [h] for harmonics 1..63; [0] unused
  double energy = 0;  // the energy a sample of the sound holds there, but for its offset
};

// The harmonics of `sound` at sample `at`, where its periods are `before` at
// at - period, `period` at at, `after` at at + period (in samples): see above.
// The two periods must lie inside the sound.
Moment measure_moment(std::span<const float> sound, double at, double before, double period,
                      double after);

struct RecordingImport {
  bool ok = false;
  std::string fault;  // when !ok: the part is not in the recording, or a wave has no steady pitch
  TableImport table;  // the picture, and the gain the import applied
  std::array<double, kWaveCount> pitch{};  // each wave's pitch, Hz
  double from = 0;                         // the part taken, seconds
  double to = 0;
  double energy_kept = 1;  // 0..1: the share of the sound's energy at the waves' moments that
                           // the instrument plays, harmonic by harmonic
};

// The table of the recording `sound` (its first channel) at `rate` samples a
// second, as `settings` say. The part must lie in the recording and be
// longer than nothing; --to may be up to half a hundredth of a second past
// the end (what the report's figures round to).
RecordingImport import_recording(std::span<const float> sound, double rate,
                                 const RecordingSettings& settings);

// "A3 +0 cents": the equal-tempered note nearest `hz` (A4 = 440 Hz), sharps
// for the black keys, and how far from it.
std::string note_name(double hz);

// The one line `kolview import --as sound` prints for `result`, the import
// of `samples` samples a channel at `rate` read from the file `name` (from
// the first of its `channels`): how long it is, the pitch (found, moving or
// given), the part taken, the share of energy kept, the gain applied. No
// newline at the end.
std::string recording_report(std::string_view name, std::size_t samples, double rate, int channels,
                             const RecordingSettings& settings, const RecordingImport& result);

}  // namespace kolvane::view
