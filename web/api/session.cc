// The session itself, its name and file buffers, the text of its last fault
// or report, and the sizes, limits, mode letters, generations and colours
// the page works with, from the one place each is defined.
#include "web/api/session.h"

#include <emscripten/emscripten.h>

#include "core/wave_format.h"
#include "tables/input_limits.h"
#include "view/wave_colour.h"

using kolvane::web::Session;

extern "C" {

// A new session; the module keeps one for its whole life.
EMSCRIPTEN_KEEPALIVE Session* kolvane_session() { return new Session; }

// Where the caller puts the kPictureBytes of the picture to convert.
EMSCRIPTEN_KEEPALIVE std::uint8_t* kolvane_picture_buffer(Session* s) {
  return s->picture.bytes.data();
}

// Where the caller puts a file's first bytes (up to kMaxDumpBytes + 1 of them).
EMSCRIPTEN_KEEPALIVE std::uint8_t* kolvane_file_buffer(Session* s) { return s->file.data(); }
EMSCRIPTEN_KEEPALIVE int kolvane_file_capacity() {
  return static_cast<int>(kolvane::kMaxDumpBytes) + 1;
}

// Where the caller puts the name the report shows, NUL-terminated, and its room.
EMSCRIPTEN_KEEPALIVE char* kolvane_name_buffer(Session* s) { return s->name.data(); }
EMSCRIPTEN_KEEPALIVE int kolvane_name_capacity() { return kolvane::web::kNameCapacity; }

// The text of the last fault or report, as a NUL-terminated string.
EMSCRIPTEN_KEEPALIVE const char* kolvane_text(Session* s) { return s->text.c_str(); }

// The sizes, limits, mode letters, generations and wave colours the page works with, from the one
// place each is defined, for kolvane.js to hand on as its `sizes`.
EMSCRIPTEN_KEEPALIVE int kolvane_wave_count() { return kolvane::kWaveCount; }
EMSCRIPTEN_KEEPALIVE int kolvane_samples_per_wave() { return kolvane::kSamplesPerWave; }
EMSCRIPTEN_KEEPALIVE int kolvane_picture_bytes() { return kolvane::kPictureBytes; }
EMSCRIPTEN_KEEPALIVE int kolvane_table_entries() { return kolvane::kTableEntries; }
EMSCRIPTEN_KEEPALIVE int kolvane_largest_dump() { return static_cast<int>(kolvane::kMaxDumpBytes); }
EMSCRIPTEN_KEEPALIVE int kolvane_period_samples() { return kolvane::kPeriodSamples; }
// A wave of kSamplesPerWave samples plays the sine series of harmonics 1..63.
EMSCRIPTEN_KEEPALIVE int kolvane_played_harmonics() { return kolvane::kSamplesPerWave - 1; }
EMSCRIPTEN_KEEPALIVE int kolvane_sample_rate() { return kolvane::view::kSampleRate; }
EMSCRIPTEN_KEEPALIVE int kolvane_largest_frame_size() { return kolvane::view::kLargestFrameSize; }
EMSCRIPTEN_KEEPALIVE double kolvane_largest_file() {
  return static_cast<double>(kolvane::view::kMaxInputBytes);
}
EMSCRIPTEN_KEEPALIVE double kolvane_largest_sound() {
  return static_cast<double>(kolvane::view::kMaxSamples);
}
EMSCRIPTEN_KEEPALIVE double kolvane_largest_image() {
  return static_cast<double>(kolvane::web::kMaxImagePixels);
}
EMSCRIPTEN_KEEPALIVE int kolvane_synthesis_letter() { return kolvane::kSynthesisLetter; }
EMSCRIPTEN_KEEPALIVE int kolvane_direct_letter() { return kolvane::kDirectLetter; }
EMSCRIPTEN_KEEPALIVE int kolvane_first_generation() { return kolvane::web::kFirstGeneration; }
EMSCRIPTEN_KEEPALIVE int kolvane_second_generation() { return kolvane::web::kSecondGeneration; }
// The colour of wave `j` in the pictures that show the waves apart, as
// kolview plot draws it: 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE int kolvane_wave_colour(int j) {
  const kolvane::view::Colour c = kolvane::view::wave_colour(j);
  return c.r << 16 | c.g << 8 | c.b;
}

}  // extern "C"
