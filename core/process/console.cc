// Message lines and the runtime error report.
#include "core/process/console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "core/process/fd_io.h"

namespace kolvane {

namespace {
RunError write_line(int fd, std::string_view text) {
  char line[kMaxMessageLength + 2];
  const std::size_t n = std::min(text.size(), kMaxMessageLength);
  std::copy_n(text.begin(), n, line);
  line[n] = '\r';
  line[n + 1] = '\n';
  const Transfer t = write_all(fd, reinterpret_cast<const std::uint8_t*>(line), n + 2);
  if (t.error != 0) return os_failure(FailPlace::kMessage, t.error);
  if (t.bytes < n + 2) return RunError{kErrorShortWrite, FailPlace::kMessage};
  return {};
}
}  // namespace

RunError print_line(std::string_view text) { return write_line(STDOUT_FILENO, text); }

int report_failure(const RunError& error) {
  char line[kRuntimeErrorLength];
  const std::string_view text = format_runtime_error(error, line);
  // The run has failed whatever happens here; standard error is the last
  // place left to tell the user when standard output itself is the fault.
  if (write_line(STDOUT_FILENO, text)) (void)write_line(STDERR_FILENO, text);
  return error.number;
}

}  // namespace kolvane
