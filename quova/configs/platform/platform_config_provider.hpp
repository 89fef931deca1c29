#pragma once
#include <memory>
#include <string_view>

#include "engine/core/event.hpp"
#include "engine/sdk/analytics/remote_config.hpp"
#include "quova/configs/config_cache.hpp"
#include "quova/configs/config_provider.hpp"

namespace Quova::Configs::Platform {

// The configuration provider over the analytics platform's remote-configuration service.
// SetDefaultValues loads the cached values into the blueprint and installs it as the service's
// defaults; Fetch fetches and activates, then writes the remote values back into the blueprint and
// the cache, so the next start begins from the last fetched values. Every continuation runs on
// the main thread (the service's callbacks do). Destroying the provider while an operation runs
// is safe: the operation's task still completes, without touching the provider.
class PlatformConfigProvider : public IConfigProvider {
 public:
  PlatformConfigProvider(std::shared_ptr<IConfigCache> cache, std::shared_ptr<Engine::Sdk::IRemoteConfig> service);
  ~PlatformConfigProvider() override;
  PlatformConfigProvider(const PlatformConfigProvider&) = delete;
  PlatformConfigProvider& operator=(const PlatformConfigProvider&) = delete;

  Engine::Event<>& OnFetchSuccess() override { return onFetchSuccess_; }
  Engine::Event<ConfigFetchError>& OnFetchError() { return onFetchError_; }
  Engine::Event<>& OnSetDefaultComplete() { return onSetDefaultComplete_; }

  // Read from the service at once: the activated remote value, else the installed default, else
  // the service's value for an unknown key.
  std::unique_ptr<IConfigValue> GetValue(std::string_view id) const override;

  // Completes after the service has taken the defaults (in any outcome) and OnSetDefaultComplete
  // was raised. A blueprint whose export fails (a key under two types) fails the task, after the
  // cached values were already loaded into it.
  Engine::Task<> SetDefaultValues(std::shared_ptr<IConfigBlueprint> config) override;

  // Completes after the fetch's status was handled; a failed fetch does not fail the task. An
  // out-of-range error while starting the fetch is logged and gives a completed task; any other
  // error while starting it is thrown to the caller.
  Engine::Task<> Fetch() override;

  // The blueprint of the last SetDefaultValues; null before.
  const std::shared_ptr<IConfigBlueprint>& DefaultConfig() const { return defaultConfig_; }

  // Failure reasons invalid, throttled, error map to Invalid, Throttle, Error; others to Unidentified.
  static ConfigFetchError ParseFetchError(Engine::Sdk::FetchFailureReason reason);

 protected:
  // Success: refresh the blueprint and cache, then raise OnFetchSuccess. Failure: raise
  // OnFetchError. Pending (or no fetch yet): nothing.
  virtual void HandleFetchStatus(const Engine::Sdk::ConfigInfo& info);

  Engine::Sdk::IRemoteConfig& Service() const { return *service_; }

 private:
  void UpdateDefaultConfigs();

  std::shared_ptr<IConfigCache> cache_;
  std::shared_ptr<Engine::Sdk::IRemoteConfig> service_;
  std::shared_ptr<IConfigBlueprint> defaultConfig_;
  Engine::Event<> onFetchSuccess_;
  Engine::Event<ConfigFetchError> onFetchError_;
  Engine::Event<> onSetDefaultComplete_;
  // Callbacks that outlive the provider see this expire and leave the provider alone.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace Quova::Configs::Platform
