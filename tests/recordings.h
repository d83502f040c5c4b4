// Recordings whose truth is known: a sum of harmonics of a pitch that may
// move, each harmonic's amplitude changing as it likes, in random phases,
// with noise if asked; and the picture's waves measured as the instrument
// plays them, to hold against that truth.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/wave_picture.h"

namespace kolvane::testing {

struct Voice {
  int rate = 44100;
  double seconds = 2;
  std::function<double(double)> pitch;           // Hz at a time in seconds
  std::function<double(int, double)> amplitude;  // harmonic 1..63 at a time
  double noise = 0;  // RMS of white noise added, over the sound's own RMS
  unsigned seed = 1;
};

// Amplitudes of harmonics 1..63 (index 0 unused).
using Spectrum = std::array<double, 64>;

// What harmonic h of `voice` is at time t: its amplitude, faded out between
// 0.40 and 0.45 of the sample rate so that the sound is band-limited.
double true_amplitude(const Voice& voice, int h, double t);

// The sound of `voice`: sum of true_amplitude(h, t) sin(2 pi h phase(t) +
// a random phase of h), the phase the integral of the pitch, plus noise.
std::vector<double> sound_of(const Voice& voice);

// A steady pitch whose spectrum turns from one random set of amplitudes
// (falling as 1 / h^0.7 on the whole) into another over the recording.
std::function<double(int, double)> morphing_spectrum(double seconds, unsigned seed);

// A RIFF WAVE file of `channels` channels at `rate`: `format` 1 (integer PCM
// of `bits`, 8 of them unsigned) or 3 (32-bit float). Channel 1 holds
// `sound`, every other channel the same sound backwards, so that reading
// another channel shows.
std::string wav_of(const std::vector<double>& sound, int rate, int channels, int format, int bits);

// The magnitudes of harmonics 1..63 of a period of 128 samples (or any
// even number).
Spectrum period_spectrum(const std::vector<double>& period);

// The period wave j of a picture plays in mode t: byte b as (b - 128) / 128,
// then its point mirror through sample 64.
std::vector<double> played_period(const WavePicture& picture, int j);

// How far `played` is from `truth`, each wave's with the one gain for all
// that fits best: the largest difference over the largest truth.
double spectra_error(const std::vector<Spectrum>& played, const std::vector<Spectrum>& truth);

}  // namespace kolvane::testing
