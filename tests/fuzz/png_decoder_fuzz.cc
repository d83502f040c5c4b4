// libFuzzer target for the PNG decoder and the drawing's picture: any bytes
// in, as they are (png_checks.h).
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/png_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kolvane::fuzz::check_png(std::span<const std::uint8_t>(data, size));
  return 0;
}
