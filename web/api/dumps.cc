// Dumps and the preview: a picture converted in either mode to either
// generation's dump, a dump read back (its waves, wave numbers, tables,
// picture and each wave's period as `kolview listen` plays it), `kolview
// check`'s report and figures, and the preview that does all of it for
// each edit of the page.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/dump_reader.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "tables/check_report.h"
#include "tables/sound.h"
#include "web/api/session.h"

using kolvane::web::Session;
using kolvane::web::take_reading;

namespace kolvane::web {

bool take_reading(Session* s, std::span<const std::uint8_t> file) {
  s->reading = kolvane::read_dump(file);
  if (!s->reading.valid) {
    s->text = "not a valid dump: " + kolvane::describe_fault(s->reading.fault);
    return false;
  }
  const kolvane::DumpContents& c = s->reading.contents;
  s->picture_back = kolvane::picture_of(c.samples);
  for (int j = 0; j < kolvane::kWaveCount; ++j) {
    kolvane::view::write_period(
        c.samples, j,
        std::span<float, kolvane::kPeriodSamples>(
            s->periods.data() + static_cast<std::size_t>(j) * kolvane::kPeriodSamples,
            kolvane::kPeriodSamples));
  }
  return true;
}

}  // namespace kolvane::web

extern "C" {

// Converts the session's picture with the mode letter `mode` in the layout of
// `generation` (1 or 2) and returns the dump's length, or 0 for a letter or
// generation the programs do not take. The dump stays at kolvane_dump().
EMSCRIPTEN_KEEPALIVE int kolvane_convert(Session* s, int mode, int generation) {
  const char letter[2] = {static_cast<char>(mode), '\0'};
  const std::optional<kolvane::ConversionMode> parsed = kolvane::parse_mode(letter);
  const kolvane::DumpWriter writer =
      generation == kolvane::web::kFirstGeneration    ? kolvane::write_gen1_dump
      : generation == kolvane::web::kSecondGeneration ? kolvane::write_gen2_dump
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
  return take_reading(s, {s->file.data(), s->file_size}) ? 1 : 0;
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
  return s->reading.contents.generation == kolvane::Generation::kFirst
             ? kolvane::web::kFirstGeneration
             : kolvane::web::kSecondGeneration;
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

// `kolview check`'s report of the last valid reading, for the file named in
// the name buffer; kolvane_text() holds it.
EMSCRIPTEN_KEEPALIVE void kolvane_report(Session* s) {
  s->name.back() = '\0';
  s->text = kolvane::view::check_report(s->name.data(), s->reading.contents);
  s->check = kolvane::view::check_summary(s->reading.contents);
}

// The figures of the last report (kolvane_report): kWaveCount lines of five
// 32-bit fields (number, lowest, highest, at 0, at 255), then the counts at 0
// and at 255 over all waves and the first wave with a sample at either, or -1.
static_assert(sizeof(kolvane::view::WaveCheck) == 5 * sizeof(std::int32_t));
static_assert(sizeof(kolvane::view::CheckSummary) ==
              (5 * kolvane::kWaveCount + 3) * sizeof(std::int32_t));
EMSCRIPTEN_KEEPALIVE const std::int32_t* kolvane_check(Session* s) {
  return &s->check.waves[0].number;
}

// Converts as kolvane_convert does, then reads the dump back as the last
// reading and takes its report's figures (kolvane_check): what the page
// shows of a picture, all of it from the dump's own bytes. The report's
// text is left to kolvane_report, which an edit seldom needs. Returns the
// dump's length, or 0 for a letter or generation the programs do not take.
EMSCRIPTEN_KEEPALIVE int kolvane_preview(Session* s, int mode, int generation) {
  const int size = kolvane_convert(s, mode, generation);
  if (size == 0) return 0;
  (void)take_reading(s, s->conversion->dump.bytes());
  s->check = kolvane::view::check_summary(s->reading.contents);
  s->clipping = kolvane::view::clipping_line(s->check, s->conversion->clipping);
  return size;
}

// What the last preview's conversion cut (core/synthesis.h's Clipping):
// kWaveCount 32-bit counts of the samples cut in each wave, the total, how
// many waves have one, the first such wave or -1, then a float: how far the
// farthest cut value lay past the scale, in byte steps.
static_assert(sizeof(kolvane::Clipping) == (kolvane::kWaveCount + 4) * sizeof(std::int32_t));
EMSCRIPTEN_KEEPALIVE const std::int32_t* kolvane_clipping(Session* s) {
  return s->conversion->clipping.cut.data();
}

// The line on it (tables/check_report.h's clipping_line): "clipped: ...",
// "reaches full scale: ...; nothing clipped" or "within the scale: ...".
EMSCRIPTEN_KEEPALIVE const char* kolvane_clipping_line(Session* s) { return s->clipping.c_str(); }

// The length of the dump that the last reading's bytes begin: the whole
// dump's when it was valid, else that of the layout its header names (so a
// dump that is still arriving can show its progress), or 0 when the bytes
// stop before naming one or name none.
EMSCRIPTEN_KEEPALIVE int kolvane_dump_length(Session* s) {
  const kolvane::DumpReading& r = s->reading;
  // The layout is named by byte 2; a reading that failed later has read it.
  if (!r.valid && r.fault.offset < 3) return 0;
  return static_cast<int>(r.contents.generation == kolvane::Generation::kFirst
                              ? kolvane::kGen1DumpBytes
                              : kolvane::kGen2DumpBytes);
}

}  // extern "C"
