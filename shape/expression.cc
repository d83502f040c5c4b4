// A recursive descent parser that emits postfix code, and its interpreter.
#include "shape/expression.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "core/message_text.h"
#include "core/portable_trig.h"
#include "shape/portable_math.h"

namespace kolvane::shape {

namespace {

// Turns the text of a formula into a flat postfix program and runs that program on numbers. The
// parser's methods call each other along the grammar and append an instruction once its operands
// are in place; evaluate then walks the list with a stack of doubles. The two sides must agree on
// how many values each Code takes, since emit counts what evaluate will pop. Parsing has to
// succeed before evaluation, which does not check the program it is given.
constexpr int kMaxNesting = 64;

// One row drives both halves of a call: `arguments` is how many expressions the parser reads
// between the parentheses and how many values emit counts as popped, so it must match what
// evaluate's case for `code` removes.
struct Function {
  std::string_view name;
  Code code;
  int arguments;
};

constexpr std::array<Function, 18> kFunctions = {{
    {"sin", Code::kSin, 1},
    {"cos", Code::kCos, 1},
    {"tan", Code::kTan, 1},
    {"abs", Code::kAbs, 1},
    {"sqrt", Code::kSqrt, 1},
    {"exp", Code::kExp, 1},
    {"log", Code::kLog, 1},
    {"floor", Code::kFloor, 1},
    {"ceil", Code::kCeil, 1},
    {"sign", Code::kSign, 1},
    {"sine", Code::kSine, 1},
    {"tri", Code::kTri, 1},
    {"saw", Code::kSaw, 1},
    {"square", Code::kSquare, 1},
    {"min", Code::kMin, 2},
    {"max", Code::kMax, 2},
    {"pulse", Code::kPulse, 2},
    {"clamp", Code::kClamp, 3},
}};

// Plain ASCII ranges, so that the locale cannot change what a name is. The underscore counts as a
// letter, which keeps a_b one name in messages.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Good for one parse: at_, stack_ and nesting_ start at 0 and are not reset. Between tokens at_
// stands on a character that is not blank, or at the end, because whatever consumes a token also
// skips the blanks after it.
class Parser {
 public:
  Parser(std::string_view text, Expression& out, ReadFault& fault)
      : text_(text), out_(out), fault_(fault) {}

  bool parse() {
    out_.size = 0;
    out_.depth = 0;
    skip_spaces();
    if (!expression()) return false;
    // A complete expression may stop before the end of the text: "12.5e" reads 12.5 and leaves the
    // e, which is a fault at column 4.
    if (at_ < text_.size()) return fail(at_, "expected an operator, found " + found());
    return true;
  }

 private:
  bool fail(std::size_t column, std::string reason) {
    fault_.column = static_cast<int>(column);
    fault_.reason = std::move(reason);
    return false;
  }

  // A fault where a ")" or "," is wanted: at the end of the text, the bracket
  // opened at `bracket` is not closed; elsewhere, `otherwise`.
  bool unclosed(std::size_t bracket, std::string otherwise) {
    if (at_ < text_.size()) return fail(at_, std::move(otherwise));
    return fail(bracket, "this \"(\" is not closed");
  }

  // Quotes a whole run of letters and digits, or else a single character, so that a message names
  // the word and not just its first letter.
  std::string found() const {
    if (at_ >= text_.size()) return "the end of the line";
    std::size_t end = at_ + 1;
    if (is_letter(text_[at_]) || is_digit(text_[at_])) {
      while (end < text_.size() && (is_letter(text_[end]) || is_digit(text_[end]))) ++end;
    }
    std::string quoted(1, '"');
    quoted.append(text_.substr(at_, end - at_));
    quoted.push_back('"');
    return quoted;
  }

