// The browser's way into the converters: plain C functions over one session's
// buffers, which web/api/api.js wraps as the object createKolvane() gives. The
// caller writes a picture or a file into the session's buffers, calls one
// function, and copies the result out before the next call. The buffers of a
// dump and a picture are fixed; those of wavetable files, decoded sounds and
// images grow to the size asked for, up to a limit. Every answer comes from
// the same core, dump reader, wavetable code and reports as the programs'.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/dump_reader.h"
#include "core/file_kind.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "shape/recipe.h"
#include "tables/band_limit.h"
#include "tables/check_report.h"
#include "tables/export.h"
#include "tables/import.h"
#include "tables/input_limits.h"
#include "tables/sound.h"
#include "tables/wav_file.h"
#include "tables/wt_file.h"

namespace kolvane::web {

// Room for a file's name in the report, with its terminating NUL.
inline constexpr int kNameCapacity = 1024;

// The largest decoded image a session takes, within the module's memory; a
// file and a sound are taken up to kolview's limits (tables/input_limits.h).
inline constexpr std::size_t kMaxImagePixels = std::size_t{1} << 24;

// Everything one page needs, set aside once when the module starts.
struct Session {
  WavePicture picture;                               // in: the picture to convert
  std::optional<Conversion> conversion;              // the last conversion
  std::array<std::uint8_t, kMaxDumpBytes + 1> file;  // in: a file's first bytes
  std::size_t file_size = 0;
  DumpReading reading;  // the file read as a dump
  WavePicture picture_back;
  std::array<float, std::size_t{kWaveCount} * kPeriodSamples> periods;
  std::array<float, kPeriodSamples> period;            // in: a period to analyse
  std::array<float, view::kHighestHarmonic> spectrum;  // its harmonics 1..64
  std::array<char, kNameCapacity> name;  // in: a file's name for the report, NUL-terminated
  std::string text;                      // the last fault or report
  view::CheckSummary check;              // the figures of the last report
  std::vector<std::uint8_t> table;       // in: a wavetable file's bytes
  std::vector<float> samples;            // in or decoded: a WAV's first channel
  view::RgbaImage image;                 // in: a decoded image
  view::WavChunks chunks;                // the last WAV's chunks
  WavePicture imported;                  // the picture of the last table or image
  bool import_warns = false;             // the last table's report is a warning
  view::Frames source;                   // the last table's frames
  std::vector<float> cycle;              // in: a source's frames; out: one wave's source cycle
  std::vector<std::uint8_t> exported;    // the last exported table's file
  std::string recipe;                    // in: lines of the shaping language
  WavePicture shaped;                    // the picture the last recipe made
  shape::Range shape_range;              // the range the last recipe ended with
  shape::RecipeFault shape_fault;        // where and why the last recipe failed
};

}  // namespace kolvane::web

using kolvane::web::Session;

namespace {

std::optional<kolvane::view::ImportMode> import_mode(int mode) {
  if (mode == 't') return kolvane::view::ImportMode::kDirect;
  if (mode == 'w') return kolvane::view::ImportMode::kSynthesis;
  return std::nullopt;
}

// Imports `frames` (with `partial` samples ignored after them, the first of
// `channels`) in the mode letter `mode` at `level` (0 peak, 1 keep) with
// `phase` (0 sine, 1 half) as `kolview import` does: the picture at
// kolvane_imported() and its report for the name in the name buffer, or the
// fault; true on success. The frames stay at kolvane_source_samples().
bool import_frames(Session* s, kolvane::view::Frames&& frames, std::size_t partial, int channels,
                   int mode, int level, int phase) {
  s->source = std::move(frames);
  const kolvane::view::Frames& source = s->source;
  const std::optional<kolvane::view::ImportMode> m = import_mode(mode);
  if (!m || (level != 0 && level != 1) || (phase != 0 && phase != 1) ||
      (phase == 1 && *m == kolvane::view::ImportMode::kSynthesis)) {
    s->text = "the mode must be t or w, the level peak or keep and the phase sine or half (t only)";
    return false;
  }
  const kolvane::view::TableImport result = kolvane::view::import_table(
      source, *m,
      level == 1 ? kolvane::view::ImportLevel::kKeep : kolvane::view::ImportLevel::kPeak,
      phase == 1 ? kolvane::view::ImportPhase::kHalf : kolvane::view::ImportPhase::kSine);
  if (!result.ok) {
    s->text = result.fault;
    return false;
  }
  s->imported = result.picture;
  s->import_warns = result.energy_kept < kolvane::view::kEnoughEnergy;
  s->name.back() = '\0';
  s->text = kolvane::view::import_report(s->name.data(), source, partial, channels, result);
  return true;
}

}  // namespace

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

