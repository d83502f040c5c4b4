// A recipe: lines of the shaping language (line_reader.h) applied in order
// to a picture (shaping.h). The state set by one line (the range, the
// keyframes, the mode) carries on into the lines after it, and from one
// recipe into the next given the same ShapeState.
#pragma once

#include <string>
#include <string_view>

#include "core/wave_picture.h"
#include "shape/shaping.h"

namespace kolvane::shape {

inline constexpr std::size_t kMaxRecipeBytes = std::size_t{1} << 20;

// Where a recipe failed: its line and column, both counted from 1 (the
// column in bytes), and why (any of the line's text it quotes made
// printable, core/message_text.h).
struct RecipeFault {
  int line = 0;
  int column = 0;
  std::string reason;
};

// Applies each line of `text` (lines end in LF or CR LF) to `picture`,
// starting from `state` and leaving in it the state the recipe ends with
// (the lines it reports added to state.report). On a fault returns false
// with `picture` and `state` as they were.
bool run_recipe(std::string_view text, ShapeState& state, WavePicture& picture, RecipeFault& fault);

// The same in `mode`, from `range` and no keyframes, leaving in `range` the
// range the recipe ends with; the mode it ends in and its reports are not told.
bool run_recipe(std::string_view text, ShapeMode mode, Range& range, WavePicture& picture,
                RecipeFault& fault);

}  // namespace kolvane::shape
