// Nibble encoding, checksum and the buffered output file.
#include "core/nibble_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/fd_io.h"

namespace kolvane {

NibbleWriter::~NibbleWriter() {
  if (fd_ >= 0) ::close(fd_);
}

RunError NibbleWriter::open(const char* path) {
  fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return os_failure(FailPlace::kOutputCreate, errno);
  checksum_ = 0;
  return {};
}

void NibbleWriter::put_raw(std::uint8_t b) {
  if (size_ == buffer_.size()) flush();
  if (size_ < buffer_.size()) buffer_[size_++] = b;
}

void NibbleWriter::put_byte(std::uint8_t b) {
  const auto high = static_cast<std::uint8_t>((b & 0xF0) >> 4);
  checksum_ = static_cast<std::uint8_t>(checksum_ + high);
  put_raw(high);
  const auto low = static_cast<std::uint8_t>(b & 0x0F);
  checksum_ = static_cast<std::uint8_t>(checksum_ + low);
  put_raw(low);
}

void NibbleWriter::put_word(std::uint16_t w) {
  put_byte(static_cast<std::uint8_t>(w >> 8));
  put_byte(static_cast<std::uint8_t>(w & 0xFF));
}

void NibbleWriter::flush() {
  if (error_) return;
  if (fd_ < 0) {
    error_ = RunError{kErrorNotOpen, FailPlace::kOutputWrite};
    return;
  }
  const Transfer t = write_all(fd_, buffer_.data(), size_);
  if (t.error != 0) {
    error_ = os_failure(FailPlace::kOutputWrite, t.error);
  } else if (t.bytes < size_) {
    error_ = RunError{kErrorShortWrite, FailPlace::kOutputWrite};
  } else {
    size_ = 0;
  }
}

RunError NibbleWriter::close() {
  flush();
  if (fd_ >= 0) {
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0 && !error_) error_ = os_failure(FailPlace::kOutputClose, errno);
  }
  return error_;
}

}  // namespace kolvane
