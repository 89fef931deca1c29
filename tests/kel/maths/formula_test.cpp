/*
 * Exercises the formula evaluator along two routes: Calculate turns a failure into 0 plus one
 * error entry in the log, while Evaluate hands back the reason as text. Tables of formula texts
 * drive both routes, one with good texts and one with broken ones. Because a failed formula and a
 * true zero look alike as numbers, the tests also read the captured log to tell them apart.
 */
#include "kel/maths/formula.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/kel_fixture.hpp"

namespace {

using Kel::Formula;

class FormulaTest : public TestSupport::KelTest {};

TEST_F(FormulaTest, EvaluatesArithmeticWithItsTwoParameters) {
  struct Case {
    const char* text;
    float baseVal;
    int tier;
    float expected;
  };
  // The rows fix the grammar as well as the sums. Power binds tighter than the minus sign, so "-2
  // ^ 2" is -(2^2) = -4, and it groups to the right, so "2 ^ 3 ^ 2" is 2^9 = 512. The remainder
  // keeps the sign of its left operand: 1 + -1 = 0.
  const Case cases[] = {
      {"baseVal * tier", 2.5f, 4, 10.0f},
      {"baseVal + tier * 2", 1, 3, 7},
      {"(baseVal + tier) * 2", 1, 3, 8},
      {"baseVal * 1.5 ^ (tier - 1)", 100, 3, 225},
      {"2 ^ 3 ^ 2", 0, 0, 512},
      {"-2 ^ 2", 0, 0, -4},
      {"10 - 4 - 3", 0, 0, 3},
      {"64 / 4 / 2", 0, 0, 8},
      {"7 % 3 + -7 % 3", 0, 0, 0},
      {"  baseVal\t*\n2 ", 4, 0, 8},
      {".5 + 1e2 + 2E-1", 0, 0, 100.7f},
      {"--tier", 0, 5, 5},
      {"+baseVal", 3, 0, 3},
  };
  for (const auto& c : cases) {
    const Formula formula(c.text);
    EXPECT_FLOAT_EQ(formula.Calculate(c.baseVal, c.tier), c.expected) << c.text;
  }
  // One row expects 0, which a failed formula would give too, so an empty error log is what proves
  // it was evaluated.
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(FormulaTest, HostileAndBrokenTextsGiveAClearErrorAndZero) {
  struct Case {
    std::string text;
    const char* reason;
  };
  // At 401 characters this stays under the length limit, so the nesting limit is what stops it.
  // The sum below has 1201 characters and trips the length limit instead.
  const std::string deep = std::string(200, '(') + "1" + std::string(200, ')');
  std::string huge;
  for (int i = 0; i < 600; ++i) huge += "1+";
  huge += "1";
  std::string powers = "1";
  for (int i = 0; i < 80; ++i) powers += "^1";
  const Case cases[] = {
      {deep, "nests deeper"},
      {std::string(100, '-') + "1", "nests deeper"},
      {powers, "nests deeper"},
      {huge, "longer than 1024"},
      {"", "empty"},
      {"   ", "empty"},
      {"baseVal * level", "unknown name 'level'"},
      {"BaseVal", "unknown name 'BaseVal'"},
      {"sqrt(4)", "unknown name 'sqrt'"},
      {"System.exit(1)", "unknown name 'System'"},
      {"tier / 0", "division by zero"},
      {"tier % (baseVal - baseVal)", "remainder by zero"},
      {"1 +", "unexpected end"},
      {"(1 + 2", "missing ')'"},
      {"1 + 2)", "unexpected ')'"},
      {"1 $ 2", "unexpected '$'"},
      {"1;2", "unexpected ';'"},
      {"1 2", "unexpected '2'"},
      {"1..2", "malformed number"},
      {"\xC3\xA9", "byte 0xC3"},
      {std::string("1+\0", 3), "byte 0x00"},
      {"10 ^ 400", "not a finite number"},
      {"baseVal = 3", "unexpected '='"},
  };
  for (const auto& c : cases) {
    const auto result = Formula::Evaluate(c.text, 1, 2);
    EXPECT_FALSE(result.Ok()) << c.text.substr(0, 40);
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << c.text.substr(0, 40) << " -> " << result.error;

    // Drops earlier entries, so the single error counted below belongs to this row's Calculate.
    LogCapture().Clear();
    EXPECT_EQ(Formula(c.text).Calculate(1, 2), 0.0f);
    const auto errors = LogCapture().Messages(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[Formula] Calculate : ", 0), 0u) << errors[0];
    // The row with a NUL byte must be reported as "byte 0x00", without the raw byte reaching the
    // log line.
    EXPECT_EQ(errors[0].find('\0'), std::string::npos);
  }
}

TEST_F(FormulaTest, NestingWithinTheLimitsIsFine) {
  const std::string nested = std::string(60, '(') + "tier" + std::string(60, ')');
  EXPECT_EQ(Formula(nested).Calculate(0, 3), 3.0f);
  // Right-associative: 2^(2^(2^-1)).
  EXPECT_NEAR(Formula("2^2^2^-1").Calculate(0, 0), 2.665144f, 1e-5f);
  // A flat sum does not count as nesting: 300 additions pass although 200 brackets do not. With
  // tier 1 the result is 300 + 1.
  std::string chain;
  for (int i = 0; i < 300; ++i) chain += "1+";
  chain += "tier";
  EXPECT_EQ(Formula(chain).Calculate(0, 1), 301.0f);
}

// 10^100 is finite as a double but above the largest float, so it fails at the final narrowing,
// unlike "10 ^ 400", which already overflows a double.
TEST_F(FormulaTest, ResultBeyondFloatIsAnError) {
  EXPECT_EQ(Formula("10 ^ 100").Calculate(0, 0), 0.0f);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "does not fit a float"));
  EXPECT_EQ(Formula().Calculate(1, 1), 0.0f);
}

}  // namespace
