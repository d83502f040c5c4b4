// Import: what a file is, and a wavetable (`.wt`, WAV, or samples the
// browser decoded) or an image made a picture as `kolview import` makes it,
// with its report; and the source's own cycle of a wave, for Hear: Source.
#include "tables/import.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/file_kind.h"
#include "tables/band_limit.h"
#include "tables/frame_layout.h"
#include "tables/input_limits.h"
#include "tables/sound.h"
#include "tables/table_recipe.h"
#include "tables/wav_file.h"
#include "tables/wt_file.h"
#include "web/api/session.h"

using kolvane::web::Session;

namespace {

std::optional<kolvane::view::ImportMode> import_mode(int mode) {
  if (mode == 't') return kolvane::view::ImportMode::kDirect;
  if (mode == 'w') return kolvane::view::ImportMode::kSynthesis;
  return std::nullopt;
}

// Imports `frames` (read as `origin` says, carrying `recipe`) in the mode
// letter `mode` at `level` (0 peak, 1 keep) with `phase` (0 sine, 1 half) as
// `kolview import` does: the picture at kolvane_imported() and its report for
// the name in the name buffer, or the fault; true on success. The frames stay
// at kolvane_source_samples(), the recipe at kolvane_table_recipe().
bool import_frames(Session* s, kolvane::view::Frames&& frames, kolvane::view::TableOrigin origin,
                   std::string recipe, int mode, int level, int phase) {
  s->source = std::move(frames);
  s->table_recipe = std::move(recipe);
  origin.recipe_lines = kolvane::view::recipe_lines(s->table_recipe);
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
  s->text = kolvane::view::import_report(s->name.data(), source, origin, result);
  return true;
}

// The text of the recipe chunk `chunks` found in the table buffer.
std::string wav_recipe(const Session* s, const kolvane::view::WavChunks& chunks) {
  const auto text = std::span(s->table).subspan(chunks.recipe_at, chunks.recipe_size);
  return {text.begin(), text.end()};
}

// Divides the samples buffer into frames as `kolview import` does a WAV's
// (sound_frames: of `option` samples when not 0, else as `chunks` declare or
// the samples show; the page's control named in the faults), then imports
// them, the first of `channels`, carrying `recipe`, as import_frames does.
// The samples buffer is used up.
bool import_samples(Session* s, int option, const kolvane::view::WavChunks& chunks, int channels,
                    std::string recipe, int mode, int level, int phase) {
  const kolvane::view::FrameLayout layout =
      kolvane::view::sound_frames(s->samples, option, chunks, "a Frame size");
  if (!layout.ok) {
    s->text = layout.fault;
    return false;
  }
  kolvane::view::Frames frames;
  frames.frame_size = layout.frame_size;
  frames.samples = std::move(s->samples);
  frames.samples.resize(layout.frames * static_cast<std::size_t>(layout.frame_size));
  kolvane::view::TableOrigin origin;
  origin.layout = layout.source;
  origin.partial = layout.partial;
  origin.channels = channels;
  return import_frames(s, std::move(frames), origin, std::move(recipe), mode, level, phase);
}

}  // namespace

extern "C" {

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
  kolvane::view::TableOrigin origin;
  origin.layout = kolvane::view::FrameSource::kWtHeader;
  origin.promised = wt.promised;
  origin.one_shot = wt.one_shot;
  return import_frames(s, std::move(wt.frames), origin, std::move(wt.recipe), mode, level, phase)
             ? 1
             : 0;
}

// The recipe the last table imported carries (table_recipe.h), UTF-8, and
// its length in bytes; none is 0 bytes.
EMSCRIPTEN_KEEPALIVE const char* kolvane_table_recipe(Session* s) {
  return s->table_recipe.c_str();
}
EMSCRIPTEN_KEEPALIVE int kolvane_table_recipe_size(Session* s) {
  return static_cast<int>(s->table_recipe.size());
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
// The `clm ` chunk's frame size: 0 no chunk, -1 one that declares none;
// those of the `srge`, `smpl` and `cue ` chunks, 0 none (wav_file.h).
EMSCRIPTEN_KEEPALIVE int kolvane_wav_declared(Session* s) { return s->chunks.declared; }
EMSCRIPTEN_KEEPALIVE int kolvane_wav_srge(Session* s) { return s->chunks.srge; }
EMSCRIPTEN_KEEPALIVE int kolvane_wav_smpl(Session* s) { return s->chunks.smpl; }
EMSCRIPTEN_KEEPALIVE int kolvane_wav_cue(Session* s) { return s->chunks.cue; }
// Its recipe chunk's text, at kolvane_table_recipe(): 1 when it has one.
EMSCRIPTEN_KEEPALIVE int kolvane_wav_recipe(Session* s) {
  s->table_recipe = wav_recipe(s, s->chunks);
  return s->chunks.recipe_size > 0 ? 1 : 0;
}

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

// Imports the samples buffer, the first of `channels` channels of a WAV whose
// `clm ` chunk declares `declared` (as kolvane_wav_declared() gives it) and
// whose `srge`, `smpl` and `cue ` chunks `srge`, `smpl` and `cue` (as
// kolvane_wav_srge() and the rest give them), carrying the recipe held at
// kolvane_recipe_buffer(), in frames of `option` samples when not 0, as
// kolvane_import_wt does.
EMSCRIPTEN_KEEPALIVE int kolvane_import_samples(Session* s, int option, int declared, int srge,
                                                int smpl, int cue, int channels, int mode,
                                                int level, int phase) {
  kolvane::view::WavChunks chunks;
  chunks.declared = declared;
  chunks.srge = srge;
  chunks.smpl = smpl;
  chunks.cue = cue;
  return import_samples(s, option, chunks, channels, s->recipe, mode, level, phase) ? 1 : 0;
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
  return import_samples(s, option, s->chunks, s->chunks.channels, wav_recipe(s, s->chunks), mode,
                        level, phase)
             ? 1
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

}  // extern "C"
