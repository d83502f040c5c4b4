// Frames to waves to picture bytes, and drawings to grey pictures.
#include "view/tables/import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <span>

#include "view/tables/band_limit.h"

namespace kolvane::view {

namespace {

using Period = std::array<double, kPeriodSamples>;

// The harmonics of frame f, remembering the last two asked for: consecutive
// waves share their frames.
class FrameAnalyses {
 public:
  // Keeps a reference, so the frames have to outlive this object.
  explicit FrameAnalyses(const Frames& frames) : frames_(frames) {}
  // The returned reference points into a slot and holds only until a later miss reuses that slot,
  // so a caller that needs two frames should copy the first.
  const Harmonics& of(std::size_t f) {
    for (Slot& slot : slots_) {
      if (slot.frame == f) return slot.harmonics;
    }
    // The slots are refilled in turn. After frames 0 and 1, a wave between 1 and 2 finds 1 kept
    // and puts 2 in the place of 0, so a forward walk analyses each frame once.
    Slot& slot = slots_[next_];
    next_ = 1 - next_;
    const auto size = static_cast<std::size_t>(frames_.frame_size);
    slot.frame = f;
    slot.harmonics = analyze_cycle(std::span(frames_.samples).subspan(f * size, size));
    return slot.harmonics;
  }

