// The voice engine's arithmetic, sample by sample.
#include "tables/voice_render.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "tables/sound.h"

namespace kolvane::view {

namespace {

using Copies = std::span<const float, kCopySamples>;

Copies copies_of(const VoiceTable& table, int wave) {
  return Copies(table.copies.data() + static_cast<std::size_t>(wave) * kCopySamples, kCopySamples);
}

// Period `wave` at `phase` by linear interpolation.
float read_period(const VoiceTable& table, int wave, double phase) {
  const float* period = table.periods.data() + static_cast<std::size_t>(wave) * kPeriodSamples;
  const double x = phase * kPeriodSamples;
  // Truncation equals floor here because the phase is never negative.
  const int i = static_cast<int>(x);
  const auto t = static_cast<float>(x - i);
  // The mask wraps the index, which works because the period is a power of two long: past sample
  // 127 the line runs on to sample 0 of the same wave, not into the next wave's period.
  const float a = period[i & (kPeriodSamples - 1)];
  const float b = period[(i + 1) & (kPeriodSamples - 1)];
  return a + (b - a) * t;
}

}  // namespace

// The spans point into this object's vectors, so the TableSound must outlive the VoiceTable and
// its vectors must not be resized meanwhile.
VoiceTable TableSound::table() const { return {periods, copies, kWaveCount}; }

TableSound table_sound(const WaveSamples& samples) {
  TableSound sound{std::vector<float>(std::size_t{kWaveCount} * kPeriodSamples),
                   std::vector<float>(std::size_t{kWaveCount} * kCopySamples)};
  for (int j = 0; j < kWaveCount; ++j) {
    const std::span<float, kPeriodSamples> period(
        sound.periods.data() + static_cast<std::size_t>(j) * kPeriodSamples, kPeriodSamples);
    // The period must be written first, since the copies are computed from it.
    write_period(samples, j, period);
    write_copies(
        std::span<const float>(period),
        std::span<float, kCopySamples>(
            sound.copies.data() + static_cast<std::size_t>(j) * kCopySamples, kCopySamples));
  }
  return sound;
}

double note_frequency(double note) { return 440 * std::exp2((note - 69) / 12); }

void render_voice(const VoiceTable& table, Playback playback, double frequency, double sample_rate,
                  double from, double to, double& phase, std::span<float> out) {
  const double step = frequency / sample_rate;
  // The copy is chosen once, as the frequency is fixed for the whole call; a glide is made by
  // calling again with a new frequency and the same phase.
  const CopyChoice choice = choose_copy(frequency, sample_rate);
  const auto next = static_cast<float>(choice.next);
  const std::size_t size = out.size();
  for (std::size_t n = 0; n < size; ++n) {
    // Counting from n + 1 puts the last sample exactly at `to`, so a following block that starts
    // there does not repeat a position.
    const double p = from + (to - from) * static_cast<double>(n + 1) / static_cast<double>(size);
    // Capped so that wave a + 1 exists: with 61 waves, position 60 gives a = 59 and f = 1, which
    // plays wave 60 alone.
    const int a = std::min(table.waves - 2, static_cast<int>(std::floor(p)));
    const auto f = static_cast<float>(p - a);
    float x = 0;
    float y = 0;
    if (playback == Playback::kAsStored) {
      x = read_period(table, a, phase);
      y = read_period(table, a + 1, phase);
    } else {
      x = read_copy(copies_of(table, a), choice.level, phase);
      y = read_copy(copies_of(table, a + 1), choice.level, phase);
      // The following copy is read only when it has weight.
      if (next > 0) {
        x += (read_copy(copies_of(table, a), choice.level + 1, phase) - x) * next;
        y += (read_copy(copies_of(table, a + 1), choice.level + 1, phase) - y) * next;
      }
    }
    out[n] = x + (y - x) * f;
    phase += step;
    // Subtracting the floor keeps the phase in 0..1 even if one step is longer than a cycle.
    phase -= std::floor(phase);
  }
}

std::vector<float> play_table(const WaveSamples& samples, Playback playback, double frequency) {
  const TableSound sound = table_sound(samples);
  constexpr std::size_t kPerWave = std::size_t{kPeriodsPerWave} * kPeriodSamples;
  std::vector<float> out(kWaveCount * kPerWave);
  double phase = 0;
  for (int j = 0; j < kWaveCount; ++j) {
    // Equal ends hold the position on wave j, and the shared phase avoids a restart at each change
    // of wave.
    render_voice(sound.table(), playback, frequency, kSampleRate, j, j, phase,
                 std::span<float>(out.data() + j * kPerWave, kPerWave));
  }
  return out;
}

}  // namespace kolvane::view
