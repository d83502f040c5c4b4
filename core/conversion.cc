// Mode letters and the conversion.
#include "core/conversion.h"

namespace kolvane {

std::optional<ConversionMode> parse_mode(const char* argument) {
  // An empty string gives its terminating NUL here, which matches neither letter and ends as
  // nullopt; a null pointer is not checked for.
  const char c = argument[0];
  const char letter = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (letter == kSynthesisLetter) return ConversionMode::kSynthesis;
  if (letter == kDirectLetter) return ConversionMode::kDirect;
  return std::nullopt;
}

bool convert_picture(const WavePicture& picture, ConversionMode mode, DumpWriter write_dump,
                     Conversion& work, StageHook hook, void* context) {
  // Cleared before the branch, so a reused `work` cannot report an earlier run's clipping in
  // direct mode or after a stop.
  work.clipping = {};
  if (mode == ConversionMode::kDirect) {
    work.samples = direct_waves(picture);
  } else {
    if (hook != nullptr && !hook(Stage::kSynthesizing, context)) return false;
    synthesize_waves(picture, work.waves);
    // A stop here leaves work.waves filled but work.samples not yet scaled from them.
    if (hook != nullptr && !hook(Stage::kScaling, context)) return false;
    scale_waves(work.waves, work.samples);
    work.clipping = clipping_of(work.waves);
  }
  write_dump(work.dump, work.samples);
  return true;
}

}  // namespace kolvane
