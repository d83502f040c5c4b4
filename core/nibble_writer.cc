// Nibble encoding and the checksum.
#include "core/nibble_writer.h"

namespace kolvane {

void NibbleWriter::put_raw(std::span<const std::uint8_t> bytes) {
  // A run that does not fit whole goes byte by byte, so store() keeps the part that fits and drops
  // the rest.
  if (!room_for(bytes.size())) {
    for (std::uint8_t b : bytes) put_raw(b);
    return;
  }
  std::uint8_t* out = buffer_.data() + size_;
  // The sum is kept in a local because a write through out could alias raw_sum_, forcing a reload
  // for each byte.
  std::uint8_t sum = raw_sum_;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    out[k] = bytes[k];
    sum = static_cast<std::uint8_t>(sum + bytes[k]);
  }
  raw_sum_ = sum;
  size_ += bytes.size();
}

void NibbleWriter::put_bytes(std::span<const std::uint8_t> bytes) {
  // Each byte takes two places, so the room is checked for the doubled length before the unchecked
  // writes below.
  if (!room_for(2 * bytes.size())) {
    for (std::uint8_t b : bytes) put_byte(b);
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
  if (!room_for(4 * words.size())) {
    for (std::uint16_t w : words) put_word(w);
    return;
  }
  std::uint8_t* out = buffer_.data() + size_;
  for (std::size_t k = 0; k < words.size(); ++k) {
    // The word 0132h leaves as 00 01 03 02.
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
  for (std::size_t k = sum_start_; k < size_; ++k) {
    sum = static_cast<std::uint8_t>(sum + buffer_[k]);
  }
  // Raw F0h and then the byte A7h sum to 257, which wraps to 1; taking F0h away again wraps back
  // to 17, the nibbles 10 + 7.
  return static_cast<std::uint8_t>(sum - raw_sum_);
}

}  // namespace kolvane
