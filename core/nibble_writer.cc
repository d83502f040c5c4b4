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

void NibbleWriter::put_raw(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) put_raw(b);
}

void NibbleWriter::put_bytes(std::span<const std::uint8_t> bytes) {
  if (buffer_.size() - size_ < 2 * bytes.size()) {
    for (std::uint8_t b : bytes) put_byte(b);  // the buffer fills on the way
    return;
  }
  std::uint8_t* out = buffer_.data() + size_;
  unsigned sum = 0;
  for (std::uint8_t b : bytes) {
    const auto high = static_cast<std::uint8_t>(b >> 4);
    const auto low = static_cast<std::uint8_t>(b & 0x0F);
    out[0] = high;
    out[1] = low;
    out += 2;
    sum += high + low;
  }
  size_ += 2 * bytes.size();
  checksum_ = static_cast<std::uint8_t>(checksum_ + sum);
}

void NibbleWriter::put_words(std::span<const std::uint16_t> words) {
  if (buffer_.size() - size_ < 4 * words.size()) {
    for (std::uint16_t w : words) put_word(w);
    return;
  }
  std::uint8_t* out = buffer_.data() + size_;
  unsigned sum = 0;
  for (std::uint16_t w : words) {
    const auto n3 = static_cast<std::uint8_t>(w >> 12);
    const auto n2 = static_cast<std::uint8_t>((w >> 8) & 0x0F);
    const auto n1 = static_cast<std::uint8_t>((w >> 4) & 0x0F);
    const auto n0 = static_cast<std::uint8_t>(w & 0x0F);
    out[0] = n3;
    out[1] = n2;
    out[2] = n1;
    out[3] = n0;
    out += 4;
    sum += n3 + n2 + n1 + n0;
  }
  size_ += 4 * words.size();
  checksum_ = static_cast<std::uint8_t>(checksum_ + sum);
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