  void skip_spaces() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }

  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      skip_spaces();
      return true;
    }
    return false;
  }

  // Appends one instruction that takes `pops` values and leaves one.
  bool emit(Code code, int pops, double number = 0) {
    if (out_.size == kMaxInstructions) return fail(at_, "the formula is too long");
    out_.code[out_.size++] = {code, number};
    // The stack's height after this instruction. 1+2*3 becomes 1 2 3 * +, with heights 1 2 3 2 1,
    // so depth ends at 3.
    stack_ += 1 - pops;
    if (stack_ > out_.depth) out_.depth = stack_;
    return true;
  }

  bool expression() {
    // The recursion passes through expression or unary on each round, so counting both bounds the
    // C++ call stack. A pair of parentheses costs two levels, a sign or a "^" one. The failing
    // returns leave the count raised, which does no harm because a fault ends the whole parse.
    if (++nesting_ > kMaxNesting) return fail(at_, "the formula nests too deeply");
    if (!term()) return false;
    while (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
      const Code code = text_[at_] == '+' ? Code::kAdd : Code::kSubtract;
      take(text_[at_]);
      // Emitting as soon as the right operand is read groups from the left: 1 - 2 - 3 becomes 1 2
      // - 3 -, which is -4.
      if (!term() || !emit(code, 2)) return false;
    }
    --nesting_;
    return true;
  }

  bool term() {
    if (!unary()) return false;
    while (at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '/')) {
      const Code code = text_[at_] == '*' ? Code::kMultiply : Code::kDivide;
      take(text_[at_]);
      if (!unary() || !emit(code, 2)) return false;
    }
    return true;
  }

  bool unary() {
    if (++nesting_ > kMaxNesting) return fail(at_, "the formula nests too deeply");
    bool ok = false;
    // The sign is taken before the power is read, so it applies to the result: -2^2 is 2 2 ^ and
    // then the negation, -4.
    if (take('-')) {
      ok = unary() && emit(Code::kNegate, 1);
    } else if (take('+')) {
      ok = unary();
    } else {
      // The exponent is itself a unary, which allows 2^-1 and groups from the right: 2^3^2 emits 2
      // 3 2 ^ ^, which is 512.
      ok = primary() && (!take('^') || (unary() && emit(Code::kPower, 2)));
    }
    --nesting_;
    return ok;
  }

  bool primary() {
    const std::size_t start = at_;
    if (at_ >= text_.size())
      return fail(at_, "expected a number, a name or \"(\", found the end of the line");
    double value = 0;
    // Numbers are tried before names, and a length of 0 falls through to the cases below.
    if (const int length = read_decimal(text_.substr(at_), value); length > 0) {
      if (!std::isfinite(value)) {
        return fail(at_, "numbers are at most about 1.8e308, not " +
                             std::string(text_.substr(at_, static_cast<std::size_t>(length))));
      }
      at_ += static_cast<std::size_t>(length);
      skip_spaces();
      return emit(Code::kNumber, 0, value);
    }
    if (take('(')) {
      if (!expression()) return false;
      if (!take(')')) return unclosed(start, "expected \")\", found " + found());
      return true;
    }
    if (!is_letter(text_[at_])) {
      return fail(at_, "expected a number, a name or \"(\", found " + found());
    }
    std::size_t end = at_;
    while (end < text_.size() && (is_letter(text_[end]) || is_digit(text_[end]))) ++end;
    const std::string_view name = text_.substr(at_, end - at_);
    at_ = end;
    skip_spaces();
    if (name == "x") return emit(Code::kX, 0);
    if (name == "t") return emit(Code::kT, 0);
    if (name == "n") return emit(Code::kN, 0);
    if (name == "pi") return emit(Code::kNumber, 0, std::numbers::pi);
    for (const Function& f : kFunctions) {
      if (f.name != name) continue;
      // Kept so that a call still open at the end of the text is reported at its own bracket.
      const std::size_t bracket = at_;
      if (!take('(')) return fail(at_, std::string(name) + " needs its argument in parentheses");
      const std::string takes = std::string(name) + " takes " +
                                counted(static_cast<std::size_t>(f.arguments), "argument");
      for (int k = 0; k < f.arguments; ++k) {
        if (k > 0 && !take(',')) return unclosed(bracket, takes + ", found " + found());
        if (!expression()) return false;
      }
      if (!take(')')) return unclosed(bracket, takes + ", found " + found());
      return emit(f.code, f.arguments);
    }
    return fail(start, "unknown name \"" + std::string(name) + "\"");
  }

  std::string_view text_;
  Expression& out_;
  ReadFault& fault_;
  std::size_t at_ = 0;
  int stack_ = 0;
  int nesting_ = 0;
};

// The phase's place in its period, in [0, 1).
double cycle_of(double x) {
  // floor rounds downwards, so negative phases wrap the right way: -0.25 gives 0.75.
  const double p = x - std::floor(x);
  return p < 1 ? p : 0;  // a tiny negative x rounds up to 1
}

double shape_tri(double x) {
  const double p = cycle_of(x);
  if (p < 0.25) return 4 * p;
  if (p < 0.75) return 2 - 4 * p;
  return 4 * p - 4;
}

double shape_pulse(double x, double width) {
  const double p = cycle_of(x);
  const double w = cycle_of(width);
  // Both jumps, at the start of the period and at the width, give 0, the middle of 1 and -1.
  if (p == 0 || p == w) return 0;
  return p < w ? 1 : -1;
}

double sign_of(double v) {
  if (v > 0) return 1;
  if (v < 0) return -1;
  return v;  // 0, or NaN
}

}  // namespace

