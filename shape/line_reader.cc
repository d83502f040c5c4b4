// The operations' names and their arguments' limits, in one table.
#include "shape/line_reader.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kolvane::shape {

namespace {

// Caps the amplitudes of harmonics in the table below. The other parameters carry their own
// limits, and SEED's upper end lies above this one.
constexpr double kLargest = 1e9;  // no number is larger in magnitude

// How an argument may be written and the values it takes.
enum class Kind : std::uint8_t {
  kAmount,  // any decimal, may ramp
  kWhole,   // a whole number, may ramp (each wave takes the nearest whole number)
  kFixed,   // a whole number that does not ramp
};
// kClosed takes both ends, kOpen neither: a WIDTH of 0 or 1 is refused, while an H of 0 or 64 is
// taken.
enum class Bound : std::uint8_t { kClosed, kOpen };

// The name goes straight into the fault messages, as in "gain needs DB", which is why some names
// carry an article.
struct Parameter {
  const char* name;
  Kind kind;
  double low;
  double high;
  Bound bound = Bound::kClosed;  // kOpen: neither end itself is taken
};

struct Syntax {
  std::string_view word;
  std::string_view second;  // a second word the operation needs, or empty
  Operator op;
  // With -1, parameter[0] describes every amplitude, however many the line gives.
  int count;  // parameters; -1: kMaxHarmonic amounts, at least one
  Parameter parameter[2];
};

// Fills parameter slots beyond a row's count, which the reading loop does not reach.
constexpr Parameter kNone{"", Kind::kAmount, 0, 0};
constexpr Parameter kWave{"W", Kind::kFixed, 0, 60};
constexpr Parameter kDecibels{"DB", Kind::kAmount, -200, 200};

// Searched from the top, and a row with an empty second word matches as soon as its first word
// does. So "normalize together" has to stand before plain "normalize", or the longer form would
// not be found and "together" would be reported as unexpected. A new row also needs the array size
// raised.
constexpr std::array<Syntax, 34> kSyntax = {{
    {"range", "", Operator::kRange, 2, {{"A", Kind::kFixed, 0, 60}, {"B", Kind::kFixed, 0, 60}}},
    {"sine", "", Operator::kSine, 0, {kNone, kNone}},
    {"triangle", "", Operator::kTriangle, 0, {kNone, kNone}},
    {"square", "", Operator::kSquare, 0, {kNone, kNone}},
    {"saw", "", Operator::kSaw, 0, {kNone, kNone}},
    {"pulse", "", Operator::kPulse, 1, {{"WIDTH", Kind::kAmount, 0, 1, Bound::kOpen}, kNone}},
    {"harmonics",
     "",
     Operator::kHarmonics,
     -1,
     {{"an amplitude", Kind::kAmount, -kLargest, kLargest}, kNone}},
    {"noise", "", Operator::kNoise, 1, {{"SEED", Kind::kFixed, 0, 4294967295.0}, kNone}},
    {"formula", "", Operator::kFormula, 0, {kNone, kNone}},
    {"gain", "", Operator::kGain, 1, {kDecibels, kNone}},
    {"normalize", "together", Operator::kNormalizeTogether, 0, {kNone, kNone}},
    {"normalize", "", Operator::kNormalize, 0, {kNone, kNone}},
    {"lowpass", "", Operator::kLowpass, 1, {{"H", Kind::kWhole, 0, 64}, kNone}},
    {"highpass", "", Operator::kHighpass, 1, {{"H", Kind::kWhole, 0, 64}, kNone}},
    {"tilt", "", Operator::kTilt, 1, {kDecibels, kNone}},
    {"shift", "", Operator::kShift, 1, {{"N", Kind::kWhole, -63, 63}, kNone}},
    {"odd", "", Operator::kOdd, 0, {kNone, kNone}},
    {"even", "", Operator::kEven, 0, {kNone, kNone}},
    {"comb", "", Operator::kComb, 1, {{"K", Kind::kWhole, 1, 63}, kNone}},
    {"fold", "", Operator::kFold, 1, {{"AMOUNT", Kind::kAmount, 0, 1000}, kNone}},
    {"clip", "", Operator::kClip, 1, {{"DRIVE", Kind::kAmount, 0, 1000, Bound::kOpen}, kNone}},
    {"quantize", "", Operator::kQuantize, 1, {{"BITS", Kind::kWhole, 1, 16}, kNone}},
    {"downsample", "", Operator::kDownsample, 1, {{"FACTOR", Kind::kWhole, 1, 64}, kNone}},
    {"slew", "", Operator::kSlew, 1, {{"RATE", Kind::kAmount, 0, 2}, kNone}},
    {"smooth", "", Operator::kSmooth, 1, {{"AMOUNT", Kind::kAmount, 0, 10000}, kNone}},
    {"invert", "", Operator::kInvert, 0, {kNone, kNone}},
    {"morph", "crossfade", Operator::kMorphCrossfade, 0, {kNone, kNone}},
    {"morph", "spectral", Operator::kMorphSpectral, 0, {kNone, kNone}},
    {"copy", "", Operator::kCopy, 1, {kWave, kNone}},
    // Read by their own rules below.
    {"keys", "", Operator::kKeys, 0, {kNone, kNone}},
    {"between", "", Operator::kBetween, 0, {kNone, kNone}},
    {"set", "", Operator::kSet, 0, {kNone, kNone}},
    {"mode", "", Operator::kMode, 0, {kNone, kNone}},
    {"convert", "", Operator::kConvert, 0, {kNone, kNone}},
}};

constexpr Parameter kKey{"a key", Kind::kFixed, 0, 60};
constexpr Parameter kSetWave{"WAVE", Kind::kFixed, 0, 60};
// Covers the rows of both modes, 0..63 and 1..64, since a set line does not say which mode it is
// for. read_set notes where rows 0 and 64 occur.
constexpr Parameter kSetRow{"ROW", Kind::kFixed, 0, 64};
constexpr Parameter kSetLevel{"LEVEL", Kind::kFixed, 0, 255};

struct Named {
  std::string_view word;
  Interpolation interpolation;
};
constexpr std::array<Named, 4> kInterpolations = {{
    {"none", Interpolation::kNone},
    {"crossfade", Interpolation::kCrossfade},
    {"spectral", Interpolation::kSpectral},
    {"smooth", Interpolation::kSmooth},
}};

// Just these two characters separate words; another control character, such as a carriage return,
// counts as part of a word.
bool is_space(char c) { return c == ' ' || c == '\t'; }

// Ten significant digits print the largest limit, 4294967295, in full, and a short decimal such as
// 0.5 without trailing zeros. The longest result, with sign, point and exponent, fits well within
// the buffer.
std::string number_text(double v) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// Reads the words and numbers of one line from left to right.
class Cursor {
 public:
  // Spaces are skipped here and after each successful read, so the position is at the start of a
  // token or at the end of the line. That is why at_end() is also true when nothing but spaces
  // remained.
  explicit Cursor(std::string_view line) : line_(line) { skip_spaces(); }

