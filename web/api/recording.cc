// Recordings: a sound (a WAV's bytes decoded as kolview decodes them, or
// samples the browser decoded) held in the session, its overview, and the
// table a part of it makes as `kolview import --as sound` makes it, with
// each wave's pitch and the report.
#include "tables/recording.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "tables/input_limits.h"
#include "tables/pitch.h"
#include "tables/wav_file.h"
#include "web/api/session.h"

using kolvane::web::Session;

extern "C" {

EMSCRIPTEN_KEEPALIVE double kolvane_largest_recording() {
  return static_cast<double>(kolvane::view::kMaxRecordingSamples);
}
EMSCRIPTEN_KEEPALIVE double kolvane_lowest_pitch() { return kolvane::view::kLowestPitch; }
EMSCRIPTEN_KEEPALIVE double kolvane_highest_pitch() { return kolvane::view::kHighestPitch; }

// Decodes the table buffer as a WAV the way `kolview import --as sound`
// reads it (decode_wav, at most kMaxRecordingSamples a channel) into the
// session's recording: 1, else 0 and the reason in kolvane_text(), or -1
// when its samples are in an encoding decode_wav does not decode (with
// what it is, and the chunks at kolvane_wav_*(), for the caller to decode).
EMSCRIPTEN_KEEPALIVE int kolvane_read_recording(Session* s) {
  kolvane::view::WavSamples wav =
      kolvane::view::decode_wav(s->table, kolvane::view::kMaxRecordingSamples);
  s->chunks = wav.chunks;
  s->table = {};
  if (!wav.ok) {
    s->text = wav.other_encoding ? wav.fault : "not a recording: " + wav.fault;
    return wav.other_encoding ? -1 : 0;
  }
  s->recording = std::move(wav.samples);
  s->recording_rate = wav.chunks.sample_rate;
  s->recording_channels = wav.chunks.channels;
  return 1;
}

// Where the caller puts `count` samples of a recording's first channel that
// it decoded, at `rate` samples a second, from a file of `channels`
// channels; null (with kolvane_text() saying why) past kMaxRecordingSamples
// or without a rate.
EMSCRIPTEN_KEEPALIVE float* kolvane_recording_buffer(Session* s, double count, int rate,
                                                     int channels) {
  if (!(count >= 0) || count > static_cast<double>(kolvane::view::kMaxRecordingSamples)) {
    s->text = kolvane::view::too_many_samples_fault(static_cast<std::size_t>(count),
                                                    kolvane::view::kMaxRecordingSamples);
    return nullptr;
  }
  if (rate < 1 || channels < 1) {
    s->text = "a recording needs a sample rate and a channel";
    return nullptr;
  }
  s->recording.assign(static_cast<std::size_t>(count), 0.0F);
  s->recording_rate = rate;
  s->recording_channels = channels;
  return s->recording.data();
}

EMSCRIPTEN_KEEPALIVE double kolvane_recording_samples(Session* s) {
  return static_cast<double>(s->recording.size());
}
EMSCRIPTEN_KEEPALIVE int kolvane_recording_rate(Session* s) { return s->recording_rate; }
EMSCRIPTEN_KEEPALIVE int kolvane_recording_channels(Session* s) { return s->recording_channels; }

// The lowest and highest sample of each of `columns` equal stretches of the
// recording, pairs one after the other at the returned address (null for no
// columns or more than 65536).
EMSCRIPTEN_KEEPALIVE const float* kolvane_recording_overview(Session* s, int columns) {
  if (columns < 1 || columns > 65536) return nullptr;
  s->overview.assign(2 * static_cast<std::size_t>(columns), 0.0F);
  const std::size_t count = s->recording.size();
  for (std::size_t c = 0; c < static_cast<std::size_t>(columns); ++c) {
    const std::size_t first = c * count / static_cast<std::size_t>(columns);
    const std::size_t last =
        std::max(first + 1, (c + 1) * count / static_cast<std::size_t>(columns));
    if (first >= count) break;
    const auto [low, high] = std::minmax_element(
        s->recording.begin() + static_cast<std::ptrdiff_t>(first),
        s->recording.begin() + static_cast<std::ptrdiff_t>(std::min(last, count)));
    s->overview[2 * c] = *low;
    s->overview[2 * c + 1] = *high;
  }
  return s->overview.data();
}

// Makes the recording's part from `from` to `to` seconds (`to` below 0: its
// end) into a picture in the mode letter `mode` at `level` (0 peak, 1
// keep), at `pitch` Hz when above 0, as `kolview import --as sound` does:
// 1, the picture at kolvane_imported(), the report for the name in the name
// buffer in kolvane_text() and each wave's pitch and moment at
// kolvane_recording_pitch() and kolvane_recording_times(); else 0 and the
// reason.
EMSCRIPTEN_KEEPALIVE int kolvane_import_recording(Session* s, int mode, int level, double from,
                                                  double to, double pitch) {
  kolvane::view::RecordingSettings settings;
  if ((mode != 't' && mode != 'w') || (level != 0 && level != 1) ||
      (pitch != 0 &&
       !(pitch >= kolvane::view::kLowestPitch && pitch <= kolvane::view::kHighestPitch))) {
    s->text = "the mode must be t or w, the level peak or keep and the pitch 0 or 20 to 5000 Hz";
    return 0;
  }
  settings.mode =
      mode == 't' ? kolvane::view::ImportMode::kDirect : kolvane::view::ImportMode::kSynthesis;
  settings.level =
      level == 1 ? kolvane::view::ImportLevel::kKeep : kolvane::view::ImportLevel::kPeak;
  settings.from = from;
  settings.to = to;
  settings.pitch = pitch;
  const kolvane::view::RecordingImport result =
      kolvane::view::import_recording(s->recording, s->recording_rate, settings);
  if (!result.ok) {
    s->text = result.fault;
    return 0;
  }
  s->imported = result.table.picture;
  s->recording_pitch = result.pitch;
  for (int j = 0; j < kolvane::kWaveCount; ++j) {
    s->recording_times[static_cast<std::size_t>(j)] =
        result.from + (j + 0.5) * (result.to - result.from) / kolvane::kWaveCount;
  }
  s->import_warns = result.energy_kept < kolvane::view::kEnoughEnergy;
  s->name.back() = '\0';
  s->text = kolvane::view::recording_report(s->name.data(), s->recording.size(), s->recording_rate,
                                            s->recording_channels, settings, result);
  return 1;
}

EMSCRIPTEN_KEEPALIVE const double* kolvane_recording_pitch(Session* s) {
  return s->recording_pitch.data();
}
EMSCRIPTEN_KEEPALIVE const double* kolvane_recording_times(Session* s) {
  return s->recording_times.data();
}

// The note nearest `hz`, "A3 +0 cents", in kolvane_text().
EMSCRIPTEN_KEEPALIVE void kolvane_note_name(Session* s, double hz) {
  s->text = hz > 0 ? kolvane::view::note_name(hz) : std::string();
}

}  // extern "C"
