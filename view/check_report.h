// The report that `kolview check` prints for a valid dump: the generation and
// size, each wavetable, the checksum, and each wave's number, lowest and
// highest sample. The browser page shows the same text.
#pragma once

#include <string>
#include <string_view>

#include "core/dump_reader.h"

namespace kolvane::view {

// The whole report for `contents`, read from the file called `name`; every
// line ends in a newline.
std::string check_report(std::string_view name, const DumpContents& contents);

}  // namespace kolvane::view
