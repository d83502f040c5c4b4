// Spectra of rendered sound, for the tests that measure it: a signal is
// windowed by the four-term Blackman-Harris window (side lobes below -92 dB,
// a main lobe four bins either side) and transformed. Amplitudes are those of
// the sinusoids in the signal (a sine of amplitude A measures A).
#pragma once

#include <span>

namespace kolvane::testing {

// The amplitude of the component at `frequency` (in cycles a sample), from the
// windowed transform evaluated at exactly that frequency: within a fraction
// of a dB of the truth when every other component lies more than four bins
// (of the signal's length) away.
double amplitude_at(std::span<const float> signal, double frequency);

// The strongest component of the windowed spectrum of the first power of two
// of `signal`'s samples, between `low` and `high` (cycles a sample), that lies
// more than six bins from every multiple of `fundamental`; 0 if there is none.
// Bins are read as they fall, so a component between two bins may measure up
// to 0.9 dB low.
struct Spur {
  double frequency = 0;
  double amplitude = 0;
};
Spur strongest_spur(std::span<const float> signal, double fundamental, double low, double high);

// 20 log10(a / b).
double decibels(double a, double b);

}  // namespace kolvane::testing
