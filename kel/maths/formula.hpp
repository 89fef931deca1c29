#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Kel::Maths {

// A formula text from data, evaluated with the two parameters `baseVal` and `tier`.
//
// Syntax: numbers (123, 1.5, .5, 2e3), the names baseVal and tier (case-sensitive), + - * / %
// (remainder with the dividend's sign), ^ (power, right-associative, binding tighter than a
// leading minus: -2^2 is -4), unary + and -, parentheses, blanks. Nothing else is accepted: no
// other names, no function calls, no assignment. The text is read by a recursive-descent
// evaluator of its own and never executed as code.
//
// Limits: at most MaxLength characters and MaxDepth nested levels (parentheses, signs and
// powers). Division or remainder by zero, and a result that is not a finite number, are errors.
class Formula {
 public:
  static constexpr size_t MaxLength = 1024;
  static constexpr int MaxDepth = 64;

  struct Result {
    double value = 0;
    std::string error;  // empty on success
    bool Ok() const { return error.empty(); }
  };

  Formula() = default;
  explicit Formula(std::string formular) : expression(std::move(formular)) {}

  // The value as a float; on an error writes "[Formula] Calculate : <reason> in '<text>'" to the
  // log and returns 0.
  float Calculate(float baseVal, int tier) const;
  // The full outcome, without logging.
  Result Evaluate(double baseVal, double tier) const;
  static Result Evaluate(std::string_view text, double baseVal, double tier);

  std::string expression;
};

}  // namespace Kel::Maths

namespace Kel {
using Maths::Formula;
}
