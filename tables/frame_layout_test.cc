/*
 * Checks how sound_frames picks a frame size, first from declarations and then from the samples
 * alone. The first test feeds one constant signal with fewer and fewer declarations, then the
 * inputs that must be refused. The second builds signals from formulas of frame and phase,
 * declares nothing, and expects either a cycle size, the whole file as one cycle, or a fault.
 * Fault texts are compared word for word, so rewording one in sound_frames means changing it here.
 */
#include "tables/frame_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace kolvane::view {
namespace {

// `count` frames of `size` samples, frame f sampling cycle(f, t) at t = m / size.
std::vector<float> frames_of(int count, int size, const std::function<double(int, double)>& cycle) {
  std::vector<float> out;
  // The phase t stops one step short of 1, so a frame does not repeat its first sample at its end
  // and joins round to itself evenly.
  for (int f = 0; f < count; ++f) {
    for (int m = 0; m < size; ++m) out.push_back(static_cast<float>(cycle(f, 1.0 * m / size)));
  }
  return out;
}

double sine(int harmonic, double t) { return std::sin(2 * std::numbers::pi * harmonic * t); }

TEST(FrameLayoutTest, TheFirstDeclarationInOrderWins) {
  // 4100 leaves 4 samples over at sizes 512, 256, 128 and 64, and none at 100, so `partial` is
  // checked both ways.
  const std::vector<float> samples(4100, 0.5F);
  struct Case {
    int option, clm, srge, smpl, cue;
    FrameSource source;
    int size;
  };
  // Each row drops the strongest declaration of the row before, 0 meaning that it is absent, so
  // the next in order must win.
  const Case cases[] = {
      {100, 512, 256, 128, 64, FrameSource::kOption, 100},
      {0, 512, 256, 128, 64, FrameSource::kClm, 512},
      {0, 0, 256, 128, 64, FrameSource::kSrge, 256},
      {0, 0, 0, 128, 64, FrameSource::kSmpl, 128},
      {0, 0, 0, 0, 64, FrameSource::kCue, 64},
  };
  for (const Case& c : cases) {
    WavChunks chunks;
    chunks.declared = c.clm;
    chunks.srge = c.srge;
    chunks.smpl = c.smpl;
    chunks.cue = c.cue;
    const FrameLayout layout = sound_frames(samples, c.option, chunks, "--frame-size");
    ASSERT_TRUE(layout.ok) << layout.fault;
    EXPECT_EQ(layout.source, c.source);
    EXPECT_EQ(layout.frame_size, c.size);
    EXPECT_EQ(layout.frames, 4100u / static_cast<unsigned>(c.size));
    EXPECT_EQ(layout.partial, 4100u % static_cast<unsigned>(c.size));
  }
  WavChunks big;
  big.cue = 5000;
  EXPECT_EQ(sound_frames(samples, 0, big, "--frame-size").fault,
            "its cue chunk's points declare 5000 samples a frame, more than the file holds (4100 "
            "samples)");
  EXPECT_EQ(sound_frames(samples, 5000, big, "a Frame size").fault,
            "a Frame size 5000 is more than the file holds (4100 samples)");
  // -1 stands for a clm chunk without a size. It is refused even though srge offers 256: no weaker
  // declaration steps in.
  WavChunks none;
  none.declared = -1;
  none.srge = 256;
  EXPECT_EQ(sound_frames(samples, 0, none, "a Frame size").fault,
            "its clm chunk declares no frame size (give one with a Frame size)");
  EXPECT_EQ(sound_frames({}, 0, {}, "--frame-size").fault, "no samples");
}

TEST(FrameLayoutTest, WithNothingDeclaredEachFrameIsOneCycle) {
  struct Case {
    const char* what;
    std::vector<float> samples;
    FrameSource source;
    int size;
  };
  // Twenty harmonics falling as 1/k, shifted by a hundredth of a cycle per frame, so neighbouring
  // frames differ while each still closes on itself.
  const auto rich = [](int f, double t) {
    double x = 0;
    for (int k = 1; k <= 20; ++k) x += sine(k, t + 0.01 * f) / k;
    return 0.5 * x;
  };
  // The search goes up from 64 and stops at the first size that fits, so a kCycles row also shows
  // that the smaller sizes were turned down. 3000 is no multiple of 64, so no size is even tried
  // and the whole file is taken.
  const Case cases[] = {
      // A sine read at half its cycle starts rising where it ends falling.
      {"sines of 2048", frames_of(8, 2048, [](int, double t) { return 0.9 * sine(1, t); }),
       FrameSource::kCycles, 2048},
      {"sines of 4096 as 8-bit samples",
       frames_of(4, 4096, [](int, double t) { return std::round(127 * 0.9 * sine(1, t)) / 127; }),
       FrameSource::kCycles, 4096},
      {"a bank of 64 x 256", frames_of(64, 256, rich), FrameSource::kCycles, 256},
      {"cycles of 64", frames_of(256, 64, rich), FrameSource::kCycles, 64},
      // The halves of a square wave are flat: not cycles.
      {"squares of 256", frames_of(64, 256, [](int, double t) { return t < 0.5 ? 0.5 : -0.5; }),
       FrameSource::kCycles, 256},
      {"a short cycle", frames_of(1, 3000, [](int, double t) { return sine(1, t); }),
       FrameSource::kWhole, 3000},
      {"4096 samples of half a cycle", frames_of(1, 8192, rich), FrameSource::kWhole, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::span<const float> samples(c.samples);
    // Picks out the last case alone: its 8192 samples are one cycle, and the first 4096 are the
    // half that its name speaks of.
    if (c.size == 4096 && c.source == FrameSource::kWhole) samples = samples.first(4096);
    const FrameLayout layout = sound_frames(samples, 0, {}, "--frame-size");
    ASSERT_TRUE(layout.ok) << layout.fault;
    EXPECT_EQ(layout.source, c.source);
    EXPECT_EQ(layout.frame_size, c.size);
  }
  // Longer, and no frame a cycle: refused, or silent throughout.
  for (const std::vector<float>& samples :
       {frames_of(1, 16384, [](int, double t) { return 0.9 * sine(3, t); }),
        std::vector<float>(8192, 0)}) {
    // Both signals exceed 4096 samples, so they cannot pass as one whole cycle. At 4096 the sine's
    // frames hold three quarters of a cycle each; the zeros are flat in every frame, which gives
    // the search nothing to judge by.
    EXPECT_EQ(sound_frames(samples, 0, {}, "--frame-size").fault,
              "it declares no frame size, and at none of 64, 128, ... 4096 samples is each frame "
              "one cycle (give one with --frame-size)");
  }
}

}  // namespace
}  // namespace kolvane::view
