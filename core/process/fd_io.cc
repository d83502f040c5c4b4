// Retrying read and write loops over the system calls.
#include "core/process/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace kolvane {

Transfer write_all(int fd, const std::uint8_t* data, std::size_t size) {
  Transfer t;
  while (t.bytes < size) {
    const ssize_t n = ::write(fd, data + t.bytes, size - t.bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      t.error = errno;
      break;
    }
    if (n == 0) break;
    t.bytes += static_cast<std::size_t>(n);
  }
  return t;
}

Transfer read_up_to(int fd, std::uint8_t* data, std::size_t size) {
  Transfer t;
  while (t.bytes < size) {
    const ssize_t n = ::read(fd, data + t.bytes, size - t.bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      t.error = errno;
      break;
    }
    if (n == 0) break;
    t.bytes += static_cast<std::size_t>(n);
  }
  return t;
}

}  // namespace kolvane
