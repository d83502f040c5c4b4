// Writes the largest inputs kolview import takes into the folder DIR, for
// bench/run to measure: large.png, a grey gradient of 8192 x 8192 pixels
// (the largest drawing), and long.wav, 16 Mi samples of a 16-bit sine in
// frames of 2048 (the largest sound).
//
// Usage: large_inputs DIR
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "tables/input_limits.h"
#include "tables/wav_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    (void)std::fputs("usage: large_inputs DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  constexpr int kSide = 8192;
  std::vector<std::uint8_t> grey(std::size_t{kSide} * kSide);
  for (std::size_t p = 0; p < grey.size(); ++p) grey[p] = static_cast<std::uint8_t>(p % kSide / 32);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSide;
  image.height = kSide;
  image.format = PNG_FORMAT_GRAY;
  if (png_image_write_to_file(&image, (dir + "/large.png").c_str(), 0, grey.data(), 0, nullptr) ==
      0) {
    (void)std::fprintf(stderr, "large_inputs: %s\n", image.message);
    return 1;
  }

  std::vector<float> samples(kolvane::view::kMaxSamples);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    samples[k] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * static_cast<double>(k) /
                                                   kolvane::view::kDefaultFrameSize));
  }
  const std::vector<std::uint8_t> wav = kolvane::view::wav_bytes(
      samples, kolvane::view::WavEncoding::kPcm16, 44100, kolvane::view::kDefaultFrameSize);
  std::FILE* file = std::fopen((dir + "/long.wav").c_str(), "wb");
  if (file == nullptr || std::fwrite(wav.data(), 1, wav.size(), file) != wav.size() ||
      std::fclose(file) != 0) {
    (void)std::fputs("large_inputs: cannot write long.wav\n", stderr);
    return 1;
  }
  return 0;
}
