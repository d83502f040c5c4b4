// What both PNG fuzz targets ask of the decoder and the drawing's picture.
// Inputs that declare more than 2^22 pixels are left out, so that a run
// stays quick; the refusal of the largest is an end-to-end test's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tables/import.h"
#include "tests/fuzz/invariant.h"
#include "view/wavetable_io.h"

namespace kolvane::fuzz {

// Decodes `png`: what decode_png refuses it must say why; what it decodes
// must be an image of 4 bytes a pixel; and every decoded image must give a
// picture without reading outside its pixels.
inline void check_png(std::span<const std::uint8_t> png) {
  using namespace kolvane::view;
  // The IHDR chunk's width and height, big-endian after the signature and
  // the chunk's length and type.
  constexpr std::size_t kWidthAt = 16;
  if (png.size() >= kWidthAt + 8) {
    const auto big = [&](std::size_t at) {
      return std::uint64_t{png[at]} << 24 | std::uint64_t{png[at + 1]} << 16 |
             std::uint64_t{png[at + 2]} << 8 | png[at + 3];
    };
    if (big(kWidthAt) * big(kWidthAt + 4) > (std::uint64_t{1} << 22)) return;
  }
  RgbaImage image;
  std::string error;
  if (!decode_png(png, image, error)) {
    check(!error.empty(), "fault described");
    return;
  }
  check(image.width >= 1 && image.height >= 1, "an image of pixels");
  const auto pixels =
      static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height);
  check(image.rgba.size() == 4 * pixels, "4 bytes a pixel");
  (void)picture_of_image(image);
}

}  // namespace kolvane::fuzz
