// Periods of the waves, and the WAV file.
#include "view/sound.h"

#ifdef KOLVIEW_HAS_SNDFILE
#include <sndfile.h>
#endif

namespace kolvane::view {

// Builds one full period from the stored half of a wave, repeats it for each wave in order, and
// writes the resulting floats as a mono 16-bit WAV through libsndfile. The second half of a period
// is the first one reversed and negated, with a zero between them. Without KOLVIEW_HAS_SNDFILE,
// write_wav just fails with a reason.
std::vector<float> period_of(const WaveSamples& samples, int j) {
  std::vector<float> period(kPeriodSamples);
  for (int i = 0; i < kSamplesPerWave; ++i) {
    // Centres on 128: 0 becomes -1.0, 128 becomes 0.0 and 255 becomes 0.9921875.
    period[i] = static_cast<float>(samples.wave[j][i] - 128) / 128.0F;
  }
  period[kSamplesPerWave] = 0.0F;
  // Runs back from sample kSamplesPerWave - 1 and ends at sample 1, so sample 0 has no mirror
  // image.
  for (int i = kSamplesPerWave + 1; i < kPeriodSamples; ++i)
    period[i] = -period[kPeriodSamples - i];
  return period;
}

std::vector<float> sound_of(const WaveSamples& samples) {
  std::vector<float> sound;
  sound.reserve(static_cast<std::size_t>(kWaveCount) * kPeriodsPerWave * kPeriodSamples);
  for (int j = 0; j < kWaveCount; ++j) {
    const std::vector<float> period = period_of(samples, j);
    for (int p = 0; p < kPeriodsPerWave; ++p)
      sound.insert(sound.end(), period.begin(), period.end());
  }
  return sound;
}

#ifdef KOLVIEW_HAS_SNDFILE

bool have_sound_support() { return true; }

bool write_wav(const std::vector<float>& samples, int fd, std::string& error) {
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // With close_desc 0, sf_close leaves fd open for the caller.
  SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, /*close_desc=*/0);
  if (file == nullptr) {
    error = sf_strerror(nullptr);
    return false;
  }
  const auto count = static_cast<sf_count_t>(samples.size());
  const bool ok = sf_write_float(file, samples.data(), count) == count;
  // The reason has to be fetched before sf_close frees the handle.
  if (!ok) error = sf_strerror(file);
  // Closing completes the WAV header, so it can fail too; it runs even after a failed write, whose
  // reason is then kept.
  if (sf_close(file) != 0 && ok) {
    error = "the sound file could not be completed";
    return false;
  }
  return ok;
}

#else

bool have_sound_support() { return false; }

bool write_wav(const std::vector<float>&, int, std::string& error) {
  error = "built without sound support";
  return false;
}

#endif

}  // namespace kolvane::view
