// The run shared by both programs, from command line to exit status: check
// the arguments, read the picture, convert it in memory into the program's
// dump (synthesizing the waves in synthesis mode), then create the output and
// hand it the whole dump in one write.
//
// Standard output receives, each line ended by CR LF:
//   direct mode:     reading ... / writing ... / done ...
//   synthesis mode:  reading ... / coverting ... / scaling ... / writing ... / done ...
// A user error (argument count, mode letter, missing or short input, an
// output that names the input, an input that is an image file or a dump)
// prints its one line, creates or changes no file and ends with status 1. Any other failure
// prints "Runtime error NNN at SSSS:OOOO." and ends with status NNN.
#pragma once

#include <span>
#include <string_view>

#include "core/conversion.h"

namespace kolvane {

// Exit status of a run stopped by a user error.
inline constexpr int kUserErrorStatus = 1;

// Runs one conversion. `program` is the name shown in the usage line;
// `arguments` are the command-line arguments without the program's own path.
// Returns the exit status.
int run_converter(std::string_view program, DumpWriter write_dump,
                  std::span<char* const> arguments);

// The arguments after the program's own path (none when argc is 0).
inline std::span<char* const> program_arguments(int argc, char* const* argv) {
  if (argc < 1) return {};
  return {argv + 1, static_cast<std::size_t>(argc - 1)};
}

}  // namespace kolvane
