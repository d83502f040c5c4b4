// How well `kolview import --as sound` keeps a recording's sound: for each of
// four recordings synthesized with a known pitch and known harmonics (a
// steady pitch of 200.45 samples a period whose spectrum morphs, a glide
// over two octaves, a vibrato of 50 cents, the steady one with noise 30 dB
// down; random harmonic phases), made into a table in both modes, converted
// and played as the instrument plays it, the largest difference between
// each wave's harmonics 1..63 and the recording's at that wave's moment (one
// gain fitted for the table), in % of the largest harmonic, and the largest
// difference between a wave's pitch and the recording's there. Run by hand;
// the goals are 1% (mode t) and 3% (mode w) for the steady pitch, 3% for
// the glide and the vibrato, 4% with noise, and 5 cents.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "core/conversion.h"
#include "gen1/gen1_dump.h"
#include "tables/recording.h"
#include "tables/sound.h"
#include "tests/recordings.h"

namespace {

using kolvane::testing::Spectrum;
using kolvane::testing::Voice;
using kolvane::view::ImportMode;

struct Figures {
  double error = 0;
  double cents = 0;
};

Figures measure(const Voice& voice, ImportMode mode) {
  const std::vector<double> sound = kolvane::testing::sound_of(voice);
  const std::vector<float> samples(sound.begin(), sound.end());
  kolvane::view::RecordingSettings settings;
  settings.mode = mode;
  const kolvane::view::RecordingImport r =
      kolvane::view::import_recording(samples, voice.rate, settings);
  Figures f;
  if (!r.ok) {
    std::fprintf(stderr, "recording_spectra: %s\n", r.fault.c_str());
    f.error = 1;
    return f;
  }
  static kolvane::Conversion work;
  work = {};
  kolvane::convert_picture(r.table.picture,
                           mode == ImportMode::kDirect ? kolvane::ConversionMode::kDirect
                                                       : kolvane::ConversionMode::kSynthesis,
                           kolvane::write_gen1_dump, work);
  std::vector<Spectrum> played(kolvane::kWaveCount);
  std::vector<Spectrum> truth(kolvane::kWaveCount);
  for (int j = 0; j < kolvane::kWaveCount; ++j) {
    const std::vector<float> period = kolvane::view::period_of(work.samples, j);
    played[j] = kolvane::testing::period_spectrum({period.begin(), period.end()});
    const double t = r.from + (j + 0.5) * (r.to - r.from) / kolvane::kWaveCount;
    for (int h = 1; h <= 63; ++h) truth[j][h] = kolvane::testing::true_amplitude(voice, h, t);
    f.cents = std::max(f.cents, std::abs(1200 * std::log2(r.pitch[j] / voice.pitch(t))));
  }
  f.error = kolvane::testing::spectra_error(played, truth);
  return f;
}

}  // namespace

int main() {
  const double steady = 44100 / 200.45;
  const auto vibrato = [](double t) {
    return 220 * std::pow(2, 0.5 / 12 * std::sin(2 * std::numbers::pi * 5.5 * t));
  };
  const struct {
    const char* name;
    Voice voice;
  } cases[] = {
      {"steady, 200.45 samples a period",
       {44100, 2, [=](double) { return steady; }, kolvane::testing::morphing_spectrum(2, 3)}},
      {"glide, 110 to 440 Hz in 3 s",
       {44100, 3, [](double t) { return 110 * std::pow(4, t / 3); },
        kolvane::testing::morphing_spectrum(3, 4)}},
      {"vibrato, 50 cents at 5.5 Hz",
       {48000, 2, vibrato, kolvane::testing::morphing_spectrum(2, 5)}},
      {"steady, noise 30 dB down",
       {44100, 2, [=](double) { return steady; }, kolvane::testing::morphing_spectrum(2, 6),
        0.0316}},
  };
  std::printf("| recording (2 or 3 s) | mode t | mode w | pitch (cents) |\n|---|---|---|---|\n");
  for (const auto& c : cases) {
    const Figures t = measure(c.voice, ImportMode::kDirect);
    const Figures w = measure(c.voice, ImportMode::kSynthesis);
    std::printf("| %s | %.2f%% | %.2f%% | %.1f |\n", c.name, 100 * t.error, 100 * w.error,
                std::max(t.cents, w.cents));
  }
  return 0;
}
