// The recipe a wavetable file carries: the lines of the shaping language that
// made its table, as UTF-8 text, so that opening the file again can carry on
// from them. A WAV holds them in a chunk of id kRecipeChunkId; a `.wt` file
// after its frames, as kRecipeChunkId, a little-endian u32 size and the text
// (wt_file.h). Readers that know neither skip them.
#pragma once

#include <cstddef>
#include <string_view>

namespace kolvane::view {

inline constexpr char kRecipeChunkId[5] = "rcpe";
// The most text a recipe may hold, as much as a recipe file may (shape/recipe.h).
inline constexpr std::size_t kMaxRecipeChunkBytes = std::size_t{1} << 20;

// How many lines `text` holds: its newlines, and one more when it does not
// end with one (0 for no text).
inline std::size_t recipe_lines(std::string_view text) {
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace kolvane::view
