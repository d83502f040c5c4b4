// What each kolview command writes, and the outputs it refuses before
// anything is read: a name whose extension names another format (a plot
// called waves.jpg, a sound called table.mp3), since the file would not be
// what its name says, and an output that is the input itself.
#pragma once

#include <string>
#include <string_view>

namespace kolvane::view {

// The line refusing `output` as the output of `command` (picture, plot,
// listen, export, import or shape) when its name's extension names a format the
// command does not write; empty when the name is fine: the command's own
// extension, an unknown one, or none (a device, `-`).
std::string wrong_output_name(std::string_view command, std::string_view output);

struct OutputRefusal {
  int status = 0;    // kDone accepted, kFailed the output names the input, kUsage a name of
                     // another format (exit_status.h)
  std::string line;  // why, after "kolview: ", when refused
};

// Whether `command` may write `output` from `input`: an output that names
// the input (output_names_input in output_file.h) is refused first, since
// writing it would destroy the input, then a name of another format
// (wrong_output_name), a usage error.
OutputRefusal refuse_output(std::string_view command, const char* input, const char* output);

}  // namespace kolvane::view
