// The formulas of the shaping language: an expression of the phase x, the
// position t in the range and the wave number n, read by its own parser into
// a small stack program (the page may not evaluate text as code).
//
//   expression := term { ("+" | "-") term }
//   term       := unary { ("*" | "/") unary }
//   unary      := ("-" | "+") unary | power
//   power      := primary [ "^" unary ]             (right to left: 2^3^2 is 2^9)
//   primary    := number | name | name "(" expression { "," expression } ")"
//               | "(" expression ")"
//
// Numbers are decimals: digits with an optional point and fraction, then an
// optional exponent (5, 5., .5, 2.5e-3, 1E+6); a number beyond the largest
// double (about 1.8e308) is a fault. Names: x t n pi;
// sin cos tan abs sqrt exp log floor ceil sign (one argument), min max (two),
// clamp(v, low, high); the shapes of a phase, one period from 0 to 1 and at
// full scale: sine(x) = sin(2 pi x), tri(x) (0, 1, 0, -1 at the quarters),
// saw(x) (falling from 1 to -1), square(x) (1 for the first half, -1 for the
// second), pulse(x, w) (1 for the first w of the period, -1 after it). At a
// jump a shape takes the middle of its two sides.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvane::shape {

inline constexpr int kMaxInstructions = 256;

enum class Code : std::uint8_t {
  kNumber,
  kX,
  kT,
  kN,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,
  kNegate,
  kSin,
  kCos,
  kTan,
  kAbs,
  kSqrt,
  kExp,
  kLog,
  kFloor,
  kCeil,
  kSign,
  kSine,
  kTri,
  kSaw,
  kSquare,
  kMin,
  kMax,
  kPulse,
  kClamp,
};

struct Instruction {
  Code code = Code::kNumber;
  double number = 0;  // for kNumber
};

// A compiled expression: its instructions in postfix order.
struct Expression {
  std::array<Instruction, kMaxInstructions> code{};
  int size = 0;
  int depth = 0;  // the most values the program holds at once
};

// Where and why an expression or a line could not be read: `column` counts
// bytes of the text given, from 0.
struct ReadFault {
  int column = 0;
  std::string reason;
};

// Reads the whole of `text` as an expression into `out`. On failure returns
// false with the fault's place in `text`.
bool parse_expression(std::string_view text, Expression& out, ReadFault& fault);

// The value of `e` at phase x, position t and wave number n; NaN or an
// infinity where the formula has none (log(0), 1/0).
double evaluate(const Expression& e, double x, double t, double n);

// Reads a decimal at the start of `text` (digits, an optional point and
// fraction, at least one digit in all, then an optional exponent: e or E, an
// optional sign and digits; a point followed by another is left unread, as
// the start of a ramp's ".."): its length, 0 if there is none. The value is
// the decimal correctly rounded, the same on every machine; an infinity when
// it is beyond the largest double.
int read_decimal(std::string_view text, double& value);

}  // namespace kolvane::shape