  bool at_end() const { return at_ >= line_.size(); }
  std::size_t column() const { return at_; }
  std::string_view rest() const { return line_.substr(at_); }

  // The next run of non-space characters, consumed.
  std::string_view word() {
    const std::size_t start = at_;
    while (at_ < line_.size() && !is_space(line_[at_])) ++at_;
    const std::string_view w = line_.substr(start, at_ - start);
    skip_spaces();
    return w;
  }

  // Leaves the position alone, so a fault can quote the word its column points at. At the end of
  // the line the result is empty.
  std::string_view peek_word() const {
    std::size_t end = at_;
    while (end < line_.size() && !is_space(line_[end])) ++end;
    return line_.substr(at_, end - at_);
  }

  // A signed decimal standing on its own (followed by a space, the end,
  // ".." or, when `comma_ends`, a comma), its text as written in `written`;
  // false, consuming nothing, if there is none.
  bool number(double& value, std::string_view& written, bool comma_ends = false) {
    // Works on a copy of the position; at_ moves only once the number and what follows it are
    // accepted, so a caller can still quote the refused word with peek_word().
    std::size_t at = at_;
    const bool negative = at < line_.size() && line_[at] == '-';
    if (at < line_.size() && (line_[at] == '-' || line_[at] == '+')) ++at;
    const int length = read_decimal(line_.substr(at), value);
    if (length == 0) return false;
    at += static_cast<std::size_t>(length);
    // Refuses a number with other characters attached, such as 12x, instead of reading 12 and
    // leaving x for the next argument. A ".." may follow directly, so a ramp needs no spaces
    // around it.
    if (at < line_.size() && !is_space(line_[at]) && line_.substr(at, 2) != ".." &&
        !(comma_ends && line_[at] == ',')) {
      return false;
    }
    if (negative) value = -value;
    written = line_.substr(at_, at - at_);
    at_ = at;
    skip_spaces();
    return true;
  }

