// Telling the input apart from its output.
#include "core/input_guard.h"

namespace kolvane {

bool is_same_file(const struct stat& input, const char* output) {
  struct stat info {};
  if (::stat(output, &info) != 0) return false;
  return info.st_dev == input.st_dev && info.st_ino == input.st_ino;
}

}  // namespace kolvane
