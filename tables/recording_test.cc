/*
 * Synthesizes voices whose pitch and harmonics are known at any time, imports them and checks that
 * the table holds those harmonics. Each case's sound is made once and imported in both modes;
 * measure then compares the picture and the found pitches with the voice's truth at the middle of
 * each wave's segment. The error limit depends on the case and the mode, while the pitch must stay
 * within 5 cents throughout. A separate test pins note names and cents to frequencies.
 */
#include "tables/recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/recordings.h"

namespace kolvane::view {
namespace {

using testing::Spectrum;
using testing::Voice;

std::vector<float> floats(const std::vector<double>& sound) { return {sound.begin(), sound.end()}; }

double wave_time(const RecordingImport& r, int j) {
  return r.from + (j + 0.5) * (r.to - r.from) / kWaveCount;
}

// Each wave's truth and what it plays, in mode t (the period) or w (the amplitudes).
struct Measured {
  double error = 0;        // spectra_error
  double worst_cents = 0;  // the largest pitch difference from the truth
};

Measured measure(const Voice& voice, const RecordingImport& r, ImportMode mode) {
  std::vector<Spectrum> played(kWaveCount);
  std::vector<Spectrum> truth(kWaveCount);
  Measured m;
  for (int j = 0; j < kWaveCount; ++j) {
    const double t = wave_time(r, j);
    for (int h = 1; h <= 63; ++h) truth[j][h] = testing::true_amplitude(voice, h, t);
    if (mode == ImportMode::kDirect) {
      played[j] = testing::period_spectrum(testing::played_period(r.table.picture, j));
    } else {
      // Harmonic h lies in row 64 - h, so harmonic 1 is read from row 63 and harmonic 63 from row
      // 1. Darker is louder: byte 0 gives amplitude 255.
      for (int h = 1; h <= 63; ++h)
        played[j][h] =
            255 - r.table.picture.bytes[static_cast<std::size_t>((64 - h) * kWaveCount + j)];
    }
    // The absolute value lets flat and sharp errors count alike; a period found an octave off
    // would show as 1200 cents.
    m.worst_cents =
        std::max(m.worst_cents, std::abs(1200 * std::log2(r.pitch[j] / voice.pitch(t))));
  }
  m.error = testing::spectra_error(played, truth);
  return m;
}

TEST(RecordingTest, WavesPlayTheRecordingsHarmonicsAtTheirMoments) {
  const double steady = 44100 / 200.45;
  struct Case {
    const char* name;
    Voice voice;
    double error_t;
    double error_w;
    double from = 0;  // the part, seconds (to below 0: the end)
    double to = -1;
  };
  // The glide takes only 0.75 to 2.25 s of its 3 s, where the pitch runs from about 156 to 311 Hz,
  // so this case also tests a part that starts and ends inside the recording.
  const std::vector<Case> cases = {
      {"steady, 200.45 samples a period, morphing",
       {44100, 2, [=](double) { return steady; }, testing::morphing_spectrum(2, 3)},
       0.01,
       0.03},
      {"glide over two octaves",
       {44100, 3, [](double t) { return 110 * std::pow(4, t / 3); },
        testing::morphing_spectrum(3, 4)},
       0.025,
       0.03,
       0.75,
       2.25},
      {"vibrato of 50 cents at 5.5 Hz",
       {48000, 2,
        [](double t) {
          return 220 * std::pow(2, 0.5 / 12 * std::sin(2 * std::numbers::pi * 5.5 * t));
        },
        testing::morphing_spectrum(2, 5)},
       0.025,
       0.03},
      {"noise 30 dB down",
       {44100, 2, [=](double) { return steady; }, testing::morphing_spectrum(2, 6), 0.0316},
       0.04,
       0.04},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> sound = floats(testing::sound_of(c.voice));
    for (ImportMode mode : {ImportMode::kDirect, ImportMode::kSynthesis}) {
      RecordingSettings settings;
      settings.mode = mode;
      settings.from = c.from;
      settings.to = c.to;
      const RecordingImport r = import_recording(sound, c.voice.rate, settings);
      ASSERT_TRUE(r.ok) << r.fault;
      EXPECT_EQ(r.from, c.from);
      // A negative end must come back resolved to the recording's length, not as the -1 passed in.
      EXPECT_EQ(r.to, c.to < 0 ? c.voice.seconds : c.to);
      const Measured m = measure(c.voice, r, mode);
      EXPECT_LT(m.error, mode == ImportMode::kDirect ? c.error_t : c.error_w);
      EXPECT_LT(m.worst_cents, 5);
    }
  }
}

TEST(RecordingTest, NotesAreNamedFromA440) {
  // Cents are rounded to whole numbers: 450 Hz is 38.9 cents above A4 and reads +39, and 20 Hz is
  // still nearest D#0.
  const struct {
    double hz;
    const char* name;
  } cases[] = {{440, "A4 +0 cents"},       {261.6256, "C4 +0 cents"}, {27.5, "A0 +0 cents"},
               {466.1638, "A#4 +0 cents"}, {450, "A4 +39 cents"},     {430, "A4 -40 cents"},
               {20, "D#0 +49 cents"},      {5000, "D#8 +8 cents"},    {16.3516, "C0 +0 cents"}};
  for (const auto& c : cases) EXPECT_EQ(note_name(c.hz), c.name) << c.hz;
}

}  // namespace
}  // namespace kolvane::view
