// Drawing the waves and writing the PNG.
#include "view/plot.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "view/wave_colour.h"

namespace kolvane::view {

namespace {

constexpr Colour kBackground{255, 255, 255};
constexpr Colour kCellBackground{246, 247, 250};
constexpr Colour kFrame{205, 208, 216};
constexpr Colour kZeroLine{150, 154, 165};
constexpr Colour kLabel{60, 64, 72};

// Digits 0-9 in a 3 x 5 pixel font, one row of three bits a line.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 7, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 2, 2},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

class Canvas {
 public:
  Canvas(int width, int height) {
    image_.width = width;
    image_.height = height;
    image_.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    fill(0, 0, width, height, kBackground);
  }
  void put(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    std::uint8_t* p = &image_.rgb[(static_cast<std::size_t>(y) * image_.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  void fill(int x, int y, int w, int h, Colour c) {
    for (int yy = y; yy < y + h; ++yy) {
      for (int xx = x; xx < x + w; ++xx) put(xx, yy, c);
    }
  }
  void frame(int x, int y, int w, int h, Colour c) {
    fill(x, y, w, 1, c);
    fill(x, y + h - 1, w, 1, c);
    fill(x, y, 1, h, c);
    fill(x + w - 1, y, 1, h, c);
  }
  // A number in the digit font, scale 2, its top left at (x, y).
  void number(int x, int y, int value, Colour c) {
    const std::string text = std::to_string(value);
    for (char ch : text) {
      const auto& glyph = kDigits[static_cast<std::size_t>(ch - '0')];
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          if ((glyph[row] >> (2 - col) & 1) != 0) fill(x + col * 2, y + row * 2, 2, 2, c);
        }
      }
      x += 8;
    }
  }
  Image take() { return std::move(image_); }

 private:
  Image image_;
};

}  // namespace

int trace_row(int cell_top, int value) {
  return cell_top + kTraceTop + (255 - value) * (kTraceHeight - 1) / 255;
}

Image plot_waves(const WaveSamples& samples) {
  const int rows = (kWaveCount + kPlotColumns - 1) / kPlotColumns;
  Canvas canvas(2 * kPlotMargin + kPlotColumns * kCellWidth, 2 * kPlotMargin + rows * kCellHeight);
  for (int j = 0; j < kWaveCount; ++j) {
    const int left = kPlotMargin + (j % kPlotColumns) * kCellWidth;
    const int top = kPlotMargin + (j / kPlotColumns) * kCellHeight;
    canvas.fill(left + 2, top + 2, kCellWidth - 4, kCellHeight - 4, kCellBackground);
    canvas.frame(left + 2, top + 2, kCellWidth - 4, kCellHeight - 4, kFrame);
    canvas.number(left + kTraceLeft, top + 4, j, kLabel);
    // The zero line (sample value 128), dashed.
    for (int x = 0; x < 2 * kSamplesPerWave; x += 4) {
      canvas.fill(left + kTraceLeft + x, trace_row(top, 128), 2, 1, kZeroLine);
    }
    // The wave, two pixels a sample, joined by vertical runs, two pixels thick.
    const Colour colour = wave_colour(j);
    const auto& wave = samples.wave[j];
    for (int i = 0; i < kSamplesPerWave; ++i) {
      const int y = trace_row(top, wave[i]);
      const int next = i + 1 < kSamplesPerWave ? trace_row(top, wave[i + 1]) : y;
      const int x = left + kTraceLeft + 2 * i;
      canvas.fill(x, std::min(y, next), 2, std::abs(next - y) + 2, colour);
      canvas.fill(x + 1, next, 2, 2, colour);
    }
  }
  return canvas.take();
}

namespace {

// libpng's failures: keep the reason (the system's, when a write failed) and
// jump back into write_png; warnings are not the user's concern.
[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = errno != 0 ? std::strerror(errno) : message;
  png_longjmp(png, 1);
}
void png_warned(png_structp /*png*/, png_const_charp /*message*/) {}

}  // namespace

bool write_png(const Image& image, std::FILE* out, std::string& error) {
  errno = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, png_failed, png_warned);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {  // NOLINT(cert-err52-cpp): libpng's way back from a failure
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, &image.rgb[static_cast<std::size_t>(y) * image.width * 3]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // What the stream still holds is written when the file is committed.
  return true;
}

}  // namespace kolvane::view