namespace {

// Reads `file` as a dump into the session: on success its picture and each
// wave's period too, else the fault's text. True if it is a valid dump.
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

}  // namespace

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

// Where the caller puts one period of 128 samples for kolvane_spectrum().
EMSCRIPTEN_KEEPALIVE float* kolvane_period_buffer(Session* s) { return s->period.data(); }

// The highest harmonic a period holds (64), and the magnitudes of harmonics
// 1..64 of the period in the period buffer.
EMSCRIPTEN_KEEPALIVE int kolvane_highest_harmonic() { return kolvane::view::kHighestHarmonic; }
EMSCRIPTEN_KEEPALIVE const float* kolvane_spectrum(Session* s) {
  const kolvane::view::Harmonics h = kolvane::view::analyze_cycle(s->period);
  for (std::size_t k = 0; k < s->spectrum.size(); ++k)
    s->spectrum[k] = static_cast<float>(std::hypot(h.c[k + 1], h.s[k + 1]));
  return s->spectrum.data();
}

// Where the caller puts the name the report shows, NUL-terminated, and its room.
EMSCRIPTEN_KEEPALIVE char* kolvane_name_buffer(Session* s) { return s->name.data(); }
EMSCRIPTEN_KEEPALIVE int kolvane_name_capacity() { return kolvane::web::kNameCapacity; }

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
  return size;
}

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

// The kind of a file (core/file_kind.h) whose first `head` bytes (up to
// kFileHeadBytes) are in the file buffer, whose length is `length` and last
// byte `last` (-1 unknown), named as in the name buffer: the kind's number
// for kolvane_kind_key and kolvane_kind_name, with kolvane_text() empty or,
// for a file of unknown kind, why it is not read; or -1 for a file longer
// than kMaxInputBytes, with kolvane_text() saying so.
EMSCRIPTEN_KEEPALIVE int kolvane_file_kind(Session* s, int head, double length, int last) {
  if (length > static_cast<double>(kolvane::view::kMaxInputBytes)) {
    s->text = kolvane::view::too_large_fault(static_cast<long long>(length));
    return -1;
  }
  s->name.back() = '\0';
  const kolvane::FileKind kind = kolvane::file_kind(
      {s->file.data(), std::min(static_cast<std::size_t>(head), kolvane::kFileHeadBytes)},
      static_cast<long long>(length), last, s->name.data());
  s->text = kind == kolvane::FileKind::kUnknown
                ? kolvane::view::unknown_file_fault(static_cast<std::size_t>(length))
                : std::string();
  return static_cast<int>(kind);
}

// The word kolvane.js names kind `kind` by, and what it is for a message.
EMSCRIPTEN_KEEPALIVE const char* kolvane_kind_key(int kind) {
  switch (static_cast<kolvane::FileKind>(kind)) {
    case kolvane::FileKind::kPicture: return "picture";
    case kolvane::FileKind::kFirstDump: return "first-dump";
    case kolvane::FileKind::kSecondDump: return "second-dump";
    case kolvane::FileKind::kSysex: return "sysex";
    case kolvane::FileKind::kPng: return "png";
    case kolvane::FileKind::kJpeg: return "jpeg";
    case kolvane::FileKind::kGif: return "gif";
    case kolvane::FileKind::kWav: return "wav";
    case kolvane::FileKind::kWt: return "wt";
    case kolvane::FileKind::kFlac: return "flac";
    case kolvane::FileKind::kAiff: return "aiff";
    case kolvane::FileKind::kOgg: return "ogg";
    case kolvane::FileKind::kUnknown: break;
  }
  return "unknown";
}
EMSCRIPTEN_KEEPALIVE const char* kolvane_kind_name(int kind) {
  // Every name is a string literal, so its view ends in a NUL.
  return kolvane::file_kind_name(static_cast<kolvane::FileKind>(kind)).data();
}

