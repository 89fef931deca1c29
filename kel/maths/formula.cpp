/*
 * Evaluates a formula text in a single left-to-right pass, computing the value while parsing and
 * building no tree. Each precedence level is one method: Expression calls Term, Term calls Unary,
 * Unary calls Power and Power calls Primary, which comes back to Expression for a parenthesis.
 * They share the read position pos_ and the nesting count depth_. A problem at any level is thrown
 * as FormulaError and turned into Result::error by the static Evaluate; Calculate adds the logging
 * and the conversion to float.
 */
#include "kel/maths/formula.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.hpp"

namespace Kel::Maths {
namespace {

// Internal to this file: thrown by Evaluator and caught in the static Evaluate, so callers see a
// message in Result and not this exception.
struct FormulaError {
  std::string message;
};

// Good for one Run, since pos_ is never rewound. It holds only a view, so the text must outlive
// it.
class Evaluator {
 public:
  Evaluator(std::string_view text, double baseVal, double tier) : text_(text), baseVal_(baseVal), tier_(tier) {}

  double Run() {
    if (text_.size() > Formula::MaxLength)
      throw FormulaError{"the formula is longer than " + std::to_string(Formula::MaxLength) + " characters"};
    SkipBlanks();
    if (AtEnd()) throw FormulaError{"the formula is empty"};
    const double value = Expression();
    SkipBlanks();
    // Expression stops at the first character it cannot use, so leftovers are an error: "2 3"
    // reads 2 and then fails on '3' at position 2.
    if (!AtEnd()) Unexpected();
    // Only the final value is tested. An infinity on the way is accepted if the result is finite
    // again, as in 1/(1e308*10), which gives 0.
    if (!std::isfinite(value)) throw FormulaError{"the result is not a finite number"};
    return value;
  }

 private:
  // Taken at each way into recursion (a parenthesis, a sign, an exponent), so the bound covers
  // all nesting and the stack stays a few frames per level.
  struct DepthGuard {
    // When this throws, the destructor does not run and depth_ stays one too high. That does no
    // harm, because the exception ends the evaluation.
    explicit DepthGuard(Evaluator& e) : evaluator(e) {
      if (++evaluator.depth_ > Formula::MaxDepth)
        throw FormulaError{"the formula nests deeper than " + std::to_string(Formula::MaxDepth) + " levels"};
    }
    ~DepthGuard() { --evaluator.depth_; }
    Evaluator& evaluator;
  };

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches no operator or operand, so callers can compare without a bounds
  // check. A real zero byte in the text looks the same, which is why error paths ask AtEnd.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void SkipBlanks() {
    while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  // Positions count bytes from 0. A byte outside printable ASCII is shown in hex, so it does not
  // reach the message raw.
  [[noreturn]] void Unexpected() const {
    if (AtEnd()) throw FormulaError{"unexpected end of the formula"};
    const auto c = static_cast<unsigned char>(text_[pos_]);
    std::string shown;
    if (c >= 0x20 && c < 0x7F) {
      shown = std::string("'") + static_cast<char>(c) + "'";
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown = std::string("byte 0x") + kHex[c >> 4] + kHex[c & 0xF];
    }
    throw FormulaError{"unexpected " + shown + " at position " + std::to_string(pos_)};
  }

  // expression := term (('+' | '-') term)*
  double Expression() {
    double value = Term();
    while (true) {
      SkipBlanks();
      const char op = Peek();
      if (op != '+' && op != '-') return value;
      ++pos_;
      const double rhs = Term();
      // Folding into `value` at once makes the operators left-associative: 10-4-3 is 6-3, so 3.
      value = op == '+' ? value + rhs : value - rhs;
    }
  }

  // term := unary (('*' | '/' | '%') unary)*
  double Term() {
    double value = Unary();
    while (true) {
      SkipBlanks();
      const char op = Peek();
      if (op != '*' && op != '/' && op != '%') return value;
      ++pos_;
      const double rhs = Unary();
      if (op == '*') {
        value *= rhs;
      } else {
        // Tested before either operation, and true for -0 as well; otherwise the infinity or NaN
        // would surface later as a less exact error.
        if (rhs == 0) throw FormulaError{op == '/' ? "division by zero" : "remainder by zero"};
        value = op == '/' ? value / rhs : std::fmod(value, rhs);
      }
    }
  }

  // unary := ('+' | '-') unary | power
  double Unary() {
    SkipBlanks();
    if (Peek() == '-' || Peek() == '+') {
      const bool negate = Peek() == '-';
      ++pos_;
      // A run of signs such as ----1 recurses without a single parenthesis, so each sign has to
      // count as a level.
      DepthGuard guard(*this);
      const double value = Unary();
      return negate ? -value : value;
    }
    return Power();
  }