  // Compares characters without asking for a word boundary after them, so ".." is found in "..5"
  // too. Near the end of the line substr returns a shorter view, which simply does not match.
  bool take(std::string_view token) {
    if (line_.substr(at_, token.size()) != token) return false;
    at_ += token.size();
    skip_spaces();
    return true;
  }

 private:
  void skip_spaces() {
    while (at_ < line_.size() && is_space(line_[at_])) ++at_;
  }
  // A view of the caller's text: the line must outlive the cursor and the words taken from it.
  std::string_view line_;
  std::size_t at_ = 0;
};

// Returns false so that a reader can record the fault and give up in one return statement.
bool fail(ReadFault& fault, std::size_t column, std::string reason) {
  fault.column = static_cast<int>(column);
  fault.reason = std::move(reason);
  return false;
}

std::string limits_of(const Parameter& p) {
  if (p.bound == Bound::kOpen) {
    return "more than " + number_text(p.low) + " and less than " + number_text(p.high);
  }
  return "from " + number_text(p.low) + " to " + number_text(p.high);
}

bool within(const Parameter& p, double v) {
  return p.bound == Bound::kOpen ? v > p.low && v < p.high : v >= p.low && v <= p.high;
}

// One end of an amount: a number of the parameter's kind within its limits
// (ended by a comma too when `comma_ends`).
bool read_end(Cursor& in, const Parameter& p, std::string_view op, double& value, ReadFault& fault,
              bool comma_ends = false) {
  // Noted before the read, because a successful number() moves past the number and a limit fault
  // should still point at it.
  const std::size_t column = in.column();
  if (in.at_end()) return fail(fault, column, std::string(op) + " needs " + p.name);
  std::string_view written;
  if (!in.number(value, written, comma_ends)) {
    return fail(fault, column,
                "expected a number for " + std::string(p.name) + ", found \"" +
                    std::string(in.peek_word()) + "\"");
  }
  // The faults quote the number as it was written: a value beyond every
  // limit (1e400 reads as an infinity) shows as itself.
  if (p.kind != Kind::kAmount && value != std::floor(value)) {
    return fail(fault, column,
                std::string(p.name) + " must be a whole number, not " + std::string(written));
  }
  if (!within(p, value)) {
    return fail(fault, column,
                std::string(p.name) + " must be " + limits_of(p) + ", not " + std::string(written));
  }
  return true;
}

// Without ".." both ends are equal: "gain -6" gives from -6 and to -6, "gain -6 .. 0" gives -6 and
// 0. Each end is checked against the limits, so the values between them keep to the limits as
// well.
bool read_amount(Cursor& in, const Parameter& p, std::string_view op, Amount& amount,
                 ReadFault& fault) {
  if (!read_end(in, p, op, amount.from, fault)) return false;
  amount.to = amount.from;
  const std::size_t column = in.column();
  if (!in.take("..")) return true;
  if (p.kind == Kind::kFixed) return fail(fault, column, std::string(p.name) + " cannot ramp");
  return read_end(in, p, op, amount.to, fault);
}

// keys K1 K2 ...: rising wave numbers, none at all for no keys.
bool read_keys(Cursor& in, Operation& out, ReadFault& fault) {
  // An empty list succeeds with count 0. No check of the array's size is needed: whole keys from 0
  // to 60 that strictly rise number at most 61, and amounts holds 63.
  while (!in.at_end()) {
    const std::size_t column = in.column();
    double key = 0;
    if (!read_end(in, kKey, "keys", key, fault)) return false;
    if (out.count > 0 && key <= out.amounts[out.count - 1].from) {
      return fail(fault, column,
                  "keys must rise: " + number_text(key) + " after " +
                      number_text(out.amounts[out.count - 1].from));
    }
    out.amounts[out.count++] = {key, key};
  }
  return true;
}

// between A B KIND
bool read_between(Cursor& in, Operation& out, std::size_t op_column, ReadFault& fault) {
  for (int k = 0; k < 2; ++k) {
    const Parameter p{k == 0 ? "A" : "B", Kind::kFixed, 0, 60};
    if (!read_end(in, p, "between", out.amounts[k].from, fault)) return false;
    out.amounts[k].to = out.amounts[k].from;
    ++out.count;
  }
  const std::size_t column = in.column();
  const std::string_view word = in.word();
  const auto* const named = std::find_if(kInterpolations.begin(), kInterpolations.end(),
                                         [&](const Named& n) { return n.word == word; });
  if (named != kInterpolations.end()) out.interpolation = named->interpolation;
  // At the end of the line the word is empty and matches no name, so the message leaves out the
  // "found" part.
  if (named == kInterpolations.end()) {
    return fail(fault, column,
                "between needs none, crossfade, spectral or smooth" +
                    (word.empty() ? std::string() : ", found \"" + std::string(word) + "\""));
  }
  if (!in.at_end())
    return fail(fault, in.column(), "unexpected \"" + std::string(in.peek_word()) + "\"");
  // Equal ends are refused too. The fault points at the operation's name because the two numbers
  // are wrong together, not one alone.
  if (out.amounts[0].from >= out.amounts[1].from) {
    return fail(fault, op_column, "between A B needs A less than B");
  }
  return true;
}

// set WAVE ROW LEVEL... [, WAVE ROW LEVEL...]...: the levels of rows ROW,
// ROW + 1, ... of wave WAVE.
bool read_set(Cursor& in, Operation& out, ReadFault& fault) {
  // Each pass reads one group. "set 3 10 255 0, 4 0 17" stores wave 3 row 10 level 255, wave 3 row
  // 11 level 0 and wave 4 row 0 level 17. A comma promises another group, so one at the end of the
  // line fails with "set needs WAVE".
  do {
    double wave = 0;
    double row = 0;
    if (!read_end(in, kSetWave, "set", wave, fault, true)) return false;
    const std::size_t row_column = in.column();
    if (!read_end(in, kSetRow, "set", row, fault, true)) return false;
    int levels = 0;
    while (!in.at_end() && in.rest().front() != ',') {
      const std::size_t column = in.column();
      double level = 0;
      if (!read_end(in, kSetLevel, "set", level, fault, true)) return false;
      const int at = static_cast<int>(row) + levels;
      if (at > 64) return fail(fault, column, "the levels run past row 64");
      if (out.pixel_count == kMaxSetPixels) return fail(fault, column, "too many levels");
      // The column kept is that of the ROW as written, even when the levels ran on to row 64: five
      // levels from row 60 reach it, and the 60 is what gets marked. Later occurrences do not
      // replace the first.
      if (at == 0 && out.row0_column < 0) out.row0_column = static_cast<int>(row_column);
      if (at == 64 && out.row64_column < 0) out.row64_column = static_cast<int>(row_column);
      // The casts lose nothing: the limits hold the wave to 60 and the level to 255, and the row
      // was checked against 64 above.
      out.pixels[out.pixel_count++] = {static_cast<std::uint8_t>(wave),
                                       static_cast<std::uint8_t>(at),
                                       static_cast<std::uint8_t>(level)};
      ++levels;
    }
    if (levels == 0) return fail(fault, in.column(), "set needs LEVEL");
  } while (in.take(","));
  return true;
}

// mode t|w, convert t|w
bool read_mode(Cursor& in, std::string_view op, Operation& out, ReadFault& fault) {
  const std::size_t column = in.column();
  const std::string_view word = in.word();
  if (word != "t" && word != "w") {
    return fail(fault, column,
                std::string(op) + " needs t or w" +
                    (word.empty() ? std::string() : ", found \"" + std::string(word) + "\""));
  }
  out.mode = word == "t" ? ShapeMode::kDirect : ShapeMode::kSynthesis;
  if (!in.at_end())
    return fail(fault, in.column(), "unexpected \"" + std::string(in.peek_word()) + "\"");
  return true;
}

}  // namespace