// Where the caller puts a wavetable file's `size` bytes, or null (with
// kolvane_text() saying why) when the session takes no file that large.
EMSCRIPTEN_KEEPALIVE std::uint8_t* kolvane_table_buffer(Session* s, int size) {
  if (size < 0 || static_cast<std::size_t>(size) > kolvane::view::kMaxInputBytes) {
    s->text = kolvane::view::too_large_fault(size);
    return nullptr;
  }
  s->table.resize(static_cast<std::size_t>(size));
  return s->table.data();
}

// Imports the table buffer as a `.wt` file, in the mode letter `mode` ('t' or
// 'w') at `level` (0 peak, 1 keep) with `phase` (0 sine, 1 half, mode t
// only): 1 and the picture at kolvane_imported() with `kolview import`'s
// report in kolvane_text(), else 0 and its reason.
EMSCRIPTEN_KEEPALIVE int kolvane_import_wt(Session* s, int mode, int level, int phase) {
  kolvane::view::WtReading wt = kolvane::view::read_wt(s->table);
  if (!wt.ok) {
    s->text = wt.fault;
    return 0;
  }
  return import_frames(s, std::move(wt.frames), 0, 1, mode, level, phase) ? 1 : 0;
}

// The frames of the last table imported, frame after frame, and their size.
EMSCRIPTEN_KEEPALIVE const float* kolvane_source_samples(Session* s) {
  return s->source.samples.data();
}
EMSCRIPTEN_KEEPALIVE int kolvane_source_sample_count(Session* s) {
  return static_cast<int>(s->source.samples.size());
}
EMSCRIPTEN_KEEPALIVE int kolvane_source_frame_size(Session* s) { return s->source.frame_size; }

// Whether the last import's report is a warning: it keeps less than
// kEnoughEnergy of the source's energy.
EMSCRIPTEN_KEEPALIVE int kolvane_import_warns(Session* s) { return s->import_warns ? 1 : 0; }

// The first frame of wave `wave` (0..60) of a table of `count` frames: the
// caller puts it (and the next, when there is one) at kolvane_cycle_buffer().
EMSCRIPTEN_KEEPALIVE int kolvane_wave_frame(int count, int wave) {
  if (count < 1 || wave < 0 || wave >= kolvane::kWaveCount) return 0;
  return static_cast<int>(
      kolvane::view::wave_position(wave, static_cast<std::size_t>(count)).frame);
}

// Room for `samples` samples of a source's frames, or null when the session
// takes no sound that long (more than kMaxSamples).
EMSCRIPTEN_KEEPALIVE float* kolvane_cycle_buffer(Session* s, int samples) {
  if (samples < 0 || static_cast<std::size_t>(samples) > kolvane::view::kMaxSamples) return nullptr;
  s->cycle.resize(static_cast<std::size_t>(samples));
  return s->cycle.data();
}

// With the cycle buffer holding frames kolvane_wave_frame(count, wave) on of
// a table of `count` frames of `frame_size` samples (two of them, or one
// where the table ends): the source cycle of wave `wave` (source_cycle), in
// place at the start of the buffer. 0 when the buffer does not hold them.
EMSCRIPTEN_KEEPALIVE int kolvane_source_cycle(Session* s, int count, int frame_size, int wave) {
  if (count < 1 || frame_size < 1 || wave < 0 || wave >= kolvane::kWaveCount) return 0;
  const std::size_t first =
      kolvane::view::wave_position(wave, static_cast<std::size_t>(count)).frame;
  const std::size_t held = std::min<std::size_t>(2, static_cast<std::size_t>(count) - first);
  if (s->cycle.size() != held * static_cast<std::size_t>(frame_size)) return 0;
  const kolvane::view::WavePosition p =
      kolvane::view::wave_position(wave, static_cast<std::size_t>(count));
  const std::span<float> cycle(s->cycle);
  const auto size = static_cast<std::size_t>(frame_size);
  kolvane::view::blend_cycles(cycle.first(size), cycle.subspan(held == 2 ? size : 0, size),
                              p.weight, cycle.first(size));
  return 1;
}