  // power := primary ('^' unary)?   (right-associative through unary)
  double Power() {
    const double base = Primary();
    SkipBlanks();
    if (Peek() != '^') return base;
    ++pos_;
    DepthGuard guard(*this);
    // Reading the exponent through Unary allows 2^-1 and groups to the right: in 2^3^2 the
    // exponent is 3^2 = 9, giving 512.
    const double exponent = Unary();
    // A negative base with a fractional exponent gives NaN, which Run turns into an error.
    return std::pow(base, exponent);
  }

  // primary := number | name | '(' expression ')'
  double Primary() {
    SkipBlanks();
    const char c = Peek();
    if (c == '(') {
      ++pos_;
      DepthGuard guard(*this);
      const double value = Expression();
      SkipBlanks();
      if (Peek() != ')') {
        if (AtEnd()) throw FormulaError{"missing ')'"};
        Unexpected();
      }
      ++pos_;
      return value;
    }
    if ((c >= '0' && c <= '9') || c == '.') return Number();
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') return Name();
    Unexpected();
  }

  double Number() {
    const size_t start = pos_;
    while (!AtEnd() && ((Peek() >= '0' && Peek() <= '9') || Peek() == '.')) ++pos_;
    if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
      // The exponent is taken only when a digit follows the e and its optional sign. Otherwise
      // pos_ stays on the letter: "2e" reads as 2, and the 'e' is then rejected as unexpected.
      size_t look = pos_ + 1;
      if (look < text_.size() && (text_[look] == '+' || text_[look] == '-')) ++look;
      if (look < text_.size() && text_[look] >= '0' && text_[look] <= '9') {
        pos_ = look;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++pos_;
      }
    }
    const std::string_view digits = text_.substr(start, pos_ - start);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The scan above accepts any mix of digits and dots, and this check sorts them out: from_chars
    // stops at the second dot of 1.2.3, so ptr falls short of the end. A value outside the range
    // of double, such as 1e999, fails through ec.
    if (ec != std::errc() || ptr != digits.data() + digits.size())
      throw FormulaError{"malformed number '" + std::string(digits) + "' at position " + std::to_string(start)};
    return value;
  }

  // Reads the whole identifier before comparing, so tier2 is an unknown name and not tier followed
  // by 2.
  double Name() {
    const size_t start = pos_;
    while (!AtEnd()) {
      const char c = Peek();
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) break;
      ++pos_;
    }
    const std::string_view name = text_.substr(start, pos_ - start);
    if (name == "baseVal") return baseVal_;
    if (name == "tier") return tier_;
    // The name is plain identifier characters, so echoing it is safe; long ones are cut.
    std::string shown(name.substr(0, 32));
    if (name.size() > 32) shown += "...";
    throw FormulaError{"unknown name '" + shown + "' at position " + std::to_string(start) +
                       " (only baseVal and tier are allowed)"};
  }

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
  double baseVal_;
  double tier_;
};

// The formula as a log line may show it: cut, with control bytes replaced so data cannot forge
// extra log lines.
std::string Shown(std::string_view text) {
  std::string shown(text.substr(0, 80));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (text.size() > 80) shown += "...";
  return shown;
}

}  // namespace

Formula::Result Formula::Evaluate(std::string_view text, double baseVal, double tier) {
  Result result;
  try {
    // A throw skips the assignment, so a failed result keeps the value 0 beside its message.
    result.value = Evaluator(text, baseVal, tier).Run();
  } catch (const FormulaError& error) {
    result.error = error.message;
  }
  return result;
}

Formula::Result Formula::Evaluate(double baseVal, double tier) const { return Evaluate(expression, baseVal, tier); }

float Formula::Calculate(float baseVal, int tier) const {
  const Result result = Evaluate(static_cast<double>(baseVal), static_cast<double>(tier));
  if (!result.Ok()) {
    Engine::Log::Error("[Formula] Calculate : " + result.error + " in '" + Shown(expression) + "'");
    return 0.0f;
  }
  // Checked in double first: converting a double outside the float range is undefined.
  const bool fits =
      std::isfinite(result.value) && std::fabs(result.value) <= static_cast<double>(std::numeric_limits<float>::max());
  const float value = fits ? static_cast<float>(result.value) : 0.0f;
  // A finite double can still be too large: 1e39 passes Run but exceeds the largest float, about
  // 3.4e38.
  if (!fits) {
    Engine::Log::Error("[Formula] Calculate : the result does not fit a float in '" + Shown(expression) + "'");
    return 0.0f;
  }
  return value;
}

}  // namespace Kel::Maths
