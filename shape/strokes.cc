// Runs of changed rows, wave by wave, packed into lines.
#include "shape/strokes.h"

#include <charconv>

namespace kolvane::shape {

namespace {

// Rows that stay the same and are still written to keep a run going: a
// level costs at most 4 bytes, a new run at least 6.
constexpr int kBridge = 2;

// The decimal digits of 0 <= n <= 255 after `text`.
void append_number(std::string& text, int n) {
  char digits[4];
  char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  text.append(digits, end);
}

class LineWriter {
 public:
  explicit LineWriter(std::string& out) : out_(out) {}

  // Starts a run of wave j at row `row`, on a new line when this one has no
  // room for it and a level.
  void start_run(int j, int row) {
    if (!line_.empty() && line_.size() + 2 + 6 + 4 > kSetLineBytes) end_line();
    line_ += line_.empty() ? "set " : ", ";
    wave_ = j;
    row_ = row;
    append_head();
  }

  // The next level of the run, which moves to a new line (as a run of its
  // own) when the line is full.
  void level(int value) {
    if (line_.size() + 4 > kSetLineBytes) {
      end_line();
      line_ += "set ";
      append_head();
    }
    line_ += ' ';
    append_number(line_, value);
    ++row_;
  }

  void end_line() {
    if (line_.empty()) return;
    out_ += line_;
    out_ += '\n';
    line_.clear();
  }

 private:
  void append_head() {
    append_number(line_, wave_);
    line_ += ' ';
    append_number(line_, row_);
  }
  std::string& out_;
  std::string line_;
  int wave_ = 0;
  int row_ = 0;
};

}  // namespace

std::string set_lines(const WavePicture& before, const WavePicture& after, ShapeMode mode) {
  std::string out;
  LineWriter writer(out);
  // Row r of the mode's count (mode t: samples 0..63, mode w: harmonics
  // 1..64) is the picture's row 63 - (r - first).
  const int first = mode == ShapeMode::kDirect ? 0 : 1;
  for (int j = 0; j < kWaveCount; ++j) {
    const auto offset = [&](int r) { return (kSamplesPerWave - 1 - (r - first)) * kWaveCount + j; };
    const auto differs = [&](int r) { return before.bytes[offset(r)] != after.bytes[offset(r)]; };
    int r = first;
    const int end = first + kSamplesPerWave;
    while (r < end) {
      if (!differs(r)) {
        ++r;
        continue;
      }
      writer.start_run(j, r);
      bool ahead = true;
      while (ahead) {
        writer.level(255 - after.bytes[offset(r)]);
        ++r;
        ahead = false;
        for (int k = r; k < end && k <= r + kBridge && !ahead; ++k) ahead = differs(k);
      }
    }
  }
  writer.end_line();
  return out;
}

}  // namespace kolvane::shape
