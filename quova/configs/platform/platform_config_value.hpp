#pragma once
#include <string_view>

#include "engine/sdk/analytics/remote_config.hpp"
#include "quova/configs/config_provider.hpp"

namespace Quova::Configs::Platform {

// The service's value of one key, taken when constructed and converted on each read.
class PlatformConfigValue final : public IConfigValue {
 public:
  PlatformConfigValue(const Engine::Sdk::IRemoteConfig& service, std::string_view id);
  explicit PlatformConfigValue(Engine::Sdk::ConfigValue value) : value_(std::move(value)) {}

  // The service's double reading as a 32-bit float (out of range gives +/- infinity).
  float Float() const override;
  // The service's 64-bit reading cut to its low 32 bits, as the platform's unchecked cast does.
  std::int32_t Int() const override;
  std::string String() const override { return value_.AsString(); }
  bool Boolean() const override { return value_.AsBool(); }

 private:
  Engine::Sdk::ConfigValue value_;
};

}  // namespace Quova::Configs::Platform
