// Shaping: lines of the shaping language applied to the session's picture
// as `kolview shape` applies them, with the range they end with, or where
// and why they fail.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/wave_format.h"
#include "shape/recipe.h"
#include "shape/strokes.h"
#include "web/api/session.h"

using kolvane::web::Session;

namespace {

using kolvane::shape::Interpolation;
using kolvane::shape::Keyframes;

static_assert(sizeof(kolvane::shape::LineResult) == 6 * 4, "the page reads six 32-bit fields");

constexpr std::uint8_t kChosen = 2;  // a key's byte: kChosen + the interpolation

Keyframes keys_of(const std::array<std::uint8_t, kolvane::kWaveCount>& bytes) {
  Keyframes keys;
  for (int j = 0; j < kolvane::kWaveCount; ++j) {
    const std::uint8_t b = bytes[j];
    keys.key[j] = b != 0;
    keys.chosen[j] = b >= kChosen && b <= kChosen + static_cast<int>(Interpolation::kSmooth);
    if (keys.chosen[j]) keys.after[j] = static_cast<Interpolation>(b - kChosen);
  }
  return keys;
}

void put_keys(const Keyframes& keys, std::array<std::uint8_t, kolvane::kWaveCount>& bytes) {
  for (int j = 0; j < kolvane::kWaveCount; ++j) {
    bytes[j] = !keys.key[j] ? 0
               : keys.chosen[j]
                   ? static_cast<std::uint8_t>(kChosen + static_cast<int>(keys.after[j]))
                   : 1;
  }
}

// A replay's status as the page reads it: 0 running, 1 done (the result
// where kolvane_shape leaves its own), 2 failed (the fault where it does).
int replay_status(Session* s, kolvane::shape::ReplayStatus status) {
  using kolvane::shape::ReplayStatus;
  if (status == ReplayStatus::kDone) {
    s->shaped = s->replay->picture;
    s->shape_state = s->replay->state;
    put_keys(s->shape_state.keys, s->shape_keys);
    return 1;
  }
  if (status == ReplayStatus::kFailed) {
    s->shape_fault = s->replay->fault;
    s->text = s->shape_fault.reason;
    return 2;
  }
  return 0;
}

kolvane::shape::ShapeMode mode_of(int letter) {
  return letter == 't' ? kolvane::shape::ShapeMode::kDirect : kolvane::shape::ShapeMode::kSynthesis;
}

}  // namespace

