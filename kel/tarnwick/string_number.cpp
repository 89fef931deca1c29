/*
 * Serves number texts from tables that are filled together on first use. Each lookup turns its
 * input into an index, and a shared clamp picks the entry, so out-of-range numbers show the
 * nearest end of the table. Minute texts are built on every call instead.
 */
#include "kel/tarnwick/string_number.hpp"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/format.hpp"

namespace Tarnwick {
namespace {

std::string IntText(int value) {
  // The longest 32-bit value, "-2147483648", takes 11 characters, so the conversion can't run out
  // of room.
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

struct Tables {
  std::vector<std::string> oneDigit;
  std::vector<std::string> twoDigit;
  std::vector<std::string> percentage;

  Tables() {
    oneDigit.reserve(StringNumber::OneDigitCount);
    for (int i = 0; i < StringNumber::OneDigitCount; ++i) oneDigit.push_back(IntText(i));
    twoDigit.reserve(StringNumber::TwoDigitCount);
    for (int i = 0; i < StringNumber::TwoDigitCount; ++i) twoDigit.push_back(Engine::ToString(i, "00"));
    percentage.reserve(StringNumber::PercentageCount);
    // The index counts tenths: entry 123 holds "12.30".
    for (int i = 0; i < StringNumber::PercentageCount; ++i)
      percentage.push_back(Engine::ToString(static_cast<float>(i) * 0.1f, "0.00"));
  }
};

// The tables are const and live until program exit, so references handed out stay valid.
const Tables& Get() {
  static const Tables tables;  // thread-safe one-time build
  return tables;
}

// Needs a non-empty table. The wide index type lets saturated float values arrive here unchanged.
const std::string& Clamped(const std::vector<std::string>& table, long long index) {
  if (index < 0) return table.front();
  if (index >= static_cast<long long>(table.size())) return table.back();
  return table[static_cast<size_t>(index)];
}

// Truncation toward zero without the undefined behaviour of casting a non-finite or huge float:
// NaN maps to 0, everything beyond the tables saturates.
long long TruncatedIndex(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 1e12) return static_cast<long long>(1e12);
  if (value <= -1e12) return static_cast<long long>(-1e12);
  return static_cast<long long>(value);
}

}  // namespace

const std::string& StringNumber::IntToText(int number) { return Clamped(Get().oneDigit, number); }

const std::string& StringNumber::ToIntText(float numberF) {
  return Clamped(Get().oneDigit, TruncatedIndex(static_cast<double>(numberF)));
}

// 75 gives "59", so callers split off whole minutes first.
const std::string& StringNumber::IntToTimeText(int number) { return Clamped(Get().twoDigit, number); }

// 12.34 becomes 123.4 tenths, then index 123 and "12.30". Rounding first keeps 0.299999 from
// truncating to "0.20"; it gives "0.30".
const std::string& StringNumber::PercentageToText(float percentage) {
  const double rounded = std::isfinite(percentage) ? std::nearbyint(static_cast<double>(percentage) * 100.0) / 100.0
                                                   : static_cast<double>(percentage);
  const float tenths = static_cast<float>(rounded) * 10.0f;
  return Clamped(Get().percentage, TruncatedIndex(static_cast<double>(tenths)));
}

// 3725 gives "62m 5s": minutes don't roll into hours and seconds aren't padded.
std::string StringNumber::SecondsToMinuteText(int secs) { return IntText(secs / 60) + "m " + IntText(secs % 60) + "s"; }

}  // namespace Tarnwick
