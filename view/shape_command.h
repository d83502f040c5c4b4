// kolview shape: a picture made or changed by lines of the shaping language
// (shape/line_reader.h, shape/shaping.h).
//
//   kolview shape [--mode t|w] [--picture IN.pic] [-e LINE]... [RECIPE] OUT.pic
//
// At least one of RECIPE and -e is given (else, or with an empty RECIPE,
// there is nothing to do: a usage error), and OUT.pic always: a name that
// another format's extension ends (.txt, .png) is refused.
// Starts from IN.pic (or a white picture), applies the lines of the file
// RECIPE, then each -e line in order (the range the recipe ends with carries
// on into them), in mode t unless --mode w, and writes the picture (complete
// or absent, output_file.h). A line that fails prints one line on standard
// error, `RECIPE:LINE:COLUMN: reason` (`-e:N:COLUMN: reason` for the N-th -e
// line), and nothing is written. Exit status as kolview's: 0 done, 1 a fault
// in a line or a file, 2 usage.
#pragma once

#include <span>

namespace kolvane::view {

// Runs `kolview shape` with the arguments after the command word. Returns
// the exit status; on kCommandUsage (table_commands.h) the caller prints the
// usage text (a line saying what was wrong may already be on standard error).
int shape_command(std::span<char* const> arguments);

}  // namespace kolvane::view