extern "C" {

// Where the caller puts `size` bytes of lines of the shaping language (UTF-8),
// or null when they are more than a recipe may hold.
EMSCRIPTEN_KEEPALIVE char* kolvane_recipe_buffer(Session* s, int size) {
  if (size < 0 || static_cast<std::size_t>(size) > kolvane::shape::kMaxRecipeBytes) return nullptr;
  s->recipe.resize(static_cast<std::size_t>(size));
  return s->recipe.data();
}

// The most bytes a recipe holds, and why one of more is refused, in one
// line with the limit (shape/recipe.h's recipe_size_fault).
EMSCRIPTEN_KEEPALIVE double kolvane_largest_recipe() {
  return static_cast<double>(kolvane::shape::kMaxRecipeBytes);
}
EMSCRIPTEN_KEEPALIVE const char* kolvane_recipe_size_fault(Session* s) {
  s->text = kolvane::shape::recipe_size_fault();
  return s->text.c_str();
}

// A comment line that holds the `size` bytes at the recipe buffer as one
// line, control bytes escaped (shape/recipe.h's comment_line).
EMSCRIPTEN_KEEPALIVE const char* kolvane_comment_line(Session* s) {
  s->text = kolvane::shape::comment_line(s->recipe);
  return s->text.c_str();
}

// The keyframes buffer (kWaveCount bytes, session.h's shape_keys): the
// keys kolvane_shape starts from, and then those its lines end with.
EMSCRIPTEN_KEEPALIVE std::uint8_t* kolvane_shape_keys(Session* s) { return s->shape_keys.data(); }

// Applies the recipe buffer's lines to the picture buffer in the mode letter
// `mode` ('t' or 'w') as `kolview shape` does, their range starting at
// first..last (0..60 in kolview) and their keyframes at kolvane_shape_keys():
// 1 and the picture at kolvane_shaped() with the range the lines end with at
// kolvane_shape_first() and _last(), their mode letter at
// kolvane_shape_mode(), their keyframes at kolvane_shape_keys() and what
// they report at kolvane_shape_report(); else 0 with the reason in
// kolvane_text() and its place at kolvane_shape_line() and
// kolvane_shape_column() (from 1); -1 for another letter or range.
EMSCRIPTEN_KEEPALIVE int kolvane_shape(Session* s, int mode, int first, int last) {
  if ((mode != 't' && mode != 'w') || first < 0 || first > last || last >= kolvane::kWaveCount) {
    return -1;
  }
  s->shaped = s->picture;
  s->shape_state = {};
  s->shape_state.mode = mode_of(mode);
  s->shape_state.range = {first, last};
  s->shape_state.keys = keys_of(s->shape_keys);
  if (!kolvane::shape::run_recipe(s->recipe, s->shape_state, s->shaped, s->shape_fault)) {
    s->text = s->shape_fault.reason;
    return 0;
  }
  put_keys(s->shape_state.keys, s->shape_keys);
  return 1;
}
// Where the caller puts `size` bytes of a recipe to replay in steps, or
// null when they are more than a recipe may hold.
EMSCRIPTEN_KEEPALIVE char* kolvane_replay_buffer(Session* s, int size) {
  if (size < 0 || static_cast<std::size_t>(size) > kolvane::shape::kMaxRecipeBytes) return nullptr;
  s->replay_text.resize(static_cast<std::size_t>(size));
  return s->replay_text.data();
}

// Starts replaying the replay buffer's recipe on the picture buffer as
// kolvane_shape applies a recipe (the same mode letter, range and
// keyframes), keeping each line's result: its status (replay_status
// above), a recipe past a limit failing at once; -1 for another letter or
// range. The replay buffer must stay as it is until the replay ends.
EMSCRIPTEN_KEEPALIVE int kolvane_replay_start(Session* s, int mode, int first, int last) {
  if ((mode != 't' && mode != 'w') || first < 0 || first > last || last >= kolvane::kWaveCount) {
    return -1;
  }
  if (!s->replay) s->replay = std::make_unique<kolvane::shape::Replay>();
  kolvane::shape::ShapeState state;
  state.mode = mode_of(mode);
  state.range = {first, last};
  state.keys = keys_of(s->shape_keys);
  return replay_status(
      s, kolvane::shape::start_replay(*s->replay, s->replay_text, state, s->picture, true));
}

// Replays up to `most` more lines of the replay started: its status.
EMSCRIPTEN_KEEPALIVE int kolvane_replay_lines(Session* s, int most) {
  if (!s->replay) return 2;
  return replay_status(s, kolvane::shape::replay_lines(*s->replay, most));
}
EMSCRIPTEN_KEEPALIVE int kolvane_replay_read(Session* s) { return s->replay->lines_read; }
EMSCRIPTEN_KEEPALIVE int kolvane_replay_count(Session* s) { return s->replay->line_count; }
// The lines' results read so far (shape/recipe.h's LineResult, six 32-bit
// fields each) and how many there are.
EMSCRIPTEN_KEEPALIVE const kolvane::shape::LineResult* kolvane_replay_results(Session* s) {
  return s->replay->results.data();
}
EMSCRIPTEN_KEEPALIVE int kolvane_replay_result_count(Session* s) {
  return static_cast<int>(s->replay->results.size());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* kolvane_shaped(Session* s) {
  return s->shaped.bytes.data();
}
EMSCRIPTEN_KEEPALIVE int kolvane_shape_first(Session* s) { return s->shape_state.range.first; }
EMSCRIPTEN_KEEPALIVE int kolvane_shape_last(Session* s) { return s->shape_state.range.last; }
EMSCRIPTEN_KEEPALIVE int kolvane_shape_mode(Session* s) {
  return s->shape_state.mode == kolvane::shape::ShapeMode::kDirect ? 't' : 'w';
}
EMSCRIPTEN_KEEPALIVE const char* kolvane_shape_report(Session* s) {
  return s->shape_state.report.c_str();
}
EMSCRIPTEN_KEEPALIVE int kolvane_shape_line(Session* s) { return s->shape_fault.line; }
EMSCRIPTEN_KEEPALIVE int kolvane_shape_column(Session* s) { return s->shape_fault.column; }

// Where the caller puts the picture before a change drawn by hand (3904 bytes).
EMSCRIPTEN_KEEPALIVE std::uint8_t* kolvane_stroke_before(Session* s) {
  return s->stroke_before.bytes.data();
}

// The set lines (shape/strokes.h) that make the picture buffer of the
// stroke buffer's picture in the mode letter `mode`, NUL-terminated.
EMSCRIPTEN_KEEPALIVE const char* kolvane_set_lines(Session* s, int mode) {
  s->lines = kolvane::shape::set_lines(s->stroke_before, s->picture, mode_of(mode));
  return s->lines.c_str();
}

// The keyframes the recipe buffer's lines end with, from none, no picture
// made (shape/recipe.h's recipe_keyframes): 1 and them at
// kolvane_shape_keys(); else 0 with the fault where kolvane_shape leaves
// its own.
EMSCRIPTEN_KEEPALIVE int kolvane_recipe_keys(Session* s) {
  Keyframes keys;
  if (!kolvane::shape::recipe_keyframes(s->recipe, keys, s->shape_fault)) {
    s->text = s->shape_fault.reason;
    return 0;
  }
  put_keys(keys, s->shape_keys);
  return 1;
}

// The edited waves buffer (kWaveCount bytes, session.h's edited).
EMSCRIPTEN_KEEPALIVE std::uint8_t* kolvane_edited_waves(Session* s) { return s->edited.data(); }

// After an edit by hand of the waves the edited buffer marks, the keyframes
// being those of the keyframes buffer: the lines that make again the
// segments of the keys it changed (shaping.h's edit_lines), NUL-terminated,
// put in the recipe buffer too for kolvane_shape to apply.
EMSCRIPTEN_KEEPALIVE const char* kolvane_edit_lines(Session* s) {
  std::array<bool, kolvane::kWaveCount> edited{};
  for (int j = 0; j < kolvane::kWaveCount; ++j) edited[j] = s->edited[j] != 0;
  s->recipe = kolvane::shape::edit_lines(keys_of(s->shape_keys), edited);
  return s->recipe.c_str();
}

}  // extern "C"