bool parse_expression(std::string_view text, Expression& out, ReadFault& fault) {
  return Parser(text, out, fault).parse();
}

int read_decimal(std::string_view text, double& value) {
  const auto digits_from = [&](std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
  };
  // `at` is the end of what is accepted so far and `any` tells whether a digit was seen, so "5."
  // and ".5" are numbers and "." is not.
  std::size_t at = digits_from(0);
  bool any = at > 0;
  // A point followed by another is a ramp's "..", not a fraction.
  if (at < text.size() && text[at] == '.' && text.substr(at, 2) != "..") {
    const std::size_t fraction = digits_from(at + 1);
    any = any || fraction > at + 1;
    at = fraction;
  }
  if (!any) return 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t sign = at + 1;
    if (sign < text.size() && (text[sign] == '+' || text[sign] == '-')) ++sign;
    // Without a digit after the e and its sign, `at` stays before the e: "5e+x" has length 1.
    if (const std::size_t end = digits_from(sign); end > sign) at = end;
  }
  // The text is a decimal of the form above, which strtod reads in any
  // locale that uses a point (kolview and the page never change it), rounded
  // correctly, so that the value is the same on every machine.
  const std::string number(text.substr(0, at));
  // strtod needs a terminated string, and the copy also stops it from reading further than the
  // scan did, as it would with the hexadecimal "0x1". When 0 is returned above, `value` is left
  // untouched.
  value = std::strtod(number.c_str(), nullptr);
  return static_cast<int>(at);
}

double evaluate(const Expression& e, double x, double t, double n) {
  std::array<double, kMaxInstructions> stack;
  int top = -1;
  for (int k = 0; k < e.size; ++k) {
    const Instruction& in = e.code[k];
    // Bound before the switch moves `top`, so in the cases of two arguments `a` is the right one
    // and stack[top - 1] the left, which the result replaces.
    double& a = stack[top < 0 ? 0 : top];  // the value on top, or the room for a first one
    switch (in.code) {
      case Code::kNumber: stack[++top] = in.number; break;
      case Code::kX: stack[++top] = x; break;
      case Code::kT: stack[++top] = t; break;
      case Code::kN: stack[++top] = n; break;
      case Code::kAdd:
        stack[top - 1] += a;
        --top;
        break;
      case Code::kSubtract:
        stack[top - 1] -= a;
        --top;
        break;
      case Code::kMultiply:
        stack[top - 1] *= a;
        --top;
        break;
      case Code::kDivide:
        stack[top - 1] /= a;
        --top;
        break;
      case Code::kPower:
        stack[top - 1] = portable_pow(stack[top - 1], a);
        --top;
        break;
      case Code::kMin:
        stack[top - 1] = a < stack[top - 1] ? a : stack[top - 1];
        --top;
        break;
      case Code::kMax:
        stack[top - 1] = a > stack[top - 1] ? a : stack[top - 1];
        --top;
        break;
      case Code::kPulse:
        stack[top - 1] = shape_pulse(stack[top - 1], a);
        --top;
        break;
      case Code::kClamp: {
        const double v = stack[top - 2];
        const double low = stack[top - 1];
        // The low bound is tested first, so it wins for a value under it even if the bounds are
        // crossed: clamp(2, 3, 1) is 3, while clamp(5, 3, 1) is 1.
        stack[top - 2] = v < low ? low : (v > a ? a : v);
        top -= 2;
        break;
      }
      case Code::kNegate: a = -a; break;
      case Code::kSin: a = portable_sin(a); break;
      case Code::kCos: a = portable_cos(a); break;
      case Code::kTan: a = portable_tan(a); break;
      case Code::kAbs: a = std::abs(a); break;
      case Code::kSqrt: a = std::sqrt(a); break;
      case Code::kExp: a = portable_exp(a); break;
      case Code::kLog: a = portable_log(a); break;
      case Code::kFloor: a = std::floor(a); break;
      case Code::kCeil: a = std::ceil(a); break;
      case Code::kSign: a = sign_of(a); break;
      // Wrapping the phase before scaling by 2 pi makes sine(3) exactly the same call as sine(0).
      case Code::kSine: a = portable_sin(2 * std::numbers::pi * cycle_of(a)); break;
      case Code::kTri: a = shape_tri(a); break;
      case Code::kSaw: a = cycle_of(a) == 0 ? 0 : 1 - 2 * cycle_of(a); break;
      case Code::kSquare: {
        const double p = cycle_of(a);
        a = p == 0 || p == 0.5 ? 0 : (p < 0.5 ? 1 : -1);
        break;
      }
    }
  }
  // A parsed formula leaves exactly one value; an empty program leaves none and gives NaN.
  return top == 0 ? stack[0] : std::nan("");
}

}  // namespace kolvane::shape
