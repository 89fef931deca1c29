#pragma once
#include <string>
#include <string_view>

#include "kel/currencies/resource_value.hpp"
#include "kel/event_system/event_types.hpp"

namespace Games::Framework {

// The framework's event table names the type, so it lives there and the game uses it as it is.
using CurrencyType = Kel::EventSystem::CurrencyType;

// "Coin", "Hint", or the number of a value outside the two.
std::string CurrencyTypeName(CurrencyType type);

// One balance: a capped, never negative amount with a name and a type.
class Currency : public Kel::Currencies::ResourceValue {
 public:
  Currency(std::string name, CurrencyType type, float maxValue)
      : ResourceValue(maxValue), name_(std::move(name)), type_(type) {}

  const std::string& Name() const { return name_; }
  CurrencyType Type() const { return type_; }

 private:
  std::string name_;
  CurrencyType type_;
};

}  // namespace Games::Framework
