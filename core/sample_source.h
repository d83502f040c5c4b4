// The bytes a dump writer sends for each sample. The writers never see the
// conversion mode: they ask the source for sample_byte(j, i), which reads the
// picture directly in direct mode and the scaled synthesized waves in
// synthesis mode.
#pragma once

#include <cstdint>
#include <span>

#include "core/synthesis.h"
#include "core/wave_picture.h"

namespace kolvane {

class SampleSource {
 public:
  // Samples read straight from the picture's columns; `picture` must outlive the source.
  static SampleSource direct(const WavePicture& picture) { return SampleSource(&picture, nullptr); }
  // Samples rounded from scaled waves; `waves` must outlive the source.
  static SampleSource synthesized(const WaveSet& waves) { return SampleSource(nullptr, &waves); }

  // The byte for sample i (0..63) of wave j (0..60).
  std::uint8_t sample_byte(int j, int i) const {
    return picture_ != nullptr ? direct_sample(*picture_, j, i) : synthesized_byte(*waves_, j, i);
  }

  // The 64 bytes of wave j (0..60), sample 0 first: sample_byte for each i.
  void wave_bytes(int j, std::span<std::uint8_t, kSamplesPerWave> bytes) const {
    if (picture_ != nullptr) {
      for (int i = 0; i < kSamplesPerWave; ++i) bytes[i] = direct_sample(*picture_, j, i);
    } else {
      for (int i = 0; i < kSamplesPerWave; ++i) bytes[i] = synthesized_byte(*waves_, j, i);
    }
  }

 private:
  SampleSource(const WavePicture* picture, const WaveSet* waves)
      : picture_(picture), waves_(waves) {}

  const WavePicture* picture_;
  const WaveSet* waves_;
};

}  // namespace kolvane