// Reads the chunks of the table buffer as a RIFF WAVE file: 1 and what they
// say at the functions below, else 0 and kolvane_text() saying why.
EMSCRIPTEN_KEEPALIVE int kolvane_wav_chunks(Session* s) {
  s->chunks = kolvane::view::read_wav_chunks(s->table);
  if (!s->chunks.ok) s->text = "not a wavetable: " + s->chunks.fault;
  return s->chunks.ok ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int kolvane_wav_sample_rate(Session* s) { return s->chunks.sample_rate; }
EMSCRIPTEN_KEEPALIVE int kolvane_wav_channels(Session* s) { return s->chunks.channels; }
// The `clm ` chunk's frame size: 0 no chunk, -1 one that declares none.
EMSCRIPTEN_KEEPALIVE int kolvane_wav_declared(Session* s) { return s->chunks.declared; }

// Where the caller puts `count` decoded samples of a WAV's first channel, or
// null (with kolvane_text() saying why) when the session takes no sound that
// long (more than kMaxSamples).
EMSCRIPTEN_KEEPALIVE float* kolvane_samples_buffer(Session* s, double count) {
  if (!(count >= 0) || count > static_cast<double>(kolvane::view::kMaxSamples)) {
    s->text = kolvane::view::too_many_samples_fault(static_cast<std::size_t>(count));
    return nullptr;
  }
  s->samples.resize(static_cast<std::size_t>(count));
  return s->samples.data();
}

}  // extern "C"

namespace {

// Divides the samples buffer into frames as `kolview import` does a WAV's
// (wav_frames: of `option` samples when not 0, else as `declared` says; the
// page's control named in the faults), then imports them, the first of
// `channels`, as import_frames does. The samples buffer is used up.
bool import_samples(Session* s, int option, int declared, int channels, int mode, int level,
                    int phase) {
  const kolvane::view::FrameLayout layout =
      kolvane::view::wav_frames(s->samples.size(), option, declared, "a Frame size");
  if (!layout.ok) {
    s->text = layout.fault;
    return false;
  }
  kolvane::view::Frames frames;
  frames.frame_size = layout.frame_size;
  frames.samples = std::move(s->samples);
  frames.samples.resize(layout.frames * static_cast<std::size_t>(layout.frame_size));
  return import_frames(s, std::move(frames), layout.partial, channels, mode, level, phase);
}

}  // namespace

extern "C" {

// Imports the samples buffer, the first of `channels` channels of a WAV whose
// `clm ` chunk declares `declared` (as kolvane_wav_declared() gives it), in
// frames of `option` samples when not 0, as kolvane_import_wt does.
EMSCRIPTEN_KEEPALIVE int kolvane_import_samples(Session* s, int option, int declared, int channels,
                                                int mode, int level, int phase) {
  return import_samples(s, option, declared, channels, mode, level, phase) ? 1 : 0;
}

// Decodes the table buffer as a WAV the way `kolview import` reads it
// (decode_wav) and imports its first channel as kolvane_import_samples does,
// with the frame size its `clm ` chunk declares: 1 and the picture, else 0 and
// the reason; -1 when its samples are in an encoding decode_wav does not
// decode, with what it is in kolvane_text() and the chunks at kolvane_wav_*().
EMSCRIPTEN_KEEPALIVE int kolvane_import_wav(Session* s, int option, int mode, int level,
                                            int phase) {
  kolvane::view::WavSamples wav = kolvane::view::decode_wav(s->table, kolvane::view::kMaxSamples);
  s->chunks = wav.chunks;
  if (!wav.ok) {
    s->text = wav.other_encoding ? wav.fault : "not a wavetable: " + wav.fault;
    return wav.other_encoding ? -1 : 0;
  }
  s->samples = std::move(wav.samples);
  return import_samples(s, option, s->chunks.declared, s->chunks.channels, mode, level, phase) ? 1
                                                                                               : 0;
}

// Where the caller puts a decoded image of `width` x `height` pixels (8-bit
// sRGB with straight alpha, 4 bytes a pixel, row after row), or null (with
// kolvane_text() saying why) when it is empty or larger than kMaxImagePixels.
EMSCRIPTEN_KEEPALIVE std::uint8_t* kolvane_image_buffer(Session* s, int width, int height) {
  if (width < 1 || height < 1 ||
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) >
          kolvane::web::kMaxImagePixels) {
    s->text = "an image of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, more than the " + std::to_string(kolvane::web::kMaxImagePixels) +
              " pixels taken here";
    return nullptr;
  }
  s->image.width = width;
  s->image.height = height;
  s->image.rgba.resize(std::size_t{4} * static_cast<std::size_t>(width) *
                       static_cast<std::size_t>(height));
  return s->image.rgba.data();
}