 private:
  struct Slot {
    // The largest size_t is no real frame's index, so an unfilled slot can't match.
    std::size_t frame = static_cast<std::size_t>(-1);
    Harmonics harmonics;
  };
  const Frames& frames_;
  std::array<Slot, 2> slots_{};
  int next_ = 0;
};

// The share of a period's energy the instrument plays as it is (see import.h).
double kept_energy(const Period& x, ImportMode mode) {
  // Sample 0 is its own mirror and has no odd part, so it counts only in mode t.
  double kept = mode == ImportMode::kDirect ? x[0] * x[0] : 0.0;
  for (int k = 1; k < kSamplesPerWave; ++k) {
    // The odd part of a mirrored pair is half their difference, once with each sign, so its energy
    // is the squared difference over 2. The pair 3 and -1 keeps 8 of 10, 3 and -3 keeps all 18,
    // and two equal samples keep nothing.
    const double odd = x[k] - x[kPeriodSamples - k];
    kept += odd * odd / 2;
  }
  return kept;
}

// The clamp comes before the cast because converting a double outside the byte's range is
// undefined. The cast cuts off fractions, so callers round first.
std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

void set_pixel(WavePicture& picture, int row, int column, std::uint8_t grey) {
  picture.bytes[static_cast<std::size_t>(row) * kWaveCount + column] = grey;
}

// "99.2%", never rounded up to 100% unless everything was kept.
std::string percent(double share) {
  // Rounds down to tenths, so 0.9996 prints as 99.9%. The small addend keeps a product that lands
  // just under a whole tenth from losing that tenth.
  const double tenths = std::floor(share * 1000 + 1e-6);
  char text[16];
  (void)std::snprintf(text, sizeof text, "%.1f%%", tenths / 10);
  return text;
}

std::string plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

std::string import_report(std::string_view name, const Frames& frames, std::size_t partial,
                          ImportMode mode, const TableImport& result) {
  std::string report = std::string(name) + ": " + plural(frames.count(), "frame") + " of " +
                       plural(static_cast<std::size_t>(frames.frame_size), "sample") + " read";
  if (partial != 0) report += " (a partial frame of " + plural(partial, "sample") + " ignored)";
  report += ", energy kept " + percent(result.energy_kept);
  if (mode == ImportMode::kSynthesis) {
    report += ", " + plural(static_cast<std::size_t>(result.signs_dropped), "harmonic") +
              " with the sign dropped";
  }
  if (result.silent) report += ", a silent table";
  return report;
}

TableImport import_table(const Frames& frames, ImportMode mode, ImportLevel level) {
  TableImport out;
  // A NaN would pass through the clamp in to_byte and make its cast undefined. The index in the
  // message counts from 0 over all frames together.
  const auto bad = std::find_if(frames.samples.begin(), frames.samples.end(),
                                [](float s) { return !std::isfinite(s); });
  if (bad != frames.samples.end()) {
    out.fault =
        "sample " + std::to_string(bad - frames.samples.begin()) + " is not a finite number";
    return out;
  }
  out.ok = true;

  std::array<Harmonics, kWaveCount> harmonics;
  std::array<Period, kWaveCount> periods{};
  FrameAnalyses analyses(frames);
  // At least one frame is required, as the subtraction is unsigned. With exactly one, last is 0
  // and all waves are that frame.
  const std::size_t last = frames.count() - 1;
  double kept = 0;
  double total = 0;
  for (int j = 0; j < kWaveCount; ++j) {
    // Position j * last / 60, as a whole frame and a remainder in sixtieths.
    const std::size_t at = j * last;
    // Whole numbers keep the position exact. With 3 frames, wave 45 is at 90: frame 1 and 30
    // sixtieths, halfway to frame 2. Wave 60 is at 120: frame 2 with no remainder, so frame + 1
    // never passes the last one.
    const std::size_t frame = at / (kWaveCount - 1);
    const std::size_t sixtieths = at % (kWaveCount - 1);
    harmonics[j] = analyses.of(frame);
    if (sixtieths != 0) {
      harmonics[j] = blend(harmonics[j], analyses.of(frame + 1),
                           static_cast<double>(sixtieths) / (kWaveCount - 1));
    }
    synthesize_cycle(harmonics[j], periods[j]);
    kept += kept_energy(periods[j], mode);
    for (double x : periods[j]) total += x * x;
  }
  // Silence has nothing to lose and counts as fully kept; the minimum absorbs rounding that would
  // lift the share above 1.
  out.energy_kept = total > 0 ? std::min(1.0, kept / total) : 1.0;

  if (mode == ImportMode::kDirect) {
    double peak = 0;
    for (const Period& p : periods) {
      // Only the samples that are written count, so a louder second half doesn't lower the gain.
      // One peak for all waves keeps their relative levels.
      for (int i = 0; i < kSamplesPerWave; ++i) peak = std::max(peak, std::abs(p[i]));
    }
    out.silent = peak == 0;
    const double gain = level == ImportLevel::kPeak && peak > 0 ? 1 / peak : 1.0;
    WaveSamples samples;
    for (int j = 0; j < kWaveCount; ++j) {
      for (int i = 0; i < kSamplesPerWave; ++i) {
        // Silence is 128 and -1 is 0, but +1 comes to 256 and is clamped to 255.
        samples.wave[j][i] = to_byte(std::nearbyint(128 + 128 * gain * periods[j][i]));
      }
    }
    out.picture = picture_of(samples);
    return out;
  }

  // Harmonic 64 is zero at every sample of the period and stays white.
  double largest = 0;
  for (const Harmonics& h : harmonics) {
    for (int k = 1; k < kHighestHarmonic; ++k) largest = std::max(largest, std::abs(h.s[k]));
  }
  out.silent = largest == 0;
  out.picture.bytes.fill(255);
  // Has to return before the division by largest below.
  if (out.silent) return out;
  for (int j = 0; j < kWaveCount; ++j) {
    for (int k = 1; k < kHighestHarmonic; ++k) {
      const double s = harmonics[j].s[k];
      // With largest 1, an s of -0.2 gives amplitude 51, byte 204 and one dropped sign. A harmonic
      // that rounds to 0 draws nothing, so its sign isn't counted.
      const std::uint8_t amplitude = to_byte(std::nearbyint(255 * std::abs(s) / largest));
      if (s < 0 && amplitude > 0) ++out.signs_dropped;
      // Harmonic 1 is the bottom row, 63, and harmonic 63 is row 1.
      set_pixel(out.picture, kSamplesPerWave - k, j, static_cast<std::uint8_t>(255 - amplitude));
    }
  }
  return out;
}

namespace {

// Resizes `in` (count values a step of `stride`) to out.size() values: an area
// average where it shrinks, linear interpolation between pixel centres where it grows.
void resize_line(const double* in, int count, std::size_t stride, std::span<double> out) {
  const auto at = [&](int p) { return in[static_cast<std::size_t>(p) * stride]; };
  const int size = static_cast<int>(out.size());
  const double scale = static_cast<double>(count) / size;
  for (int k = 0; k < size; ++k) {
    double value = 0;
    if (scale >= 1) {
      const double from = k * scale;
      const double to = (k + 1) * scale;
      // From 3 values to 2 the scale is 1.5, so the first result is all of value 0 and half of
      // value 1, divided by 1.5. The test against count guards against a `to` rounded past the
      // end.
      for (int p = static_cast<int>(from); p < count && p < to; ++p) {
        const double overlap = std::min(to, p + 1.0) - std::max(from, static_cast<double>(p));
        value += overlap * at(p);
      }
      value /= scale;
    } else if (count == 1) {
      value = in[0];
    } else {
      // From 2 values to 4, k = 1 gives x = 0.25: three quarters of value 0 and a quarter of value
      // 1. The ends are clamped to the outer values, and p stops at count - 2 so that p + 1
      // exists.
      const double x = std::clamp((k + 0.5) * scale - 0.5, 0.0, count - 1.0);
      const int p = std::min(static_cast<int>(x), count - 2);
      const double t = x - p;
      value = (1 - t) * at(p) + t * at(p + 1);
    }
    out[k] = value;
  }
}

}  // namespace

WavePicture picture_of_image(const RgbaImage& image) {
  const int w = image.width;
  const int h = image.height;
  std::vector<double> grey(static_cast<std::size_t>(w) * h);
  for (std::size_t p = 0; p < grey.size(); ++p) {
    const std::uint8_t* px = &image.rgba[4 * p];
    // The weights add up to 1, so white stays 255.
    const double luma = 0.212656 * px[0] + 0.715158 * px[1] + 0.072186 * px[2];
    const double alpha = px[3] / 255.0;
    // Lays the pixel over white: a fully transparent one becomes 255 whatever its colour.
    grey[p] = alpha * luma + (1 - alpha) * 255;
  }
  // Rows first, to 61 columns; then each column to 64 rows.
  std::vector<double> narrow(static_cast<std::size_t>(kWaveCount) * h);
  for (int y = 0; y < h; ++y) {
    resize_line(&grey[static_cast<std::size_t>(y) * w], w, 1,
                std::span(&narrow[static_cast<std::size_t>(y) * kWaveCount], kWaveCount));
  }
  WavePicture picture;
  std::array<double, kSamplesPerWave> column{};
  for (int x = 0; x < kWaveCount; ++x) {
    // Starts at the top of column x and steps a whole row at a time. Values stay doubles until the
    // line that sets the pixels, so rounding happens once.
    resize_line(&narrow[x], h, kWaveCount, column);
    for (int y = 0; y < kSamplesPerWave; ++y)
      set_pixel(picture, y, x, to_byte(std::nearbyint(column[y])));
  }
  return picture;
}

}  // namespace kolvane::view
