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
  reset_checksum();
  return {};
}

void NibbleWriter::put_raw(std::span<const std::uint8_t> bytes) {
  if (buffer_.size() - size_ < bytes.size()) {
    for (std::uint8_t b : bytes) put_raw(b);
    return;
  }
  std::uint8_t* out = buffer_.data() + size_;
  std::uint8_t sum = raw_sum_;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    out[k] = bytes[k];
    sum = static_cast<std::uint8_t>(sum + bytes[k]);
  }
  raw_sum_ = sum;
  size_ += bytes.size();
}

void NibbleWriter::put_bytes(std::span<const std::uint8_t> bytes) {
  if (buffer_.size() - size_ < 2 * bytes.size()) {
    for (std::uint8_t b : bytes) put_byte(b);  // the buffer fills on the way
    return;
  }
  std::uint8_t* out = buffer_.data() + size_;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    out[2 * k] = static_cast<std::uint8_t>(bytes[k] >> 4);
    out[2 * k + 1] = static_cast<std::uint8_t>(bytes[k] & 0x0F);
  }
  size_ += 2 * bytes.size();
}

void NibbleWriter::put_words(std::span<const std::uint16_t> words) {
  if (buffer_.size() - size_ < 4 * words.size()) {
    for (std::uint16_t w : words) put_word(w);
    return;
  }
  std::uint8_t* out = buffer_.data() + size_;
  for (std::size_t k = 0; k < words.size(); ++k) {
    out[4 * k] = static_cast<std::uint8_t>(words[k] >> 12);
    out[4 * k + 1] = static_cast<std::uint8_t>((words[k] >> 8) & 0x0F);
    out[4 * k + 2] = static_cast<std::uint8_t>((words[k] >> 4) & 0x0F);
    out[4 * k + 3] = static_cast<std::uint8_t>(words[k] & 0x0F);
  }
  size_ += 4 * words.size();
}

std::uint8_t NibbleWriter::checksum() const {
  // Summed in 8 bits: the wrap is the modulo 256 the checksum wants anyway,
  // and sixteen bytes add in one vector instruction.
  std::uint8_t sum = 0;
  for (std::size_t k = sum_start_; k < size_; ++k)
    sum = static_cast<std::uint8_t>(sum + buffer_[k]);
  return static_cast<std::uint8_t>(sum_base_ + sum - raw_sum_);
}

bool NibbleWriter::write_out() {
  if (error_) return false;
  if (fd_ < 0) {
    error_ = RunError{kErrorNotOpen, FailPlace::kOutputWrite};
    return false;
  }
  const Transfer t = write_all(fd_, buffer_.data(), size_);
  if (t.error != 0) {
    error_ = os_failure(FailPlace::kOutputWrite, t.error);
  } else if (t.bytes < size_) {
    error_ = RunError{kErrorShortWrite, FailPlace::kOutputWrite};
  }
  return !error_;
}

void NibbleWriter::flush() {
  // The bytes leave the buffer, but what they add to the checksum stays.
  const std::uint8_t sum = checksum();
  if (!write_out()) return;
  sum_base_ = sum;
  raw_sum_ = 0;
  sum_start_ = 0;
  size_ = 0;
}

RunError NibbleWriter::close() {
  (void)write_out();
  if (fd_ >= 0) {
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0 && !error_) error_ = os_failure(FailPlace::kOutputClose, errno);
  }
  return error_;
}

}  // namespace kolvane
