// libFuzzer target for the PNG decoder and the drawing's picture: any bytes
// in. What decode_png refuses it must say why; what it decodes must be an
// image of 4 bytes a pixel; and every decoded image must give a picture
// without reading outside its pixels.
// Inputs that declare more than 2^22 pixels are left out, so that a run
// stays quick; the refusal of the largest is an end-to-end test's.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tests/fuzz/invariant.h"
#include "tables/import.h"
#include "view/wavetable_io.h"

using kolvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvane::view;
  // The IHDR chunk's width and height, big-endian after the signature and
  // the chunk's length and type.
  constexpr std::size_t kWidthAt = 16;
  if (size >= kWidthAt + 8) {
    const auto big = [&](std::size_t at) {
      return std::uint64_t{data[at]} << 24 | std::uint64_t{data[at + 1]} << 16 |
             std::uint64_t{data[at + 2]} << 8 | data[at + 3];
    };
    if (big(kWidthAt) * big(kWidthAt + 4) > (std::uint64_t{1} << 22)) return 0;
  }
  RgbaImage image;
  std::string error;
  if (!decode_png(std::span<const std::uint8_t>(data, size), image, error)) {
    check(!error.empty(), "fault described");
    return 0;
  }
  check(image.width >= 1 && image.height >= 1, "an image of pixels");
  const auto pixels =
      static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height);
  check(image.rgba.size() == 4 * pixels, "4 bytes a pixel");
  (void)picture_of_image(image);
  return 0;
}
