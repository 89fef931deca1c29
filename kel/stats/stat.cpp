/*
 * Computes a stat's value from a base value, a sorted list of modifiers and a minimum and maximum.
 * Changes to the base, the list or an attached modifier's value lead to RecalculateValue, which
 * applies the modifiers, clamps the result and tells the listeners. Stat and modifier point at
 * each other: AddModifier sets the link that lets StatModifier::SetValue reach the stat, and
 * removal or the stat's destruction clears it. The stat stores addresses only, so an attached
 * modifier must stay where it is.
 */
#include "kel/stats/stat.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace Kel::Stats {

// Percent modifiers hold fractions, since the calculations multiply by 1 + value: 0.25 means 25
// percent more. The throw is reached only by a value outside the enumeration.
std::string StatModTypeHelper::FormatString(StatModType modType) {
  switch (modType) {
    case StatModType::Flat:
      return "{0:0}";
    case StatModType::PercentAdd:
    case StatModType::PercentMul:
      return "{0:p}";
  }
  throw std::out_of_range("modType");
}

StatModifier::StatModifier(float value, StatModType type, int order) : value_(value), type_(type), order_(order) {}
StatModifier::StatModifier(float value, StatModType type, int order, const void* source)
    : value_(value), type_(type), order_(order), source_(source) {}
// Without an explicit order the type's numeric value serves as one, so such modifiers sort into
// groups by type.
StatModifier::StatModifier(float value, StatModType type, const void* source)
    : value_(value), type_(type), order_(static_cast<int>(type)), source_(source) {}

void StatModifier::SetValue(float value) {
  value_ = value;
  if (stat_) stat_->RecalculateValue();
}

// The stat link is not passed on, so changing the copy does not recalculate the original's stat.
StatModifier StatModifier::Clone() const { return StatModifier(value_, type_, order_, source_); }

// Matching is exact and case-sensitive; any other text yields Flat instead of an error.
StatModType StatModifier::StringToType(std::string_view modType) {
  if (modType == "Flat") return StatModType::Flat;
  if (modType == "PercentAdd") return StatModType::PercentAdd;
  if (modType == "PercentMult") return StatModType::PercentMul;
  return StatModType::Flat;
}

namespace {
const char* TypeName(StatModType type) {
  switch (type) {
    case StatModType::Flat:
      return "Flat";
    case StatModType::PercentAdd:
      return "PercentAdd";
    case StatModType::PercentMul:
      return "PercentMul";
  }
  return "";
}
}  // namespace

std::string StatModifier::ToString() const {
  // A source is any object; only whether there is one can be shown without knowing its type.
  std::string source = source_ ? "Source" : "";
  // This cannot recurse, because Stat::ToString prints just the number of its modifiers.
  std::string stat = stat_ ? stat_->ToString() : "";
  return Engine::Format("{0}: {1}, {2}: {3}, {4}: {5}, {6}: {7}, {8}: {9}", "value", value_, "type", TypeName(type_),
                        "Order", order_, "Source", source, "stat", stat);
}

Stat::Stat() = default;
Stat::Stat(float baseValue) { SetBaseValue(baseValue); }
Stat::Stat(float baseValue, float min, float max) : Stat(baseValue) {
  SetConstraintMin(min);
  SetConstraintMax(max);
}
// Modifiers can outlive the stat, so their links are cleared. One that has since been added to
// another stat points there, and the check leaves that link alone.
Stat::~Stat() {
  for (auto* m : modifiers_)
    if (m->GetStat() == this) m->SetStat(nullptr);
}

void Stat::SetBaseValue(float value) {
  float clamped = value;
  if (value < minValue_)
    clamped = minValue_;
  else if (value > maxValue_)
    clamped = maxValue_;
  // Compared after clamping: with a maximum of 100 and a base of 100, setting 150 changes nothing
  // and listeners stay silent.
  if (clamped == baseValue_) return;
  baseValue_ = clamped;
  RecalculateValue();
}

// Refusing a minimum above the maximum keeps the range from inverting. Equal limits are accepted
// and pin the value.
void Stat::SetConstraintMin(float min) {
  if (maxValue_ < min) {
    Engine::Log::Error("Min value " + Engine::ToString(min) + " cannot be greater than Max value  " +
                       Engine::ToString(maxValue_));
    return;
  }
  minValue_ = min;
}

void Stat::SetConstraintMax(float max) {
  if (minValue_ > max) {
    Engine::Log::Error("Max value " + Engine::ToString(max) + " cannot be smaller than Min value  " +
                       Engine::ToString(minValue_));
    return;
  }
  maxValue_ = max;
}

StatModifier* Stat::GetModifier(int index) const {
  if (index < 0 || index >= static_cast<int>(modifiers_.size())) throw std::out_of_range("index");
  return modifiers_[static_cast<size_t>(index)];
}

void Stat::AddModifier(StatModifier& mod) {
  mod.SetStat(this);
  modifiers_.push_back(&mod);
  // std::sort is not stable, so modifiers of equal order may end up in any sequence among
  // themselves.
  std::sort(modifiers_.begin(), modifiers_.end(),
            [this](const StatModifier* a, const StatModifier* b) { return CompareModifierOrder(*a, *b) < 0; });
  RecalculateValue();
}

bool Stat::RemoveModifier(StatModifier& mod) {
  auto it = std::find(modifiers_.begin(), modifiers_.end(), &mod);
  if (it == modifiers_.end()) return false;
  modifiers_.erase(it);
  mod.SetStat(nullptr);
  RecalculateValue();
  return true;
}

