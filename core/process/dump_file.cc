// Creating, writing and closing the output.
#include "core/process/dump_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/process/fd_io.h"

namespace kolvane {

RunError write_dump_file(const char* path, std::span<const std::uint8_t> dump) {
  // O_TRUNC empties an existing file at once, so the caller must have read its input and told it
  // apart from path beforehand.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return os_failure(FailPlace::kOutputCreate, errno);
  RunError error;
  const Transfer t = write_all(fd, dump.data(), dump.size());
  if (t.error != 0) {
    error = os_failure(FailPlace::kOutputWrite, t.error);
  } else if (t.bytes < dump.size()) {
    error = RunError{kErrorShortWrite, FailPlace::kOutputWrite};
  }
  // The close runs even after a failed write, to release the descriptor.
  if (::close(fd) != 0 && !error) error = os_failure(FailPlace::kOutputClose, errno);
  return error;
}

}  // namespace kolvane
