// One voice of the voice engine, as kolview listen renders it and the page's
// audio worklet plays it: a note of the table at a frequency, at a table
// position that may lie between two waves.
//
// A voice keeps a phase in cycles (0 <= phase < 1) that each sample
// advances by frequency / sample rate. Band-limited (the default), it reads
// the copies that choose_copy gives for the frequency (wave_copies.h), by
// linear interpolation; as the instrument stores it, it reads the
// 128-sample period by linear interpolation, aliases and all. At table
// position a + f (f in 0..1; at the last wave, a is the one before it and
// f = 1) it blends the two waves: (1 - f) * wave a + f * wave a + 1. Over a
// block the position moves in a straight line: sample n (0-based) of a block
// of `size` samples from `from` to `to` is at from + (to - from) (n + 1) / size.
#pragma once

#include <span>
#include <vector>

#include "core/wave_samples.h"
#include "tables/wave_copies.h"

namespace kolvane::view {

enum class Playback { kBandLimited, kAsStored };

// What a voice reads: `waves` (at least 2) periods of kPeriodSamples samples
// one after the other, and their copies, kCopySamples each.
struct VoiceTable {
  std::span<const float> periods;
  std::span<const float> copies;
  int waves = 0;
};

// The periods and copies of a dump's waves (kWaveCount of each).
struct TableSound {
  std::vector<float> periods;
  std::vector<float> copies;
  VoiceTable table() const;
};

// The periods of `samples` (sound.h's write_period) and their copies.
TableSound table_sound(const WaveSamples& samples);

// The frequency of MIDI note `note` (69 is 440 Hz; fractions allowed).
double note_frequency(double note);

// Writes out.size() samples of a voice at `frequency` Hz (> 0) at
// `sample_rate`, at positions moving from `from` to `to` (0..waves - 1) as
// above, starting from `phase`, which is left where the next block goes on.
void render_voice(const VoiceTable& table, Playback playback, double frequency, double sample_rate,
                  double from, double to, double& phase, std::span<float> out);

// The table played from the first wave to the last, each wave held for
// kPeriodsPerWave * kPeriodSamples samples at kSampleRate, at `frequency`
// Hz, with the phase running on from one wave to the next. As stored at the
// period's own pitch (kSampleRate / kPeriodSamples) this is each period
// repeated, sample for sample.
std::vector<float> play_table(const WaveSamples& samples, Playback playback, double frequency);

}  // namespace kolvane::view
