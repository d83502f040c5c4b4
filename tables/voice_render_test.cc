#include "tables/voice_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tables/sound.h"
#include "tests/measured_spectrum.h"

namespace kolvane::view {
namespace {

using testing::amplitude_at;
using testing::decibels;
using testing::strongest_spur;

constexpr double kRate = kSampleRate;

// Every wave the same: its 64 samples from `sample(i)`, the first half of
// the period (sound.h).
template <typename Sample>
WaveSamples table_of(Sample sample) {
  WaveSamples t;
  for (auto& wave : t.wave) {
    for (int i = 0; i < kSamplesPerWave; ++i) wave[i] = static_cast<std::uint8_t>(sample(i));
  }
  return t;
}

// A saw: the period rises from 0 by 1/64 a sample, drops through 0 at its
// centre to -1 and rises again.
WaveSamples saw_table() {
  return table_of([](int i) { return 128 + 2 * i; });
}

// A triangle: up to 1 at a quarter of the period, back to 0 at its centre.
WaveSamples triangle_table() {
  return table_of([](int i) { return 128 + 4 * std::min(i, 64 - i) - (i == 32); });
}

std::vector<float> steady(const TableSound& sound, Playback playback, double frequency,
                          std::size_t size) {
  std::vector<float> out(size);
  double phase = 0;
  render_voice(sound.table(), playback, frequency, kRate, 0, 0, phase, out);
  return out;
}

double largest_step(const std::vector<float>& x) {
  double step = 0;
  for (std::size_t n = 1; n < x.size(); ++n) step = std::max<double>(step, std::abs(x[n] - x[n - 1]));
  return step;
}

// At notes 40, 70 and 100 the band-limited saw holds nothing but its
// harmonics above -60 dB up to 18 kHz, and at note 40 harmonic 30 keeps the
// level it has in the period; as stored, note 100 aliases far above that.
TEST(VoiceRenderTest, BandLimitedNotesHoldOnlyTheirHarmonics) {
  const WaveSamples saw = saw_table();
  const TableSound sound = table_sound(saw);
  const Harmonics own = analyze_cycle(period_of(saw, 0));
  const double own30 = decibels(std::hypot(own.c[30], own.s[30]), std::hypot(own.c[1], own.s[1]));
  for (const int note : {40, 70, 100}) {
    const double f = note_frequency(note);
    const std::vector<float> x = steady(sound, Playback::kBandLimited, f, 65536);
    const double fundamental = amplitude_at(x, f / kRate);
    const testing::Spur spur = strongest_spur(x, f / kRate, 20 / kRate, 18000 / kRate);
    EXPECT_LT(decibels(spur.amplitude, fundamental), -60)
        << "note " << note << ": a component at " << spur.frequency * kRate << " Hz";
    if (note == 40) {
      const double h30 = decibels(amplitude_at(x, 30 * f / kRate), fundamental);
      EXPECT_NEAR(h30, own30, 1.5) << "harmonic 30 against the period's own";
    }
  }
  const double f = note_frequency(100);
  const std::vector<float> raw = steady(sound, Playback::kAsStored, f, 65536);
  const testing::Spur alias = strongest_spur(raw, f / kRate, 20 / kRate, 18000 / kRate);
  EXPECT_GT(decibels(alias.amplitude, amplitude_at(raw, f / kRate)), -40)
      << "as stored, the period's aliases";
}

// As stored, a voice at the period's own pitch gives the period back sample
// for sample; band-limited, a period with nothing at its sample 0 (so
// neither a constant nor a Nyquist term) comes back too.
TEST(VoiceRenderTest, AtItsOwnPitchAPeriodPlaysAsItIs) {
  const WaveSamples saw = saw_table();
  const std::vector<float> period = period_of(saw, 0);
  const TableSound sound = table_sound(saw);
  const std::vector<float> raw = steady(sound, Playback::kAsStored, kRate / kPeriodSamples, 1024);
  const std::vector<float> clean =
      steady(sound, Playback::kBandLimited, kRate / kPeriodSamples, 1024);
  for (std::size_t n = 0; n < raw.size(); ++n) {
    ASSERT_EQ(raw[n], period[n % kPeriodSamples]) << n;
    ASSERT_NEAR(clean[n], period[n % kPeriodSamples], 1e-5) << n;
  }
}

// A bend gliding across the top of each copy, a block of 128 samples at a
// time, steps from sample to sample no more than the steady note at the
// top of the glide: the copies change without a click.
TEST(VoiceRenderTest, AGlideAcrossACopysTopDoesNotClick) {
  const TableSound sound = table_sound(triangle_table());
  for (int level = 0; level + 1 < kCopyLevels; ++level) {
    const double low = copy_top(level, kRate) * std::exp2(-1.0 / 6);
    const double high = copy_top(level, kRate) * std::exp2(1.0 / 6);
    if (high > 14000) break;
    constexpr int kBlocks = 128;
    std::vector<float> glide(kBlocks * 128);
    double phase = 0;
    for (int b = 0; b < kBlocks; ++b) {
      const double f = low * std::pow(high / low, static_cast<double>(b) / (kBlocks - 1));
      render_voice(sound.table(), Playback::kBandLimited, f, kRate, 0, 0, phase,
                   std::span<float>(glide.data() + b * 128, 128));
    }
    const double most = largest_step(steady(sound, Playback::kBandLimited, high, 4096));
    EXPECT_LE(largest_step(glide), most * 1.001) << "across the top of copy " << level;
  }
}

// Between two waves a voice plays their blend, and a position moving over a
// block moves sample by sample; the last wave is reached at its position.
TEST(VoiceRenderTest, APositionBetweenWavesBlendsThem) {
  WaveSamples t = saw_table();
  t.wave[kWaveCount - 1].fill(200);
  t.wave[10].fill(60);
  const TableSound sound = table_sound(t);
  const auto render = [&](double from, double to, Playback playback) {
    std::vector<float> out(512);
    double phase = 0.1;
    render_voice(sound.table(), playback, 523.25, kRate, from, to, phase, out);
    return out;
  };
  for (const Playback playback : {Playback::kBandLimited, Playback::kAsStored}) {
    const std::vector<float> a = render(10, 10, playback);
    const std::vector<float> b = render(11, 11, playback);
    const std::vector<float> mix = render(10.25, 10.25, playback);
    const std::vector<float> moving = render(10, 11, playback);
    for (std::size_t n = 0; n < mix.size(); ++n) {
      ASSERT_NEAR(mix[n], 0.75 * a[n] + 0.25 * b[n], 1e-6) << n;
      const double f = static_cast<double>(n + 1) / 512;
      ASSERT_NEAR(moving[n], (1 - f) * a[n] + f * b[n], 1e-6) << n;
    }
    const std::vector<float> last = render(kWaveCount - 1, kWaveCount - 1, playback);
    const std::vector<float> before = render(kWaveCount - 2, kWaveCount - 2, playback);
    EXPECT_NE(last, before);
    EXPECT_GT(*std::max_element(last.begin(), last.end()), 0.5);
  }
}

TEST(VoiceRenderTest, TheTablePlaysEachWaveInTurnForTheSameTime) {
  WaveSamples c;
  for (int j = 0; j < kWaveCount; ++j) c.wave[j].fill(static_cast<std::uint8_t>(128 + j));
  const std::vector<float> sound =
      play_table(c, Playback::kAsStored, static_cast<double>(kSampleRate) / kPeriodSamples);
  const std::size_t per_wave = kPeriodsPerWave * kPeriodSamples;
  ASSERT_EQ(sound.size(), kWaveCount * per_wave);
  for (int j = 0; j < kWaveCount; ++j) {
    EXPECT_FLOAT_EQ(sound[j * per_wave + 1], static_cast<float>(j) / 128);
    EXPECT_FLOAT_EQ(sound[(j + 1) * per_wave - 1], -static_cast<float>(j) / 128);
  }
}

}  // namespace
}  // namespace kolvane::view
