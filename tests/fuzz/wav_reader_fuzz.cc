// libFuzzer target for the WAV reader: any bytes in. Whatever it is given,
// decode_wav must not read outside them; what it refuses it must say why;
// what it decodes must be whole frames of the data chunk the file holds, one
// sample a frame.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/invariant.h"
#include "tables/wav_file.h"

using kolvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvane::view;
  const WavSamples w = decode_wav(std::span<const std::uint8_t>(data, size), std::size_t{1} << 20);
  if (!w.ok) {
    check(!w.fault.empty(), "fault described");
    check(!w.other_encoding || w.chunks.ok, "another encoding only of whole chunks");
    return 0;
  }
  const WavChunks& c = w.chunks;
  check(c.ok && c.channels >= 1 && c.sample_rate >= 1, "chunks read");
  check(c.data_at <= size && c.data_size <= size - c.data_at, "data within the file");
  const std::size_t width = c.bits <= 32 ? (static_cast<std::size_t>(c.bits) + 7) / 8 : 8;
  check(w.samples.size() == c.data_size / (width * c.channels), "whole frames, one sample each");
  return 0;
}
