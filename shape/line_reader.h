// One line of the shaping language read into an Operation. A line holds one
// operation, its name first, then its arguments separated by spaces; `#`
// starts a comment that runs to the end of the line. An amount written
// `A .. B` ramps from A at the range's first wave to B at its last.
//
//   range A B             the waves A..B (0 <= A <= B <= 60) the next lines change
//   sine | triangle | square | saw | pulse WIDTH | harmonics A1 A2 ... | noise SEED
//   formula EXPR          (expression.h)
//   gain DB | normalize [together] | lowpass H | highpass H | tilt DB | shift N
//   odd | even | comb K | fold AMOUNT | clip DRIVE | quantize BITS
//   downsample FACTOR | slew RATE | smooth AMOUNT | invert
//   morph crossfade | morph spectral | copy W
//   keys K1 K2 ...        the keyframes (none when no K is given)
//   between A B none|crossfade|spectral|smooth
//   set WAVE ROW LEVEL... [, WAVE ROW LEVEL...]...
//   mode t|w | convert t|w
//
// What each operation does is in shaping.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shape/expression.h"

namespace kolvane::shape {

inline constexpr int kMaxLineBytes = 4096;
inline constexpr int kMaxHarmonic = 63;  // the highest harmonic an operation makes or keeps

enum class ShapeMode { kDirect, kSynthesis };

// How the inner waves of a segment between two keyframes are made.
enum class Interpolation : std::uint8_t { kNone, kCrossfade, kSpectral, kSmooth };

enum class Operator : std::uint8_t {
  kRange,
  kSine,
  kTriangle,
  kSquare,
  kSaw,
  kPulse,
  kHarmonics,
  kNoise,
  kFormula,
  kGain,
  kNormalize,
  kNormalizeTogether,
  kLowpass,
  kHighpass,
  kTilt,
  kShift,
  kOdd,
  kEven,
  kComb,
  kFold,
  kClip,
  kQuantize,
  kDownsample,
  kSlew,
  kSmooth,
  kInvert,
  kMorphCrossfade,
  kMorphSpectral,
  kCopy,
  kKeys,
  kBetween,
  kSet,
  kMode,
  kConvert,
};

// An amount across the range: `from` at its first wave, `to` at its last.
struct Amount {
  double from = 0;
  double to = 0;
  double at(double t) const { return from + (to - from) * t; }
};

// One pixel of a set line: the wave, the row as the mode counts it (mode t
// the sample 0..63, mode w the harmonic 1..64) and the level read there
// (0..255, dark large).
struct SetPixel {
  std::uint8_t wave = 0;
  std::uint8_t row = 0;
  std::uint8_t level = 0;
};
// No line holds more: each level takes at least two bytes.
inline constexpr int kMaxSetPixels = kMaxLineBytes / 2;

struct Operation {
  Operator op = Operator::kSine;
  int count = 0;                                       // amounts given (keys: the keys)
  std::array<Amount, kMaxHarmonic> amounts;            // in the order written
  Expression formula;                                  // for kFormula
  int formula_column = 0;                              // where its text starts
  Interpolation interpolation = Interpolation::kNone;  // for kBetween
  ShapeMode mode = ShapeMode::kDirect;                 // for kMode, kConvert
  // For kSet: the pixels in the order written, and the columns of the
  // first row 0 and the first row 64 (-1 for none), which only one mode has.
  int pixel_count = 0;
  std::array<SetPixel, kMaxSetPixels> pixels;
  int row0_column = -1;
  int row64_column = -1;
};

enum class LineKind { kBlank, kOperation, kFault };

// Reads `line` (no line end). A blank or comment-only line is kBlank; a
// line that is not an operation is kFault, with the column (from 0) where it
// stops making sense and why.
LineKind read_line(std::string_view line, Operation& out, ReadFault& fault);

}  // namespace kolvane::shape
