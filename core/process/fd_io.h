// Whole-buffer reads and writes on file descriptors. Interrupted calls are
// retried and partial transfers continued, so a caller sees either the whole
// transfer, the end of the input, or the error that stopped it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kolvane {

struct Transfer {
  std::size_t bytes = 0;  // bytes moved before the transfer ended
  int error = 0;          // the errno that ended it, 0 if it ended normally
};

// Writes `size` bytes from `data` to `fd`. Ends early only on an error, or
// with error 0 when the system stores nothing (a short write).
Transfer write_all(int fd, const std::uint8_t* data, std::size_t size);

// Reads into `data` until `size` bytes have arrived, the input ends, or an
// error stops it.
Transfer read_up_to(int fd, std::uint8_t* data, std::size_t size);

}  // namespace kolvane
