// Mode letters and the in-memory conversion.
#include "core/conversion.h"

namespace kolvane {

std::optional<ConversionMode> parse_mode(const char* argument) {
  switch (argument[0]) {
    case 'w':
    case 'W': return ConversionMode::kSynthesis;
    case 't':
    case 'T': return ConversionMode::kDirect;
    default: return std::nullopt;
  }
}

void convert_picture(const WavePicture& picture, ConversionMode mode, DumpWriter write_dump,
                     NibbleWriter& out, WaveSet& waves) {
  if (mode == ConversionMode::kDirect) {
    write_dump(out, SampleSource::direct(picture));
    return;
  }
  synthesize_waves(picture, waves);
  scale_waves(waves);
  write_dump(out, SampleSource::synthesized(waves));
}

}  // namespace kolvane
