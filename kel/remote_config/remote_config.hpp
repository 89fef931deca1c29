#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/tasks/async.hpp"
#include "kel/services/i_service.hpp"

namespace Kel::RemoteConfig {

// One configuration value; typed reads that cannot take the stored text throw
// Engine::FormatException.
class IRemoteConfigValue {
 public:
  virtual ~IRemoteConfigValue() = default;
  virtual float Float() const = 0;
  virtual double Double() const = 0;
  virtual std::int32_t Int() const = 0;
  virtual std::int64_t Long() const = 0;
  virtual std::string String() const = 0;
  virtual bool Boolean() const = 0;
};

// Where the values come from.
class IConfig {
 public:
  virtual ~IConfig() = default;
  virtual std::unique_ptr<IRemoteConfigValue> GetValue(std::string_view paramKey) const = 0;
  virtual Engine::Task<> Fetch() = 0;
};

class IRemoteConfig {
 public:
  virtual ~IRemoteConfig() = default;
  virtual std::unique_ptr<IRemoteConfigValue> GetValue(std::string_view param) const = 0;
  virtual Engine::Task<> Fetch() = 0;
};

// The registrable front of a configuration repository.
class SimpleRemoteConfig final : public IRemoteConfig, public Kel::Services::IService {
 public:
  explicit SimpleRemoteConfig(std::shared_ptr<IConfig> repository);
  std::unique_ptr<IRemoteConfigValue> GetValue(std::string_view paramKey) const override {
    return repository_->GetValue(paramKey);
  }
  // Ends as the repository's fetch ends, with the same failure.
  Engine::Task<> Fetch() override { return repository_->Fetch(); }

 private:
  std::shared_ptr<IConfig> repository_;
};

}  // namespace Kel::RemoteConfig
