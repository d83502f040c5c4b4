// The browser's way into the converters: plain C functions over one session's
// fixed buffers, which web/api.js wraps as the object createKolvane() gives.
// The caller writes a picture or a file into the session's buffers, calls one
// function, and copies the result out before the next call. Every answer
// comes from the same core, dump reader and report as the programs'.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/conversion.h"
#include "core/dump_reader.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "view/check_report.h"
#include "view/sound.h"

namespace kolvane::web {

// Room for a file's name in the report, with its terminating NUL.
inline constexpr int kNameCapacity = 1024;

// Everything one page needs, set aside once when the module starts.
struct Session {
  WavePicture picture;                               // in: the picture to convert
  std::optional<Conversion> conversion;              // the last conversion
  std::array<std::uint8_t, kMaxDumpBytes + 1> file;  // in: a file's first bytes
  std::size_t file_size = 0;
  DumpReading reading;  // the file read as a dump
  WavePicture picture_back;
  std::array<float, std::size_t{kWaveCount} * view::kPeriodSamples> periods;
  std::array<char, kNameCapacity> name;  // in: a file's name for the report, NUL-terminated
  std::string text;                      // the last fault or report
};

}  // namespace kolvane::web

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

// Converts the session's picture with the mode letter `mode` in the layout of
// `generation` (1 or 2) and returns the dump's length, or 0 for a letter or
// generation the programs do not take. The dump stays at kolvane_dump().
EMSCRIPTEN_KEEPALIVE int kolvane_convert(Session* s, int mode, int generation) {
  const char letter[2] = {static_cast<char>(mode), '\0'};
  const std::optional<kolvane::ConversionMode> parsed = kolvane::parse_mode(letter);
  const kolvane::DumpWriter writer = generation == 1   ? kolvane::write_gen1_dump
                                     : generation == 2 ? kolvane::write_gen2_dump
                                                       : nullptr;
  if (!parsed || writer == nullptr) return 0;
  s->conversion.emplace();
  (void)kolvane::convert_picture(s->picture, *parsed, writer, *s->conversion);
  return static_cast<int>(s->conversion->dump.bytes().size());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kolvane_dump(Session* s) {
  return s->conversion->dump.bytes().data();
}

// Reads the `size` bytes in the file buffer as a dump; 1 if valid, else 0 and
// kolvane_text() describes where it stops being one.
EMSCRIPTEN_KEEPALIVE int kolvane_read(Session* s, int size) {
  s->file_size = static_cast<std::size_t>(size);
  s->reading = kolvane::read_dump({s->file.data(), s->file_size});
  if (!s->reading.valid) {
    s->text = "not a valid dump: " + kolvane::describe_fault(s->reading.fault);
    return 0;
  }
  const kolvane::DumpContents& c = s->reading.contents;
  s->picture_back = kolvane::picture_of(c.samples);
  for (int j = 0; j < kolvane::kWaveCount; ++j) {
    const std::vector<float> period = kolvane::view::period_of(c.samples, j);
    for (int i = 0; i < kolvane::view::kPeriodSamples; ++i)
      s->periods[static_cast<std::size_t>(j * kolvane::view::kPeriodSamples + i)] =
          period[static_cast<std::size_t>(i)];
  }
  return 1;
}

// The offset of the first byte where the last reading stopped being a dump.
EMSCRIPTEN_KEEPALIVE int kolvane_fault_offset(Session* s) {
  return static_cast<int>(s->reading.fault.offset);
}

// The last valid reading: generation (1 or 2), waves [wave][sample], wave
// numbers, tables [table][entry] and how many, the picture that converts
// back to the waves in direct mode, and each wave's full period as
// `kolview listen` plays it [wave][128 samples].
EMSCRIPTEN_KEEPALIVE int kolvane_generation(Session* s) {
  return s->reading.contents.generation == kolvane::Generation::kFirst ? 1 : 2;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kolvane_waves(Session* s) {
  return s->reading.contents.samples.wave[0].data();
}
EMSCRIPTEN_KEEPALIVE const std::uint16_t* kolvane_wave_numbers(Session* s) {
  return s->reading.contents.wave_numbers.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint16_t* kolvane_tables(Session* s) {
  return s->reading.contents.tables[0].data();
}
EMSCRIPTEN_KEEPALIVE int kolvane_table_count(Session* s) { return s->reading.contents.table_count; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kolvane_picture_back(Session* s) {
  return s->picture_back.bytes.data();
}
EMSCRIPTEN_KEEPALIVE const float* kolvane_periods(Session* s) { return s->periods.data(); }

// Where the caller puts the name the report shows, NUL-terminated, and its room.
EMSCRIPTEN_KEEPALIVE char* kolvane_name_buffer(Session* s) { return s->name.data(); }
EMSCRIPTEN_KEEPALIVE int kolvane_name_capacity() { return kolvane::web::kNameCapacity; }

// `kolview check`'s report of the last valid reading, for the file named in
// the name buffer; kolvane_text() holds it.
EMSCRIPTEN_KEEPALIVE void kolvane_report(Session* s) {
  s->name.back() = '\0';
  s->text = kolvane::view::check_report(s->name.data(), s->reading.contents);
}

// The text of the last fault or report, as a NUL-terminated string.
EMSCRIPTEN_KEEPALIVE const char* kolvane_text(Session* s) { return s->text.c_str(); }

}  // extern "C"
