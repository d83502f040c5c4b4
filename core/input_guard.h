// Checks that keep a converter from destroying its own input: an output that
// names the input file itself.
#pragma once

#include <sys/stat.h>

namespace kolvane {

// Whether `output` names the file that `input` describes: the same device
// and inode, through any path or link. An output that does not exist, or
// that cannot be asked about, is not the input.
bool is_same_file(const struct stat& input, const char* output);

}  // namespace kolvane
