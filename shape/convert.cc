// The two ways between the modes, each through the code that already defines
// it: the synthesis of the converters, and the import of tables.
#include "shape/convert.h"

#include <span>

#include "core/synthesis.h"
#include "tables/import.h"
#include "tables/sound.h"

namespace kolvane::shape {

void convert_mode(ShapeMode to, WavePicture& picture, std::string& report) {
  if (to == ShapeMode::kDirect) {
    WaveSet waves;
    WaveSamples samples;
    synthesize_waves(picture, waves);
    scale_waves(waves, samples);
    picture = picture_of(samples);
    return;
  }
  const WaveSamples samples = direct_waves(picture);
  view::Frames frames;
  frames.frame_size = kPeriodSamples;
  frames.samples.resize(static_cast<std::size_t>(kWaveCount) * kPeriodSamples);
  for (int j = 0; j < kWaveCount; ++j) {
    view::write_period(
        samples, j,
        std::span<float, kPeriodSamples>(
            frames.samples.data() + static_cast<std::size_t>(j) * kPeriodSamples, kPeriodSamples));
  }
  const view::TableImport result = view::import_table(
      frames, view::ImportMode::kSynthesis, view::ImportLevel::kPeak, view::ImportPhase::kSine);
  picture = result.picture;
  report += "convert w: " + view::import_figures(result) + "\n";
}

}  // namespace kolvane::shape
