#include "view/tables/import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace kolvane::view {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// K frames of n samples, frame f sampling cycle(f, t) at t = m / n.
Frames frames_of(int count, int n, const std::function<double(int, double)>& cycle) {
  Frames frames;
  frames.frame_size = n;
  for (int f = 0; f < count; ++f) {
    for (int m = 0; m < n; ++m) {
      frames.samples.push_back(static_cast<float>(cycle(f, static_cast<double>(m) / n)));
    }
  }
  return frames;
}

int pixel(const WavePicture& p, int row, int column) {
  return p.bytes[static_cast<std::size_t>(row * kWaveCount + column)];
}

// Sample i of wave j in mode t (the byte kolvane t sends).
int sample(const WavePicture& p, int j, int i) { return 255 - pixel(p, 63 - i, j); }

TEST(ImportTest, SixtyOneWavesSitEvenlyAcrossTheFrames) {
  // Frame f is a sine of amplitude a(f), a curve, so that a wrong frame or
  // weight shows; wave j must be the blend at position j (K - 1) / 60.
  for (int count : {1, 2, 61, 256}) {
    SCOPED_TRACE(count);
    const auto amplitude = [count](int f) {
      const double x = count == 1 ? 1.0 : static_cast<double>(f) / (count - 1);
      return 0.9 * x * x;
    };
    const Frames frames =
        frames_of(count, 600, [&](int f, double t) { return amplitude(f) * std::sin(kTwoPi * t); });
    const TableImport r = import_table(frames, ImportMode::kDirect, ImportLevel::kKeep);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.energy_kept, 1.0, 1e-9);
    for (int j = 0; j < kWaveCount; ++j) {
      const double position = static_cast<double>(j) * (count - 1) / 60;
      const int below = static_cast<int>(position);
      const double a =
          below + 1 < count
              ? amplitude(below) + (position - below) * (amplitude(below + 1) - amplitude(below))
              : amplitude(below);
      for (int i = 0; i < kSamplesPerWave; ++i) {
        EXPECT_NEAR(sample(r.picture, j, i), 128 + 128 * a * std::sin(kTwoPi * i / 128), 0.5 + 1e-4)
            << "wave " << j << " sample " << i;
      }
    }
  }
}

TEST(ImportTest, LevelsOfModeT) {
  // A sine of amplitude 0.25 whose first half is positive, and its negation
  // at 1.5 that clamps.
  const Frames quiet = frames_of(1, 256, [](int, double t) { return 0.25 * std::sin(kTwoPi * t); });
  const Frames loud = frames_of(1, 256, [](int, double t) { return -1.5 * std::sin(kTwoPi * t); });
  struct Case {
    const Frames& frames;
    ImportLevel level;
    int at_16, at_32;  // the bytes of samples 16 and 32
  };
  const Case cases[] = {
      {quiet, ImportLevel::kKeep, 151, 160},  // 128 + 32 sin(pi / 4), 128 + 32
      {quiet, ImportLevel::kPeak, 219, 255},  // 128 + 128 sin(pi / 4), 256 clamped
      {loud, ImportLevel::kKeep, 0, 0},       // 128 - 192 sin(pi / 4) < 0
      {loud, ImportLevel::kPeak, 37, 0},      // 128 - 128 sin(pi / 4)
  };
  for (const Case& c : cases) {
    const TableImport r = import_table(c.frames, ImportMode::kDirect, c.level);
    for (int j : {0, 30, 60}) {
      EXPECT_EQ(sample(r.picture, j, 16), c.at_16);
      EXPECT_EQ(sample(r.picture, j, 32), c.at_32);
      EXPECT_EQ(sample(r.picture, j, 0), 128);
    }
  }
}

TEST(ImportTest, EnergyKeptIsWhatTheMirroredPeriodPlays) {
  // Over a 128-sample period a sine and a cosine each hold 64 units, and the
  // cosine's sample 0 holds 1. The mirror keeps any sine; mode t also keeps
  // sample 0, mode w (a sine series) nothing of the cosine.
  struct Case {
    const char* what;
    double sine, cosine;
    double kept_t, kept_w;
  };
  const Case cases[] = {
      {"sine", 1, 0, 1.0, 1.0},
      {"cosine", 0, 1, 1.0 / 64, 0.0},
      {"both", 1, 1, 65.0 / 128, 64.0 / 128},
      {"silent", 0, 0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Frames frames = frames_of(3, 500, [&](int, double t) {
      return c.sine * std::sin(kTwoPi * 2 * t) + c.cosine * std::cos(kTwoPi * 5 * t);
    });
    EXPECT_NEAR(import_table(frames, ImportMode::kDirect, ImportLevel::kPeak).energy_kept, c.kept_t,
                1e-9);
    EXPECT_NEAR(import_table(frames, ImportMode::kSynthesis, ImportLevel::kPeak).energy_kept,
                c.kept_w, 1e-9);
  }
}

TEST(ImportTest, ModeWDrawsTheSineAmplitudes) {
  // A sine is one dark pixel at the bottom of every column.
  const Frames sine = frames_of(1, 2048, [](int, double t) { return 0.3 * std::sin(kTwoPi * t); });
  const TableImport one = import_table(sine, ImportMode::kSynthesis, ImportLevel::kPeak);
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.signs_dropped, 0);
  for (int j = 0; j < kWaveCount; ++j) {
    for (int row = 0; row < 64; ++row) EXPECT_EQ(pixel(one.picture, row, j), row == 63 ? 0 : 255);
  }
  // Harmonic 2 at -0.4 of the largest is drawn as 0.4 (102 of 255) and counted;
  // harmonic 5 of frame 1 ramps in across the table; the cosine draws nothing.
  const Frames mixed = frames_of(2, 1000, [](int f, double t) {
    return std::sin(kTwoPi * t) - 0.4 * std::sin(kTwoPi * 2 * t) +
           0.6 * f * std::sin(kTwoPi * 5 * t) + 0.5 * std::cos(kTwoPi * 3 * t);
  });
  const TableImport two = import_table(mixed, ImportMode::kSynthesis, ImportLevel::kPeak);
  EXPECT_EQ(two.signs_dropped, kWaveCount);
  for (int j = 0; j < kWaveCount; ++j) {
    EXPECT_EQ(pixel(two.picture, 63, j), 0);
    EXPECT_EQ(pixel(two.picture, 62, j), 255 - 102);
    EXPECT_EQ(pixel(two.picture, 61, j), 255);
    EXPECT_NEAR(255 - pixel(two.picture, 59, j), 255 * 0.6 * j / 60, 0.5 + 1e-6);
  }
}

