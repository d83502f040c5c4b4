// Writes the largest inputs kolview import takes into the folder DIR, for
// bench/run to measure: large.png, a grey gradient of 8192 x 8192 pixels
// (the largest drawing), long.wav, 16 Mi samples of a 16-bit sine in
// frames of 2048 (the largest sound) that its clm chunk declares,
// untagged.wav, the same with no chunk, and recording.wav, a 10-minute 16-bit
// recording at 48 kHz for `import --as sound` (a saw gliding from 110 to
// 880 Hz and back, its amplitude swelling).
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

namespace {

// Writes `bytes` to the file `name`, saying on standard error when it cannot.
bool write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    (void)std::fprintf(stderr, "large_inputs: cannot write %s\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace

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

  constexpr int kFrameSize = 2048;
  std::vector<float> samples(kolvane::view::kMaxSamples);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    samples[k] = static_cast<float>(
        0.5 * std::sin(2 * std::numbers::pi * static_cast<double>(k) / kFrameSize));
  }
  // long.wav declares its frames in a clm chunk; untagged.wav, the same
  // samples, declares none, so that import finds the frame size itself.
  for (const int declared : {kFrameSize, 0}) {
    const std::vector<std::uint8_t> wav =
        kolvane::view::wav_bytes(samples, kolvane::view::WavEncoding::kPcm16, 44100, declared);
    if (!write_file(dir + (declared != 0 ? "/long.wav" : "/untagged.wav"), wav)) return 1;
  }

  constexpr int kRate = 48000;
  std::vector<float> recording(std::size_t{600} * kRate);
  double phase = 0;
  for (std::size_t k = 0; k < recording.size(); ++k) {
    const double t = static_cast<double>(k) / kRate;
    const double up = std::abs(std::fmod(t / 300, 2.0) - 1);  // 1 at the ends, 0 in the middle
    phase += 110 * std::pow(8, 1 - up) / kRate;
    phase -= std::floor(phase);
    const double swell = 0.6 + 0.3 * std::sin(2 * std::numbers::pi * t / 7);
    recording[k] = static_cast<float>(swell * (2 * phase - 1));
  }
  const std::vector<std::uint8_t> voice =
      kolvane::view::wav_bytes(recording, kolvane::view::WavEncoding::kPcm16, kRate, 0);
  return write_file(dir + "/recording.wav", voice) ? 0 : 1;
}
