#include "kel/currencies/resource_value.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.hpp"

namespace Kel::Currencies {

ResourceValue::ResourceValue(float maxValue) : maxValue_(maxValue), gainCalculator_(1.0f, 0.0f, maxValue) {}

int ResourceValue::TotalAmount() const {
  // The amount is never negative, but may lie past the int range; that reads as the largest int.
  const double rounded = std::ceil(static_cast<double>(totalAmount_));
  return rounded >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(rounded);
}

void ResourceValue::SetAmount(float amount, bool invokeEvent) {
  totalAmount_ = amount < 0.0f ? 0.0f : std::min(amount, maxValue_);
  if (invokeEvent) Notify();
}

void ResourceValue::Add(float amount, bool invokeEvent) {
  if (amount < 0.0f) {
    Engine::Log::Error("Added amount need to be greater than 0");
    return;
  }
  gainCalculator_.SetBaseValue(amount);
  totalAmount_ = std::min(totalAmount_ + gainCalculator_.Value(), maxValue_);
  if (invokeEvent) Notify();
}

void ResourceValue::Subtract(float amount, bool invokeEvent) {
  if (amount < 0.0f) {
    Engine::Log::Error("Substracted amount need to be greater than 0");
    return;
  }
  totalAmount_ = std::max(totalAmount_ - amount, 0.0f);
  if (invokeEvent) Notify();
}

float ResourceValue::PredictAdd(float amount) const {
  return std::min(gainCalculator_.Value() * amount + totalAmount_, maxValue_);
}

void ResourceValue::RemoveListenter(const Listener& listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end()) listeners_.erase(it);
}

void ResourceValue::RemoveModifierFromSource(Stats::StatModifier& /*modifier*/, const void* source) {
  gainCalculator_.RemoveAllModifiersFromSource(source);
}

void ResourceValue::Notify() {
  // A throwing listener stops the rest and reaches the caller; the list is copied so a listener
  // may change it safely.
  auto listeners = listeners_;
  for (auto& l : listeners) l(totalAmount_);
}

}  // namespace Kel::Currencies
