// libFuzzer target for the shaping language: any text in, in both modes,
// over a picture made from the text's first bytes. A recipe that fails names
// a place inside it and changes nothing; one that succeeds gives the same
// picture again from the same start.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shape/recipe.h"
#include "tests/fuzz/invariant.h"

using kolvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  WavePicture start;
  for (std::size_t k = 0; k < start.bytes.size(); ++k)
    start.bytes[k] = size == 0 ? 255 : data[k % size];
  for (const shape::ShapeMode mode : {shape::ShapeMode::kDirect, shape::ShapeMode::kSynthesis}) {
    WavePicture picture = start;
    shape::Range range;
    shape::RecipeFault fault;
    if (!shape::run_recipe(text, mode, range, picture, fault)) {
      check(fault.line >= 1 && fault.column >= 1, "a fault has a place");
      check(!fault.reason.empty(), "a fault has a reason");
      check(picture.bytes == start.bytes, "a failed recipe changes nothing");
      check(range.first == 0 && range.last == kWaveCount - 1, "nor the range");
      continue;
    }
    check(range.first >= 0 && range.first <= range.last && range.last < kWaveCount, "a range");
    WavePicture again = start;
    shape::Range range_again;
    check(shape::run_recipe(text, mode, range_again, again, fault),
          "the same recipe succeeds again");
    check(again.bytes == picture.bytes, "and gives the same picture");
  }
  return 0;
}
