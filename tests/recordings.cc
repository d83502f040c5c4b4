// Synthesized recordings and the spectra of the waves made of them.
#include "tests/recordings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "tests/file_bytes.h"

namespace kolvane::testing {

namespace {
// Two paths meet here. A Voice goes through true_amplitude into sound_of, whose samples wav_of
// packs into the bytes of a sound file. A picture's wave goes through played_period and
// period_spectrum, and spectra_error holds the result against known spectra. Both sides number
// harmonics 1 to 63 and leave slot 0 unused. Randomness comes only from the seeds passed in, so
// the order of the draws is part of the result.
constexpr double kTwoPi = 2 * std::numbers::pi;
}

double true_amplitude(const Voice& voice, int h, double t) {
  // The fade is a smoothstep, flat at both ends. With a pitch of 441 at rate 44100, harmonic 42
  // has share 0.42, fade 0.6 and so keeps 0.36 * 1.8 = 0.648 of its amplitude.
  const double share = h * voice.pitch(t) / voice.rate;
  const double fade = std::clamp((0.45 - share) / 0.05, 0.0, 1.0);
  return voice.amplitude(h, t) * fade * fade * (3 - 2 * fade);
}

std::vector<double> sound_of(const Voice& voice) {
  std::mt19937 rng(voice.seed);
  std::uniform_real_distribution<double> turn(0, kTwoPi);
  std::array<double, 64> phase0{};
  // Slot 0 takes a draw too, and the noise below goes on from the same generator: changing the
  // number of draws here changes both the phases and the noise.
  for (double& p : phase0) p = turn(rng);
  const auto count = static_cast<std::size_t>(voice.seconds * voice.rate);
  std::vector<double> sound(count);
  double phase = 0;
  double f = voice.pitch(0);
  for (std::size_t n = 0; n < count; ++n) {
    const double t = static_cast<double>(n) / voice.rate;
    const double next = voice.pitch(t);
    // The phase counts cycles, not radians. Each step adds the mean pitch of two neighbouring
    // samples (the trapezoid rule), and sample 0 adds nothing, so harmonic h starts exactly at
    // phase0[h].
    phase += (f + next) / 2 / voice.rate * (n == 0 ? 0 : 1);
    f = next;
    double x = 0;
    for (int h = 1; h <= 63; ++h) {
      const double a = true_amplitude(voice, h, t);
      if (a != 0) x += a * std::sin(kTwoPi * h * phase + phase0[static_cast<std::size_t>(h)]);
    }
    sound[n] = x;
  }
  if (voice.noise > 0) {
    double energy = 0;
    for (double x : sound) energy += x * x;
    const double rms = std::sqrt(energy / static_cast<double>(count));
    std::normal_distribution<double> white(0, voice.noise * rms);
    for (double& x : sound) x += white(rng);
  }
  return sound;
}

std::function<double(int, double)> morphing_spectrum(double seconds, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> share(0.1, 1);
  std::array<double, 64> start{};
  std::array<double, 64> end{};
  for (int h = 1; h <= 63; ++h) {
    const double fall = 0.25 / std::pow(h, 0.7);
    start[static_cast<std::size_t>(h)] = fall * share(rng);
    end[static_cast<std::size_t>(h)] = fall * share(rng);
  }
  // The captures are copies, so the function stays usable after the arrays here are gone. Past
  // `seconds` the clamp holds the end spectrum.
  return [=](int h, double t) {
    const double u = std::clamp(t / seconds, 0.0, 1.0);
    return (1 - u) * start[static_cast<std::size_t>(h)] + u * end[static_cast<std::size_t>(h)];
  };
}

std::string wav_of(const std::vector<double>& sound, int rate, int channels, int format, int bits) {
  std::string data;
  for (std::size_t n = 0; n < sound.size(); ++n) {
    for (int c = 0; c < channels; ++c) {
      const double s = c == 0 ? sound[n] : sound[sound.size() - 1 - n];
      if (format == 3) {
        const float f = static_cast<float>(s);
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        put_le(data, u, 4);
      } else {
        const double top = std::ldexp(1.0, bits - 1);
        // At 16 bits top is 32768: -1.0 gives -32768, while 1.0 is held to 32767, the largest
        // value that fits.
        const auto v = static_cast<std::int64_t>(std::clamp(std::round(s * top), -top, top - 1));
        put_le(data, static_cast<std::uint64_t>(bits == 8 ? v + 128 : v), bits / 8);
      }
    }
  }
  const int block = channels * bits / 8;
  // The RIFF size counts what follows it: 4 for WAVE, 24 for the fmt chunk with its header, 8 for
  // the data header, then the samples.
  std::string file =
      "RIFF" + le(4 + 24 + 8 + data.size(), 4) + "WAVEfmt " + le(16, 4) +
      le(static_cast<std::uint64_t>(format), 2) + le(static_cast<std::uint64_t>(channels), 2) +
      le(static_cast<std::uint64_t>(rate), 4) + le(static_cast<std::uint64_t>(rate * block), 4) +
      le(static_cast<std::uint64_t>(block), 2) + le(static_cast<std::uint64_t>(bits), 2) + "data" +
      le(data.size(), 4);
  return file + data;
}

Spectrum period_spectrum(const std::vector<double>& period) {
  Spectrum m{};
  const auto n = static_cast<double>(period.size());
  for (int h = 1; h <= 63; ++h) {
    double c = 0;
    double s = 0;
    for (std::size_t i = 0; i < period.size(); ++i) {
      c += period[i] * std::cos(kTwoPi * h * static_cast<double>(i) / n);
      s += period[i] * std::sin(kTwoPi * h * static_cast<double>(i) / n);
    }
    // A sine of amplitude a sums to a * n / 2 over whole turns, hence the factor 2 / n; hypot
    // makes the result independent of phase.
    m[static_cast<std::size_t>(h)] = 2 * std::hypot(c, s) / n;
  }
  return m;
}

std::vector<double> played_period(const WavePicture& picture, int j) {
  std::vector<double> period(2 * kSamplesPerWave);
  for (int i = 0; i < kSamplesPerWave; ++i) {
    // Sample 0 lies in the bottom row, and picture bytes run downwards: 255 becomes -1, 0 becomes
    // 127/128.
    const int row = kSamplesPerWave - 1 - i;
    period[static_cast<std::size_t>(i)] =
        (255 - picture.bytes[static_cast<std::size_t>(row * kWaveCount + j)] - 128) / 128.0;
  }
  period[kSamplesPerWave] = 0;
  // Sample 1 pairs with 127 and 63 with 65; samples 0 and 64 have no partner.
  for (int i = 1; i < kSamplesPerWave; ++i)
    period[static_cast<std::size_t>(2 * kSamplesPerWave - i)] =
        -period[static_cast<std::size_t>(i)];
  return period;
}

double spectra_error(const std::vector<Spectrum>& played, const std::vector<Spectrum>& truth) {
  double cross = 0;
  double squares = 0;
  double largest = 0;
  for (std::size_t j = 0; j < truth.size(); ++j) {
    for (int h = 1; h <= 63; ++h) {
      const auto k = static_cast<std::size_t>(h);
      cross += played[j][k] * truth[j][k];
      squares += played[j][k] * played[j][k];
      largest = std::max(largest, truth[j][k]);
    }
  }
  // This is the least-squares gain: waves played at half the truth get 2 and an error of 0. Silent
  // waves get 0, which makes the error 1 against any positive truth.
  const double gain = squares > 0 ? cross / squares : 0;
  double worst = 0;
  for (std::size_t j = 0; j < truth.size(); ++j) {
    for (int h = 1; h <= 63; ++h) {
      const auto k = static_cast<std::size_t>(h);
      worst = std::max(worst, std::abs(gain * played[j][k] - truth[j][k]));
    }
  }
  return largest > 0 ? worst / largest : worst;
}

}  // namespace kolvane::testing
