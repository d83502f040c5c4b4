// A picture changed from one mode into the other keeping its sound.
//
// - To mode t: the direct picture of the very samples that mode w's
//   synthesis sends (core/synthesis.h), so the dump's bytes do not change.
// - To mode w: each wave's period as the instrument plays it in mode t (its
//   64 samples, then the first mirrored and negated) taken apart into
//   harmonics by the rule of imports, as `kolview import --mode w` takes a
//   table of those periods (tables/import.h): the magnitudes in sine phase,
//   the largest at full scale.
#pragma once

#include <string>

#include "core/wave_picture.h"
#include "shape/line_reader.h"

namespace kolvane::shape {

// Changes `picture`, held in the other mode, into mode `to`. A change to mode
// w adds to `report` one line (ending in LF), `convert w: energy kept 99.2%,
// no harmonic changed phase`, the import's figures (tables/import.h).
void convert_mode(ShapeMode to, WavePicture& picture, std::string& report);

}  // namespace kolvane::shape
