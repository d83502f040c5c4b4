// The formula language: precedence, names, the shapes of a phase, and the
// places where a formula stops making sense.
#include "shape/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace kolvane::shape {
namespace {

// Checks the formula language through its public functions: tables of texts are parsed and
// evaluated at given x, t and n, and read_decimal is tested directly for length and value. In this
// table a `value` of NaN marks a text that must be refused, not a result to expect.
struct ValueCase {
  const char* text;
  double x, t, n;
  double value;
};

TEST(Expression, EvaluatesAsWritten) {
  constexpr double kPi = std::numbers::pi;
  const std::vector<ValueCase> cases = {
      {"1 - 2 - 3", 0, 0, 0, -4},
      {"8 / 2 / 2", 0, 0, 0, 2},
      {"2 + 3 * 4", 0, 0, 0, 14},
      {"(2 + 3) * 4", 0, 0, 0, 20},
      {"-2^2", 0, 0, 0, -4},
      {"2^3^2", 0, 0, 0, 512},
      {"2^-1", 0, 0, 0, 0.5},
      {"--3", 0, 0, 0, 3},
      {"x * 10 + t * 100 + n", 0.5, 0.25, 7, 37},
      {"2 ^ 0.5", 0, 0, 0, std::sqrt(2.0)},
      {"sin(pi / 6)", 0, 0, 0, 0.5},
      {"cos(pi)", 0, 0, 0, -1},
      {"tan(pi / 4)", 0, 0, 0, 1},
      {"exp(1)", 0, 0, 0, std::numbers::e},
      {"log(exp(2.5))", 0, 0, 0, 2.5},
      {"sqrt(16)", 0, 0, 0, 4},
      {"abs(-3) + floor(2.5) + ceil(2.5)", 0, 0, 0, 8},
      {"sign(-4) + sign(0) + sign(9)", 0, 0, 0, 0},
      {"min(3, 4) + max(3, 4)", 0, 0, 0, 7},
      {"clamp(5, 0, 1) + clamp(-5, 0, 1) + clamp(0.5, 0, 1)", 0, 0, 0, 1.5},
      {"sine(x)", 0.125, 0, 0, std::sin(kPi / 4)},
      {"tri(x)", 0.125, 0, 0, 0.5},
      {"tri(x)", 0.625, 0, 0, -0.5},
      {"saw(x)", 0.25, 0, 0, 0.5},
      {"saw(x)", 0, 0, 0, 0},
      {"saw(x)", -0.25, 0, 0, -0.5},
      {"square(x)", 0.7, 0, 0, -1},
      {"square(x)", 0.5, 0, 0, 0},
      {"pulse(x, 0.2)", 0.1, 0, 0, 1},
      {"pulse(x, 0.2)", 0.3, 0, 0, -1},
      {"pulse(x, 0.2)", 0.2, 0, 0, 0},
      {"12.5e", 0, 0, 0, std::nan("")},
  };
  for (const ValueCase& c : cases) {
    Expression e;
    ReadFault fault;
    // isnan is needed because NaN compares unequal even to itself.
    if (std::isnan(c.value)) {
      EXPECT_FALSE(parse_expression(c.text, e, fault)) << c.text;
      continue;
    }
    // Stops the test at a formula that does not parse, since evaluating a partial program would
    // only blur the failure.
    ASSERT_TRUE(parse_expression(c.text, e, fault)) << c.text << ": " << fault.reason;
    // The tolerance leaves room for the last bits in which the functions and the expected values
    // may differ.
    EXPECT_NEAR(evaluate(e, c.x, c.t, c.n), c.value, 1e-14) << c.text;
  }
}

// At x = 0 these reach a logarithm of 0, a division by 0, a root of -1 and a fractional power of a
// negative number. They parse without a fault; only the value shows the trouble, as an infinity or
// NaN.
TEST(Expression, HasNoValueWhereItsFunctionsHaveNone) {
  for (const char* text : {"log(x)", "1 / x", "sqrt(x - 1)", "(-8) ^ 0.5"}) {
    Expression e;
    ReadFault fault;
    ASSERT_TRUE(parse_expression(text, e, fault)) << text;
    EXPECT_FALSE(std::isfinite(evaluate(e, 0, 0, 0))) << text;
  }
}

TEST(Expression, LimitsItsLengthAndNesting) {
  Expression e;
  ReadFault fault;
  // Each parenthesis takes two of the 64 levels, so the parse gives up just inside the 32nd and
  // never reaches the closing ones.
  std::string deep(100, '(');
  deep += "1" + std::string(100, ')');
  EXPECT_FALSE(parse_expression(deep, e, fault));
  EXPECT_EQ(fault.reason, "the formula nests too deeply");
  std::string sum = "1";
  // 257 numbers and 256 additions need 513 instructions, about twice the limit, though the nesting
  // stays shallow.
  for (int k = 0; k < kMaxInstructions; ++k) sum += "+1";
  EXPECT_FALSE(parse_expression(sum, e, fault));
  EXPECT_EQ(fault.reason, "the formula is too long");
  // Just within both limits.
  EXPECT_TRUE(parse_expression(std::string(30, '(') + "x" + std::string(30, ')'), e, fault));
}

// Each value is the decimal's own, which the compiler rounds correctly too.
TEST(Decimal, ReadsAPointAFractionAndAnExponent) {
  struct Case {
    const char* text;
    int length;
    double value;
  };
  const Case cases[] = {
      {"12.25x", 5, 12.25},
      {".5", 2, 0.5},
      {"5.", 2, 5},
      {"5. ", 2, 5},
      {"3..4", 1, 3},  // a ramp's dots are not a fraction
      {"0.1", 3, 0.1},
      {"5e-7", 4, 5e-7},
      {"5E+3", 4, 5e3},
      {"2.5e3..1", 5, 2.5e3},
      {"1e21", 4, 1e21},
      {"5.e2", 4, 5e2},
      {"5e", 1, 5},    // no exponent without digits
      {"5e+x", 1, 5},  // nor after its sign
      {"0.30000000000000004", 19, 0.30000000000000004},
      {"123456789012345678901234567890", 30, 123456789012345678901234567890.0},
      {"x", 0, 0},
      {".", 0, 0},
      {"e5", 0, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(read_decimal(c.text, v), c.length) << c.text;
    // With a length of 0 nothing was read and `v` keeps its earlier content, so only the length
    // counts.
    if (c.length > 0) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  double v = 0;
  // A number too large still has its full length; the infinity is what tells the caller, and the
  // parser turns it into a fault.
  EXPECT_EQ(read_decimal("1e400", v), 5);
  EXPECT_TRUE(std::isinf(v));
  // A number too small is no fault: it rounds to 0 and is read to its end.
  EXPECT_EQ(read_decimal("1e-400", v), 6);
  EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace kolvane::shape
