#pragma once
#include <vector>

#include "engine/core/delegate.hpp"
#include "kel/stats/stat.hpp"

namespace Kel::Currencies {

// A capped, never negative amount with change listeners. Every addition goes through a gain stat
// so that bonuses can scale what is earned.
class ResourceValue {
 public:
  using Listener = Engine::Delegate<void(float)>;

  explicit ResourceValue(float maxValue);
  virtual ~ResourceValue() = default;

  // The amount rounded up to a whole number (2.2 reads as 3).
  int TotalAmount() const;
  float TotalAmountFloat() const { return totalAmount_; }
  float MaxValue() const { return maxValue_; }
  const std::vector<Stats::StatModifier*>& Modifiers() const { return gainCalculator_.Modifiers(); }
  Stats::Stat& GainCalculator() { return gainCalculator_; }

  virtual void SetAmount(float amount, bool invokeEvent = true);
  virtual void Add(float amount, bool invokeEvent = true);
  virtual void Subtract(float amount, bool invokeEvent = true);
  // What Add would give. It multiplies by the gain stat's value left by the last Add (1 before
  // any), which is not what Add computes once a modifier is set; callers see exactly this figure.
  virtual float PredictAdd(float amount) const;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveListenter(const Listener& listener);
  void ClearListeners() { listeners_.clear(); }

  void AddModifier(Stats::StatModifier& modifier) { gainCalculator_.AddModifier(modifier); }
  void RemoveModifier(Stats::StatModifier& modifier) { gainCalculator_.RemoveModifier(modifier); }
  void ClearModifiers() { gainCalculator_.ClearModifiers(); }
  void RemoveModifierFromSource(Stats::StatModifier& modifier, const void* source);
  void SetConstrainMax(float max) { gainCalculator_.SetConstraintMax(max); }

 protected:
  void SetMaxValue(float maxValue) { maxValue_ = maxValue; }

 private:
  void Notify();

  float totalAmount_ = 0.0f;
  float maxValue_;
  Stats::Stat gainCalculator_;
  std::vector<Listener> listeners_;
};

}  // namespace Kel::Currencies
