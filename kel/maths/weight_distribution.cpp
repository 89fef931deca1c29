/*
 * Builds a WeightDistribution from text by cleaning it, splitting it and turning the first three
 * parts into numbers, so "(1; 2.5; 3)" gives min 1, max 2.5 and weight 3.
 */
#include "kel/maths/weight_distribution.hpp"

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kel::Maths {
namespace {

float ReadFloat(std::string_view part) {
  // std::from_chars rejects a leading plus, so one is removed first.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  float value = 0.0f;
  const auto* end = part.data() + part.size();
  const auto [ptr, ec] = std::from_chars(part.data(), end, value);
  // Trailing characters or an out-of-range number also give 0, so "1.5x" is not read as 1.5.
  if (ec != std::errc() || ptr != end) return 0.0f;
  return value;
}

}  // namespace

WeightDistribution::WeightDistribution(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text)
    if (c != '(' && c != ')' && c != ' ') cleaned.push_back(c);
  std::vector<std::string_view> parts;
  // The parts are views into cleaned, which must outlive them.
  std::string_view rest(cleaned);
  while (true) {
    const auto cut = rest.find(';');
    parts.push_back(rest.substr(0, cut));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  if (parts.size() < 3) throw std::out_of_range("WeightDistribution: expected min;max;weight");
  min_ = ReadFloat(parts[0]);
  max_ = ReadFloat(parts[1]);
  weight_ = ReadFloat(parts[2]);
}

}  // namespace Kel::Maths
