#pragma once
#include <string>

namespace Tarnwick {

// Ready-made number texts for per-frame displays (timers, counters, percentages): the tables are
// built once, at first use (about 201,000 texts), and lookups hand out references to them.
// Every lookup clamps its index into its table.
struct StringNumber {
  static constexpr int OneDigitCount = 200000;  // "0" .. "199999"
  static constexpr int TwoDigitCount = 60;      // "00" .. "59"
  static constexpr int PercentageCount = 1001;  // "0.00" .. "100.00" in steps of 0.1

  static const std::string& IntToText(int number);
  static const std::string& ToText(int number) { return IntToText(number); }
  // Truncated toward zero; NaN gives "0", values past the table (+infinity included) the last entry.
  static const std::string& ToIntText(float numberF);
  static const std::string& IntToTimeText(int number);
  // Rounded to 2 decimals (half to even, in double), times 10 in float, truncated; NaN gives "0.00".
  static const std::string& PercentageToText(float percentage);
  // Built each call: "<secs / 60>m <secs % 60>s".
  static std::string SecondsToMinuteText(int secs);
};

}  // namespace Tarnwick
