#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.hpp"
#include "engine/tasks/async.hpp"
#include "quova/configs/config_blueprint.hpp"

namespace Quova::Configs {

// One configuration value, read under the type the caller wants.
class IConfigValue {
 public:
  virtual ~IConfigValue() = default;
  virtual float Float() const = 0;
  virtual std::int32_t Int() const = 0;
  virtual std::string String() const = 0;
  virtual bool Boolean() const = 0;
};

enum class ConfigFetchError : std::int32_t { Unidentified = -1, Error = 0, Throttle = 1, Invalid = 2 };

const char* ToString(ConfigFetchError error);

// The typed front of the remote configuration.
class IConfigProvider {
 public:
  virtual ~IConfigProvider() = default;
  // Raised after a successful fetch has been applied.
  virtual Engine::Event<>& OnFetchSuccess() = 0;
  virtual std::unique_ptr<IConfigValue> GetValue(std::string_view id) const = 0;
  // The provider keeps the blueprint and refreshes it after each successful fetch.
  virtual Engine::Task<> SetDefaultValues(std::shared_ptr<IConfigBlueprint> config) = 0;
  virtual Engine::Task<> Fetch() = 0;
};

}  // namespace Quova::Configs
