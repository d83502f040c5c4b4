// Periods to frames.
#include "view/export.h"

#include <span>

#include "view/band_limit.h"
#include "view/sound.h"

namespace kolvane::view {

// Turns a wave of 64 bytes into the mirrored 128-sample period, reduces that to harmonics and
// synthesizes them at 2048 samples. The frames lie back to back in wave order before export_file
// packs them as .wt or float WAV.
std::array<float, kFftSize> played_period(const std::array<std::uint8_t, kSamplesPerWave>& wave) {
  std::array<float, kFftSize> period{};
  for (int i = 0; i < kSamplesPerWave; ++i) {
    period[i] = static_cast<float>(wave[i] - 128) / 128.0F;
  }
  // k starts at 1 because k = 0 would write one past the end. Index 64 keeps the initializer's
  // zero. Byte 192 at i = 1 gives 0.5, so period[127] becomes -0.5.
  for (int k = 1; k < kSamplesPerWave; ++k) period[kFftSize - k] = -period[k];
  return period;
}

Frames export_frames(const WaveSamples& samples) {
  Frames frames;
  frames.frame_size = kExportFrameSize;
  frames.samples.resize(static_cast<std::size_t>(kWaveCount) * kExportFrameSize);
  std::array<double, kExportFrameSize> frame{};
  for (int j = 0; j < kWaveCount; ++j) {
    synthesize_cycle(analyze_cycle(played_period(samples.wave[j])), frame);
    for (int m = 0; m < kExportFrameSize; ++m) {
      frames.samples[static_cast<std::size_t>(j) * kExportFrameSize + m] =
          static_cast<float>(frame[m]);
    }
  }
  return frames;
}

std::vector<std::uint8_t> export_file(const WaveSamples& samples, ExportContainer container) {
  const Frames frames = export_frames(samples);
  return container == ExportContainer::kWt
             ? wt_bytes(frames)
             : wav_bytes(frames.samples, WavEncoding::kFloat32, kSampleRate, frames.frame_size);
}

}  // namespace kolvane::view
