// The report that `kolview check` prints for a valid dump: the generation and
// size, each wavetable, the checksum, each wave's number, lowest and highest
// sample and how many of its samples are at 0 and at 255, and those counts
// over all waves. The browser page shows the same text.
#pragma once

#include <string>
#include <string_view>

#include "core/dump_reader.h"

namespace kolvane::view {

// The whole report for `contents`, read from the file called `name`; every
// line ends in a newline.
std::string check_report(std::string_view name, const DumpContents& contents);

}  // namespace kolvane::view
