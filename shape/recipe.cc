// Lines read and applied one after another, on a copy until the last succeeds.
#include "shape/recipe.h"

#include <utility>

#include "core/message_text.h"

namespace kolvane::shape {

bool run_recipe(std::string_view text, ShapeState& state, WavePicture& picture,
                RecipeFault& fault) {
  if (text.size() > kMaxRecipeBytes) {
    fault = {1, 1, "a recipe is at most " + std::to_string(kMaxRecipeBytes) + " bytes"};
    return false;
  }
  WavePicture work = picture;
  ShapeState at = state;
  Operation op;
  ReadFault read;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const LineKind kind = read_line(line, op, read);
    if (kind == LineKind::kBlank) continue;
    if (kind == LineKind::kFault || !apply_operation(op, at, work, read)) {
      // The reason may quote the line: its control bytes are shown escaped.
      fault = {number, read.column + 1, printable(read.reason)};
      return false;
    }
  }
  picture = work;
  state = std::move(at);
  return true;
}

bool run_recipe(std::string_view text, ShapeMode mode, Range& range, WavePicture& picture,
                RecipeFault& fault) {
  ShapeState state;
  state.mode = mode;
  state.range = range;
  if (!run_recipe(text, state, picture, fault)) return false;
  range = state.range;
  return true;
}

}  // namespace kolvane::shape