// The picture of the image in the image buffer, as `kolview import` makes
// that of a drawing, at kolvane_imported().
EMSCRIPTEN_KEEPALIVE void kolvane_picture_of_image(Session* s) {
  s->imported = kolvane::view::picture_of_image(s->image);
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kolvane_imported(Session* s) {
  return s->imported.bytes.data();
}

// The last valid reading's table as `kolview export` writes it: `container`
// 1 a `.wt` file, 2 a WAV; returns its length, the bytes at
// kolvane_exported(), or 0 for another container.
EMSCRIPTEN_KEEPALIVE int kolvane_export(Session* s, int container) {
  if (container != 1 && container != 2) return 0;
  s->exported = kolvane::view::export_file(
      s->reading.contents.samples,
      container == 1 ? kolvane::view::ExportContainer::kWt : kolvane::view::ExportContainer::kWav);
  return static_cast<int>(s->exported.size());
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kolvane_exported(Session* s) { return s->exported.data(); }

// Where the caller puts `size` bytes of lines of the shaping language (UTF-8),
// or null when they are more than a recipe may hold.
EMSCRIPTEN_KEEPALIVE char* kolvane_recipe_buffer(Session* s, int size) {
  if (size < 0 || static_cast<std::size_t>(size) > kolvane::shape::kMaxRecipeBytes) return nullptr;
  s->recipe.resize(static_cast<std::size_t>(size));
  return s->recipe.data();
}

// Applies the recipe buffer's lines to the picture buffer in the mode letter
// `mode` ('t' or 'w') as `kolview shape` does, their range starting at
// first..last (0..60 in kolview): 1 and the picture at kolvane_shaped() with
// the range the lines end with at kolvane_shape_first() and _last(), else 0
// with the reason in kolvane_text() and its place at kolvane_shape_line()
// and kolvane_shape_column() (from 1); -1 for another letter or range.
EMSCRIPTEN_KEEPALIVE int kolvane_shape(Session* s, int mode, int first, int last) {
  if ((mode != 't' && mode != 'w') || first < 0 || first > last || last >= kolvane::kWaveCount) {
    return -1;
  }
  s->shaped = s->picture;
  s->shape_range = {first, last};
  if (!kolvane::shape::run_recipe(
          s->recipe,
          mode == 't' ? kolvane::shape::ShapeMode::kDirect : kolvane::shape::ShapeMode::kSynthesis,
          s->shape_range, s->shaped, s->shape_fault)) {
    s->text = s->shape_fault.reason;
    return 0;
  }
  return 1;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kolvane_shaped(Session* s) {
  return s->shaped.bytes.data();
}
EMSCRIPTEN_KEEPALIVE int kolvane_shape_first(Session* s) { return s->shape_range.first; }
EMSCRIPTEN_KEEPALIVE int kolvane_shape_last(Session* s) { return s->shape_range.last; }
EMSCRIPTEN_KEEPALIVE int kolvane_shape_line(Session* s) { return s->shape_fault.line; }
EMSCRIPTEN_KEEPALIVE int kolvane_shape_column(Session* s) { return s->shape_fault.column; }

// The text of the last fault or report, as a NUL-terminated string.
EMSCRIPTEN_KEEPALIVE const char* kolvane_text(Session* s) { return s->text.c_str(); }

// The sizes, limits and mode letters the page works with, from the one place
// each is defined, for kolvane.js to hand on as its `sizes`.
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

}  // extern "C"
