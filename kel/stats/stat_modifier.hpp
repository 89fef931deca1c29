#pragma once
#include <string>
#include <string_view>

namespace Kel::Stats {

class Stat;

enum class StatModType { Flat = 0, PercentAdd = 1, PercentMul = 2 };

struct StatModTypeHelper {
  // Display format of a modifier's value. Throws std::out_of_range naming "modType" for a number
  // outside the enum.
  static std::string FormatString(StatModType modType);
};

// One change to a stat. `Source` identifies who added it (any object, compared by identity).
class StatModifier {
 public:
  StatModifier(float value, StatModType type, int order);
  StatModifier(float value, StatModType type, int order, const void* source);
  // Order defaults to the type's number, so flat modifiers apply first and multiplying ones last.
  StatModifier(float value, StatModType type, const void* source);

  float Value() const { return value_; }
  void SetValue(float value);
  StatModType Type() const { return type_; }
  int Order() const { return order_; }
  const void* Source() const { return source_; }
  Stat* GetStat() const { return stat_; }
  void SetStat(Stat* stat) { stat_ = stat; }
  StatModifier Clone() const;

  static StatModType StringToType(std::string_view modType);
  std::string ToString() const;

 private:
  float value_;
  StatModType type_;
  int order_;
  const void* source_ = nullptr;
  Stat* stat_ = nullptr;
};

}  // namespace Kel::Stats
