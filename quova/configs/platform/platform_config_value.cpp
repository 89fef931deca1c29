#include "quova/configs/platform/platform_config_value.hpp"

#include <cstdint>
#include <limits>

namespace Quova::Configs::Platform {

PlatformConfigValue::PlatformConfigValue(const Engine::Sdk::IRemoteConfig& service, std::string_view id)
    : value_(service.GetValue(id)) {}

float PlatformConfigValue::Float() const {
  const double value = value_.AsDouble();
  // A double beyond float's range has no defined cast in C++; IEEE narrowing (round to nearest)
  // gives infinity from half a float step above the largest float.
  constexpr double kOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
  if (value >= kOverflow) return std::numeric_limits<float>::infinity();
  if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

std::int32_t PlatformConfigValue::Int() const {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value_.AsLong())));
}

}  // namespace Quova::Configs::Platform
