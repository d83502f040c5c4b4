// Shaping: lines of the shaping language applied to the session's picture
// as `kolview shape` applies them, with the range they end with, or where
// and why they fail.
#include <emscripten/emscripten.h>

#include <cstddef>

#include "core/wave_format.h"
#include "shape/recipe.h"
#include "web/api/session.h"

using kolvane::web::Session;

extern "C" {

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

}  // extern "C"
