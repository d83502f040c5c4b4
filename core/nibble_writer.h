// The output stream every dump byte goes through. System Exclusive data may
// only carry 7-bit values, so sample bytes and table words leave as 4-bit
// nibbles, one per output byte, most significant first; framing bytes leave
// unchanged. The writer keeps the 8-bit sum of every nibble it has sent.
// Rather than adding each nibble as it passes, it sums the buffered bytes
// when asked and takes away the framing bytes among them: the same sum, with
// the nibble runs left free of a running total.
//
// Bytes collect in a fixed buffer the size of the largest dump and reach the
// file in one write when the writer is closed (or whenever the buffer fills).
// The first failure is kept and reported by close(); bytes the system stored
// before it stay in the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/run_error.h"
#include "core/wave_format.h"

namespace kolvane {

class NibbleWriter {
 public:
  NibbleWriter() = default;
  NibbleWriter(const NibbleWriter&) = delete;
  NibbleWriter& operator=(const NibbleWriter&) = delete;
  ~NibbleWriter();

  // Creates the file at `path`, or truncates an existing one, for writing,
  // and sets the checksum to 0. A failure is reported at kOutputCreate.
  RunError open(const char* path);

  // Writes `b` unchanged; the checksum does not change.
  void put_raw(std::uint8_t b) {
    raw_sum_ = static_cast<std::uint8_t>(raw_sum_ + b);
    store(b);
  }
  // Writes the high then the low nibble of `b` as two bytes 0..15, both counted in the checksum.
  void put_byte(std::uint8_t b) {
    store(static_cast<std::uint8_t>((b & 0xF0) >> 4));
    store(static_cast<std::uint8_t>(b & 0x0F));
  }
  // Writes the four nibbles of `w`, most significant first (put_byte of the high byte, then low).
  void put_word(std::uint16_t w) {
    put_byte(static_cast<std::uint8_t>(w >> 8));
    put_byte(static_cast<std::uint8_t>(w & 0xFF));
  }

  // The same for a run of raw bytes, of bytes and of words.
  void put_raw(std::span<const std::uint8_t> bytes);
  void put_bytes(std::span<const std::uint8_t> bytes);
  void put_words(std::span<const std::uint16_t> words);

  void reset_checksum() {
    sum_base_ = 0;
    sum_start_ = size_;
    raw_sum_ = 0;
  }
  // The sum of every nibble written since the last reset, modulo 256.
  std::uint8_t checksum() const;

  // Hands the buffered bytes to the file and closes it; returns the first
  // failure of the writer's life (kOutputWrite or kOutputClose), if any.
  RunError close();

  // The bytes written but not yet handed to a file. A writer that is never
  // opened keeps a whole dump here, which is how a dump is made in memory.
  std::span<const std::uint8_t> pending() const { return {buffer_.data(), size_}; }

 private:
  void store(std::uint8_t b) {
    if (size_ == buffer_.size()) flush();
    if (size_ < buffer_.size()) buffer_[size_++] = b;
  }
  // Hands the buffer to the file; false (with error_ set) if that fails.
  bool write_out();
  // Empties a full buffer into the file, keeping the checksum.
  void flush();

  int fd_ = -1;
  RunError error_;
  std::size_t size_ = 0;
  // checksum() = sum_base_ + (the buffered bytes from sum_start_ on) - raw_sum_.
  std::uint8_t sum_base_ = 0;
  std::size_t sum_start_ = 0;
  std::uint8_t raw_sum_ = 0;
  std::array<std::uint8_t, kMaxDumpBytes> buffer_;
};

}  // namespace kolvane
