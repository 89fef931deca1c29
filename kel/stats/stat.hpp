#pragma once
#include <limits>
#include <string>
#include <vector>

#include "engine/core/delegate.hpp"
#include "kel/stats/stat_modifier.hpp"

namespace Kel::Stats {

// A float statistic: a base value within bounds, an ordered list of modifiers and listeners told
// of value changes. Modifiers are held by pointer; their owner keeps them alive while added.
class Stat {
 public:
  using Listener = Engine::Delegate<void(float)>;
  static constexpr float kDefaultMax = std::numeric_limits<float>::max();

  Stat();
  explicit Stat(float baseValue);
  Stat(float baseValue, float min, float max);
  virtual ~Stat();
  Stat(const Stat&) = delete;
  Stat& operator=(const Stat&) = delete;

  float BaseValue() const { return baseValue_; }
  void SetBaseValue(float value);
  float Value() const { return value_; }
  float LastValue() const { return lastValueBeforeRecalc_; }
  float ConstraintMin() const { return minValue_; }
  float ConstraintMax() const { return maxValue_; }
  const std::vector<StatModifier*>& Modifiers() const { return modifiers_; }

  void SetConstraintMin(float min);
  void SetConstraintMax(float max);

  virtual StatModifier* GetModifier(int index) const;
  virtual void AddModifier(StatModifier& mod);
  virtual bool RemoveModifier(StatModifier& mod);
  virtual bool RemoveAllModifiersFromSource(const void* source);
  virtual int CountModifiersFromSource(const void* source) const;
  virtual int CompareModifierOrder(const StatModifier& a, const StatModifier& b) const;
  // The ordered rule: modifiers in list order, percent-add runs summed, rounded to 2 places.
  virtual float CalculateFinalValue(float baseValue) const;
  // The rule the stat uses: sums by kind, multiplied in a fixed order.
  virtual float CalculateFinalValuePOE(float baseValue) const;
  float CalculateTemporaryValue(float baseValue) const;
  bool HasModifier(const StatModifier& mod) const;
  void ClearModifiers();
  void RecalculateValue();

  void AddListener(Listener callback);
  void RemoveListener(const Listener& callback);
  void ClearAllListeners() { listeners_.clear(); }

  virtual std::string ToString() const;

 private:
  float baseValue_ = 0.0f;
  float value_ = 0.0f;
  float minValue_ = 0.0f;
  float maxValue_ = kDefaultMax;
  float lastValueBeforeRecalc_ = 0.0f;
  std::vector<StatModifier*> modifiers_;
  float lastReported_ = 0.0f;
  std::vector<Listener> listeners_;
};

}  // namespace Kel::Stats
