// The encoder every dump byte goes through, into a fixed buffer in memory.
// System Exclusive data may only carry 7-bit values, so sample bytes and
// table words leave as 4-bit nibbles, one per output byte, most significant
// first; framing bytes leave unchanged. The writer keeps the 8-bit sum of
// every nibble it has written since the last reset_checksum().
//
// The buffer holds kMaxDumpBytes, the largest dump; every layout is sized at
// compile time to fit, and bytes beyond the buffer are dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/wave_format.h"

namespace kolvane {

class NibbleWriter {
 public:
  // Writes `b` unchanged; the checksum does not change.
  void put_raw(std::uint8_t b) {
    raw_sum_ = static_cast<std::uint8_t>(raw_sum_ + b);
    store(b);
  }
  // Writes the byte `b` as two output bytes, its high nibble then its low
  // nibble (each 0..15), both counted in the checksum.
  void put_byte(std::uint8_t b) {
    store(static_cast<std::uint8_t>(b >> 4));
    store(static_cast<std::uint8_t>(b & 0x0F));
  }
  // Writes the 16-bit `w` as four output bytes, its nibbles most significant
  // first: put_byte of the high byte, then of the low byte.
  void put_word(std::uint16_t w) {
    put_byte(static_cast<std::uint8_t>(w >> 8));
    put_byte(static_cast<std::uint8_t>(w & 0xFF));
  }

  // put_raw, put_byte and put_word for each element of a run, in order.
  void put_raw(std::span<const std::uint8_t> bytes);
  void put_bytes(std::span<const std::uint8_t> bytes);
  void put_words(std::span<const std::uint16_t> words);

  // Starts the checksum again from 0.
  void reset_checksum() {
    sum_start_ = size_;
    raw_sum_ = 0;
  }
  // The sum of every nibble written since the last reset, modulo 256.
  std::uint8_t checksum() const;

  // Everything written so far.
  std::span<const std::uint8_t> bytes() const { return {buffer_.data(), size_}; }

 private:
  void store(std::uint8_t b) {
    if (size_ < buffer_.size()) buffer_[size_++] = b;
  }
  // Room for `count` more bytes; false when the run would not fit.
  bool room_for(std::size_t count) const { return buffer_.size() - size_ >= count; }

  std::size_t size_ = 0;
  // checksum() = (the bytes from sum_start_ on) - raw_sum_: the framing bytes
  // among them are taken away again, so the nibble runs need no running total.
  std::size_t sum_start_ = 0;
  std::uint8_t raw_sum_ = 0;
  std::array<std::uint8_t, kMaxDumpBytes> buffer_;
};

}  // namespace kolvane
