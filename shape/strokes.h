// A change drawn by hand written as lines of the shaping language that make
// it again exactly: `set WAVE ROW LEVEL...` (line_reader.h), the levels of
// neighbouring rows of one wave in a run, runs apart by commas.
#pragma once

#include <string>

#include "core/wave_picture.h"
#include "shape/line_reader.h"

namespace kolvane::shape {

// The longest line set_lines writes, well within what the reader takes.
inline constexpr int kSetLineBytes = 1024;

// The set lines that make `after` of `before` in `mode`, each ending in LF:
// every pixel that differs (and a row or two that does not, where that is
// shorter than a new run), wave after wave, rows rising; one line while it
// stays within kSetLineBytes, else as many as it takes. Empty when the two
// are the same.
std::string set_lines(const WavePicture& before, const WavePicture& after, ShapeMode mode);

}  // namespace kolvane::shape