// Compares source addresses, so a null source selects the modifiers whose source is null.
// Recalculates even when nothing was removed.
bool Stat::RemoveAllModifiersFromSource(const void* source) {
  bool removed = false;
  // Walks backwards because erase shifts the later elements down, and those have already been
  // visited.
  for (int i = static_cast<int>(modifiers_.size()) - 1; i >= 0; --i) {
    StatModifier* m = modifiers_[static_cast<size_t>(i)];
    if (m->Source() == source) {
      m->SetStat(nullptr);
      modifiers_.erase(modifiers_.begin() + i);
      removed = true;
    }
  }
  RecalculateValue();
  return removed;
}

int Stat::CountModifiersFromSource(const void* source) const {
  return static_cast<int>(std::count_if(modifiers_.begin(), modifiers_.end(),
                                        [source](const StatModifier* m) { return m->Source() == source; }));
}

int Stat::CompareModifierOrder(const StatModifier& a, const StatModifier& b) const {
  if (a.Order() < b.Order()) return -1;
  if (a.Order() > b.Order()) return 1;
  return 0;
}

// Applies modifiers one by one in list order, so order matters here. Base 100 with Flat 10,
// PercentAdd 0.1 and 0.2, then PercentMul 0.5 gives 110, then 143, then 214.5.
float Stat::CalculateFinalValue(float baseValue) const {
  double result = baseValue;
  double percentSum = 0.0;
  for (size_t i = 0; i < modifiers_.size(); ++i) {
    const StatModifier& m = *modifiers_[i];
    switch (m.Type()) {
      case StatModType::Flat:
        result += m.Value();
        break;
      case StatModType::PercentMul:
        result *= 1.0 + m.Value();
        break;
      case StatModType::PercentAdd:
        percentSum += m.Value();
        // Adjacent PercentAdd modifiers are summed and applied once, at the last of the run. A
        // modifier of another type between two of them splits them into separate runs that
        // multiply each other.
        if (i + 1 >= modifiers_.size() || modifiers_[i + 1]->Type() != StatModType::PercentAdd) {
          result *= 1.0 + percentSum;
          percentSum = 0.0;
        }
        break;
    }
  }
  // Two decimals, halves to the even neighbour (the default rounding mode of nearbyint).
  return static_cast<float>(std::nearbyint(result * 100.0) / 100.0);
}

// Sums by type first, so list order has no bearing on the formula. Base 100 with Flat 10 and
// PercentMul 0.5, 0.5 and -0.2 gives 110 * 2.0 * 0.8 = 176, where CalculateFinalValue would reach
// 198 by multiplying each one in turn. The result is not rounded.
float Stat::CalculateFinalValuePOE(float baseValue) const {
  float flat = 0.0f, percentAdd = 0.0f, mulPositive = 0.0f, mulNegative = 0.0f;
  for (const StatModifier* m : modifiers_) {
    switch (m->Type()) {
      case StatModType::Flat:
        flat += m->Value();
        break;
      case StatModType::PercentAdd:
        percentAdd += m->Value();
        break;
      case StatModType::PercentMul:
        if (m->Value() >= 0.0f)
          mulPositive += m->Value();
        else
          mulNegative += m->Value();
        break;
    }
  }
  float result = baseValue + flat;
  result *= 1.0f + percentAdd;
  result *= 1.0f + mulPositive;
  result *= 1.0f + mulNegative;
  return result;
}

// Runs another base through the current modifiers without touching value_ or calling listeners.
// The std::max keeps the upper bound from falling below the lower one, for which std::clamp is
// undefined.
float Stat::CalculateTemporaryValue(float baseValue) const {
  return std::clamp(CalculateFinalValuePOE(baseValue), minValue_, std::max(minValue_, maxValue_));
}

bool Stat::HasModifier(const StatModifier& mod) const {
  return std::find(modifiers_.begin(), modifiers_.end(), &mod) != modifiers_.end();
}

void Stat::ClearModifiers() {
  // The removed modifiers keep their stat link, as callers of this stat expect.
  modifiers_.clear();
  RecalculateValue();
}

void Stat::RecalculateValue() {
  lastValueBeforeRecalc_ = value_;
  float f = CalculateFinalValuePOE(baseValue_);
  if (f > maxValue_)
    f = maxValue_;
  else if (f < minValue_)
    f = minValue_;
  value_ = f;
  // Measured against the last value reported, not the previous one, so small changes add up: two
  // steps of 0.00006 are silent at the first and reported at the second.
  if (std::fabs(value_ - lastReported_) > 0.0001f) {
    // Set before the calls, so a listener that triggers another recalculation is compared with the
    // value now being reported.
    lastReported_ = value_;
    auto listeners = listeners_;  // a listener may add or remove listeners
    // A listener removed during this loop is still called in this round, since the copy holds it.
    for (auto& l : listeners) l(value_);
  }
}

// The callback also runs at once with the current value, so a new listener need not read it
// separately.
void Stat::AddListener(Listener callback) {
  listeners_.push_back(callback);
  callback(value_);
}

// Removes one matching entry per call, so a callback added twice has to be removed twice; an
// unknown one is ignored.
void Stat::RemoveListener(const Listener& callback) {
  auto it = std::find(listeners_.begin(), listeners_.end(), callback);
  if (it != listeners_.end()) listeners_.erase(it);
}

std::string Stat::ToString() const {
  return Engine::Format("{0}: {1}, {2}: {3}, {4}: {5}, {6}: {7}, {8} count: {9}", "_baseValue", baseValue_, "_value",
                        value_, "_minValue", minValue_, "_maxValue", maxValue_, "attributeModifiers",
                        modifiers_.size());
}

}  // namespace Kel::Stats
