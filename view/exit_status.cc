// kolview's failure line.
#include "view/exit_status.h"

#include <cstdio>

#include "core/message_text.h"

namespace kolvane::view {

int fail(const std::string& message, int status) {
  // The message may quote a user's text: its control bytes go out escaped,
  // and a NUL in it does not end it.
  const std::string line = "kolview: " + printable(message) + "\n";
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  return status;
}

}  // namespace kolvane::view
