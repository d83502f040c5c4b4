// A recipe: lines of the shaping language (line_reader.h) applied in order
// to a picture (shaping.h). The range set by one line carries on into the
// lines after it, and from one recipe into the next given the same Range.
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

// Applies each line of `text` (lines end in LF or CR LF) to `picture` in
// `mode`, starting from `range` and leaving in it the range the recipe ends
// with. On a fault returns false with `picture` and `range` as they were.
bool run_recipe(std::string_view text, ShapeMode mode, Range& range, WavePicture& picture,
                RecipeFault& fault);

}  // namespace kolvane::shape
