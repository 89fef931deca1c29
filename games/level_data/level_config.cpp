/*
 * Splits a comma-separated text into trimmed level strings, keeps them in a set with the largest
 * number among them, and answers lookups by exact string match. The number serves only to validate
 * an item and to find the maximum; the set stores the text as written, so "05" is kept as "05" and
 * a lookup of "5" does not match it. A new parse replaces both the set and the maximum, including
 * one given through SetMaxLevel.
 */
#include "games/level_data/level_config.hpp"

#include <charconv>
#include <optional>

#include "engine/core/log.hpp"

namespace Games {

namespace {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

// A decimal integer with an optional sign, nothing else.
std::optional<int> ParseInt(std::string_view text) {
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // std::from_chars accepts a minus but no plus, hence the plus stripped above; without the last
  // test "+-5" would pass as -5.
  if (text.empty() || text.front() == '+' || (plus && text.front() == '-')) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, or "12a" would count as 12; overflow such as 2147483648
  // arrives as an error code.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void LevelConfig::ParseConfig(std::string_view config) {
  levels_.clear();
  int maxLevel = 0;
  std::size_t start = 0;
  while (true) {
    const auto comma = config.find(',', start);
    const auto piece = config.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const auto item = Trim(piece);
    if (const auto value = ParseInt(item)) {
      levels_.emplace(item);
      if (*value > maxLevel) maxLevel = *value;
    } else {
      Engine::Log::Error("LevelConfig: '" + Engine::Log::Escape(piece) + "' is not a level number; left out");
    }
    // Tested after the piece is handled, so the text behind the last comma counts too: "5," gives
    // "5" and then an empty piece, which is logged.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  maxLevel_ = maxLevel;
}

bool LevelConfig::HasLevel(std::string_view levelId) const {
  return levels_.find(std::string(levelId)) != levels_.end();
}

}  // namespace Games