// The operation's words choose a row of the table; then either a reader of its own or the general
// loop at the end takes the arguments. On a fault `out` may be partly filled. A reused `out` keeps
// old values in fields the new operation does not set, so count, pixel_count and op decide what is
// valid.
LineKind read_line(std::string_view line, Operation& out, ReadFault& fault) {
  // Cut before the length is checked, so a long comment does not count towards the limit.
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  if (line.size() > kMaxLineBytes) {
    fail(fault, kMaxLineBytes, "a line is at most " + std::to_string(kMaxLineBytes) + " bytes");
    return LineKind::kFault;
  }
  Cursor in(line);
  if (in.at_end()) return LineKind::kBlank;
  const std::size_t op_column = in.column();
  const std::string_view word = in.word();
  const Syntax* syntax = nullptr;
  bool known = false;
  // "normalize" alone passes over the "together" row and takes the next one. "morph" has no row
  // without a second word, so a wrong or absent one leaves syntax null with known true.
  for (const Syntax& s : kSyntax) {
    if (s.word != word) continue;
    known = true;
    if (s.second.empty() || in.peek_word() == s.second) {
      syntax = &s;
      break;
    }
  }
  if (syntax == nullptr) {
    // The messages can name morph outright because it is the one word whose rows all need a second
    // word. Another such operation would need its own text here.
    fail(fault, known ? in.column() : op_column,
         !known ? "unknown operation \"" + std::string(word) + "\""
         : in.at_end()
             ? std::string("morph needs crossfade or spectral")
             : "morph needs crossfade or spectral, found \"" + std::string(in.peek_word()) + "\"");
    return LineKind::kFault;
  }
  if (!syntax->second.empty()) (void)in.word();
  out.op = syntax->op;
  // Reset before the readers run, since read_keys and read_set append at these counts and
  // read_between adds to count.
  out.count = 0;

  out.pixel_count = 0;
  out.row0_column = -1;
  out.row64_column = -1;
  bool own_rules = true;
  bool read = true;
  switch (out.op) {
    case Operator::kKeys: read = read_keys(in, out, fault); break;
    case Operator::kBetween: read = read_between(in, out, op_column, fault); break;
    case Operator::kSet: read = read_set(in, out, fault); break;
    case Operator::kMode:
    case Operator::kConvert: read = read_mode(in, word, out, fault); break;
    default: own_rules = false; break;
  }
  // Nothing is checked for leftovers here: each of these readers succeeds only at the end of the
  // line.
  if (own_rules) return read ? LineKind::kOperation : LineKind::kFault;

  if (out.op == Operator::kFormula) {
    out.formula_column = static_cast<int>(in.column());
    if (in.at_end()) {
      fail(fault, in.column(), "formula needs an expression");
      return LineKind::kFault;
    }
    if (!parse_expression(in.rest(), out.formula, fault)) {
      // The parser counts columns from the start of the expression. In "formula EXPR" that start
      // is column 8, so a fault at 4 within it becomes 12 in the line.
      fault.column += out.formula_column;
      return LineKind::kFault;
    }
    return LineKind::kOperation;
  }

  const int wanted = syntax->count < 0 ? kMaxHarmonic : syntax->count;
  for (int k = 0; k < wanted; ++k) {
    // The test for k > 0 makes a bare "harmonics" reach read_amount, which reports that an
    // amplitude is needed.
    if (syntax->count < 0 && k > 0 && in.at_end()) break;
    const Parameter& p = syntax->parameter[syntax->count < 0 ? 0 : k];
    if (!read_amount(in, p, word, out.amounts[k], fault)) return LineKind::kFault;
    ++out.count;
  }
  // For harmonics the loop stops early only at the end of the line, so text left here follows a
  // full set of 63 amplitudes.
  if (!in.at_end()) {
    fail(fault, in.column(),
         syntax->count < 0
             ? "harmonics takes at most " + std::to_string(kMaxHarmonic) + " amplitudes"
             : "unexpected \"" + std::string(in.peek_word()) + "\"");
    return LineKind::kFault;
  }
  // A equal to B is allowed and selects a single wave. Comparing `from` is enough, as neither
  // argument can ramp.
  if (out.op == Operator::kRange && out.amounts[0].from > out.amounts[1].from) {
    fail(fault, op_column, "range A B needs A no larger than B");
    return LineKind::kFault;
  }
  return LineKind::kOperation;
}

}  // namespace kolvane::shape