TEST(ImportTest, ASilentTableIsTheSilentPicture) {
  const Frames silent = frames_of(4, 2048, [](int, double) { return 0.0; });
  for (ImportLevel level : {ImportLevel::kPeak, ImportLevel::kKeep}) {
    const TableImport t = import_table(silent, ImportMode::kDirect, level);
    EXPECT_TRUE(t.silent);
    for (std::uint8_t b : t.picture.bytes) ASSERT_EQ(b, 127);  // samples of 128
  }
  const TableImport w = import_table(silent, ImportMode::kSynthesis, ImportLevel::kPeak);
  EXPECT_TRUE(w.silent);
  for (std::uint8_t b : w.picture.bytes) ASSERT_EQ(b, 255);
  EXPECT_FALSE(import_table(frames_of(1, 64, [](int, double t) { return t; }), ImportMode::kDirect,
                            ImportLevel::kPeak)
                   .silent);
}

TEST(ImportTest, ASampleThatIsNotANumberIsRefused) {
  Frames frames = frames_of(2, 100, [](int, double t) { return t; });
  frames.samples[150] = std::nanf("");
  const TableImport r = import_table(frames, ImportMode::kDirect, ImportLevel::kPeak);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.fault, "sample 150 is not a finite number");
  frames.samples[150] = INFINITY;
  EXPECT_FALSE(import_table(frames, ImportMode::kSynthesis, ImportLevel::kPeak).ok);
}

RgbaImage image_of(int w, int h, const std::function<std::array<std::uint8_t, 4>(int, int)>& at) {
  RgbaImage image{w, h, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto px = at(x, y);
      image.rgba.insert(image.rgba.end(), px.begin(), px.end());
    }
  }
  return image;
}

TEST(ImportTest, DrawingsBecomeGreyPicturesOverWhite) {
  std::mt19937 rng(3);
  WavePicture want;
  for (std::uint8_t& b : want.bytes) b = static_cast<std::uint8_t>(rng());
  const auto grey_at = [&](int x, int y) {
    const std::uint8_t g = want.bytes[static_cast<std::size_t>(y * kWaveCount + x)];
    return std::array<std::uint8_t, 4>{g, g, g, 255};
  };
  // A grey drawing of the picture's size is its own bytes; four times as
  // large in both directions (each pixel a 4 x 4 block), too.
  EXPECT_EQ(picture_of_image(image_of(61, 64, grey_at)).bytes, want.bytes);
  EXPECT_EQ(
      picture_of_image(image_of(244, 256, [&](int x, int y) { return grey_at(x / 4, y / 4); }))
          .bytes,
      want.bytes);

  // Colours by their luma, transparency laid over white.
  struct Case {
    std::array<std::uint8_t, 4> rgba;
    int grey;
  };
  const Case cases[] = {
      {{255, 0, 0, 255}, 54},  {{0, 255, 0, 255}, 182}, {{0, 0, 255, 255}, 18},
      {{0, 0, 0, 0}, 255},     {{0, 0, 0, 51}, 204},    {{100, 100, 100, 0}, 255},
      {{40, 40, 40, 255}, 40},
  };
  for (const Case& c : cases) {
    const WavePicture p = picture_of_image(image_of(7, 9, [&](int, int) { return c.rgba; }));
    EXPECT_EQ(p.bytes[0], c.grey);
    EXPECT_EQ(p.bytes[3903], c.grey);
  }

  // Growing: a single pixel fills the picture; a ramp of 11 columns stays a
  // ramp between the outer pixels' centres and flat beyond them.
  const WavePicture dot = picture_of_image(image_of(1, 1, [](int, int) {
    return std::array<std::uint8_t, 4>{90, 90, 90, 255};
  }));
  for (std::uint8_t b : dot.bytes) ASSERT_EQ(b, 90);
  // Shrinking averages: a checkerboard three times the size is grey, 4 or 5
  // of every 9 pixels black.
  const WavePicture checker = picture_of_image(image_of(183, 192, [](int x, int y) {
    const std::uint8_t g = (x + y) % 2 == 0 ? 0 : 255;
    return std::array<std::uint8_t, 4>{g, g, g, 255};
  }));
  for (std::uint8_t b : checker.bytes) ASSERT_TRUE(b == 113 || b == 142) << int{b};
  const WavePicture ramp = picture_of_image(image_of(11, 2, [](int x, int) {
    const auto g = static_cast<std::uint8_t>(20 * x);
    return std::array<std::uint8_t, 4>{g, g, g, 255};
  }));
  for (int c = 0; c < kWaveCount; ++c) {
    const double x = std::clamp((c + 0.5) * 11 / 61 - 0.5, 0.0, 10.0);
    EXPECT_NEAR(pixel(ramp, 40, c), 20 * x, 0.5 + 1e-9) << c;
  }
}

}  // namespace
}  // namespace kolvane::view
