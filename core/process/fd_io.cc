// One retrying loop over the read and write system calls.
#include "core/process/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace kolvane {

namespace {

// Calls `step` (read or write) until `size` bytes have moved, it moves none,
// or it fails with anything but EINTR.
template <typename Step>
Transfer transfer_all(Step step, std::size_t size) {
  Transfer t;
  while (t.bytes < size) {
    const ssize_t n = step(t.bytes);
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

}  // namespace

Transfer write_all(int fd, const std::uint8_t* data, std::size_t size) {
  return transfer_all([=](std::size_t done) { return ::write(fd, data + done, size - done); },
                      size);
}

Transfer read_up_to(int fd, std::uint8_t* data, std::size_t size) {
  return transfer_all([=](std::size_t done) { return ::read(fd, data + done, size - done); }, size);
}

}  // namespace kolvane
