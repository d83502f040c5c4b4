// kolview's failure line.
#include "view/exit_status.h"

#include <cstdio>

namespace kolvane::view {

int fail(const std::string& message, int status) {
  (void)std::fprintf(stderr, "kolview: %s\n", message.c_str());
  return status;
}

}  // namespace kolvane::view
