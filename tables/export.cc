// Periods to frames.
#include "tables/export.h"

#include <array>
#include <span>

#include "tables/band_limit.h"
#include "tables/sound.h"
#include "tables/wav_file.h"
#include "tables/wt_file.h"

namespace kolvane::view {

Frames export_frames(const WaveSamples& samples) {
  Frames frames;
  frames.frame_size = kExportFrameSize;
  frames.samples.resize(static_cast<std::size_t>(kWaveCount) * kExportFrameSize);
  std::array<double, kExportFrameSize> frame{};
  for (int j = 0; j < kWaveCount; ++j) {
    // The period's 128 samples become harmonics, which are then evaluated at 2048 points, so every
    // 16th point falls on an original sample.
    synthesize_cycle(analyze_cycle(period_of(samples, j)), frame);
    for (int m = 0; m < kExportFrameSize; ++m) {
      // Frames lie end to end in wave order: wave 60 starts at 60 x 2048 = 122880. Values are
      // narrowed from double to float only here.
      frames.samples[static_cast<std::size_t>(j) * kExportFrameSize + m] =
          static_cast<float>(frame[m]);
    }
  }
  return frames;
}

std::vector<std::uint8_t> export_file(const WaveSamples& samples, ExportContainer container,
                                      std::string_view recipe) {
  // Both containers hold the same frames; the WAV writer takes the bare samples, so the frame size
  // is passed beside them.
  const Frames frames = export_frames(samples);
  return container == ExportContainer::kWt ? wt_bytes(frames, recipe)
                                           : wav_bytes(frames.samples, WavEncoding::kFloat32,
                                                       kSampleRate, frames.frame_size, recipe);
}

}  // namespace kolvane::view
