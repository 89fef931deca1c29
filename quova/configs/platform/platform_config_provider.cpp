/*
 * Moves configuration values in a loop between a cache, a blueprint and the remote service.
 * SetDefaultValues comes first: it keeps the blueprint that a later successful Fetch overwrites
 * key by key and hands to the cache. Both methods give the service a callback holding a copy of
 * the completion source and a weak reference to alive_, so the returned task is settled there even
 * when the provider is gone.
 */
#include "quova/configs/platform/platform_config_provider.hpp"

#include <stdexcept>
#include <variant>

#include "engine/core/log.hpp"
#include "quova/configs/platform/platform_config_value.hpp"

namespace Quova::Configs::Platform {

using Engine::Log;
using Engine::TaskCompletionSource;
using Engine::Sdk::ConfigDefault;
using Engine::Sdk::FetchFailureReason;
using Engine::Sdk::FetchStatus;

PlatformConfigProvider::PlatformConfigProvider(std::shared_ptr<IConfigCache> cache,
                                               std::shared_ptr<Engine::Sdk::IRemoteConfig> service)
    : cache_(std::move(cache)), service_(std::move(service)) {
  // Later methods dereference both pointers without a check, so null is refused here.
  if (!cache_) throw std::invalid_argument("PlatformConfigProvider needs a cache");
  if (!service_) throw std::invalid_argument("PlatformConfigProvider needs a remote-configuration service");
}

PlatformConfigProvider::~PlatformConfigProvider() = default;

std::unique_ptr<IConfigValue> PlatformConfigProvider::GetValue(std::string_view id) const {
  return std::make_unique<PlatformConfigValue>(*service_, id);
}

Engine::Task<> PlatformConfigProvider::SetDefaultValues(std::shared_ptr<IConfigBlueprint> config) {
  if (!config) throw std::invalid_argument("PlatformConfigProvider::SetDefaultValues: null blueprint");
  // Loading must precede the export below, or the service would receive the blueprint's values
  // without the cached ones.
  cache_->Load(*config);
  defaultConfig_ = config;

  Engine::Sdk::RemoteConfigDefaults defaults;
  try {
    for (auto& [key, value] : config->Export())
      defaults.insert_or_assign(key, std::visit([](auto& v) { return ConfigDefault(std::move(v)); }, value));
  } catch (...) {
    // An export failure reaches the caller through the task, while a null blueprint throws
    // directly from the call.
    return Engine::Task<>::FromException(std::current_exception());
  }

  TaskCompletionSource<> done;
  std::weak_ptr<char> alive = alive_;
  service_->SetDefaultsAsync(std::move(defaults), [this, alive, done]() mutable {
    try {
      // The expiry test must come first, because the event is a member of the provider.
      if (!alive.expired()) onSetDefaultComplete_.Raise();
    } catch (...) {
      // An exception from an event handler goes to whoever awaits the task, not into the service's
      // callback code.
      done.TrySetException(std::current_exception());
      return;
    }
    done.TrySetResult();
  });
  return done.Task();
}

Engine::Task<> PlatformConfigProvider::Fetch() {
  TaskCompletionSource<> done;
  std::weak_ptr<char> alive = alive_;
  try {
    // The service's own result is not used: its fetch information says what happened.
    service_->FetchAndActivateAsync([this, alive, done](bool) mutable {
      try {
        if (!alive.expired()) HandleFetchStatus(service_->Info());
      } catch (...) {
        done.TrySetException(std::current_exception());
        return;
      }
      done.TrySetResult();
    });
  } catch (const std::out_of_range& error) {
    Log::Exception(error);
    return Engine::Task<>::CompletedTask();
  }
  return done.Task();
}

ConfigFetchError PlatformConfigProvider::ParseFetchError(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid:
      return ConfigFetchError::Invalid;
    case FetchFailureReason::Throttled:
      return ConfigFetchError::Throttle;
    case FetchFailureReason::Error:
      return ConfigFetchError::Error;
  }
  // Reached by a reason outside the three cases above.
  return ConfigFetchError::Unidentified;
}

void PlatformConfigProvider::HandleFetchStatus(const Engine::Sdk::ConfigInfo& info) {
  switch (info.lastFetchStatus) {
    case FetchStatus::Success:
      // Refreshing before raising lets handlers read the new values from DefaultConfig(). If the
      // refresh throws, the event is not raised and Fetch's task fails.
      UpdateDefaultConfigs();
      onFetchSuccess_.Raise();
      return;
    case FetchStatus::Failure:
      onFetchError_.Raise(ParseFetchError(info.lastFetchFailureReason));
      return;
    default:
      return;
  }
}

void PlatformConfigProvider::UpdateDefaultConfigs() {
  if (!defaultConfig_) {
    // A fetch that ends before any defaults were set has no blueprint to write back; its values
    // are still served by GetValue.
    Log::Warning("[PlatformConfigProvider] UpdateDefaultConfigs : no default config set, nothing to refresh");
    return;
  }
  IConfigBlueprint& config = *defaultConfig_;
  // The keys are held in a local list, so setting values cannot disturb the loop.
  const std::vector<std::string> ints = config.IntKeys();
  // Int() keeps the low 32 bits: a remote 4294967297 is stored as 1.
  for (const auto& key : ints) config.SetInt(key, GetValue(key)->Int());
  const std::vector<std::string> floats = config.FloatKeys();
  for (const auto& key : floats) config.SetFloat(key, GetValue(key)->Float());
  const std::vector<std::string> strings = config.StringKeys();
  for (const auto& key : strings) config.SetString(key, GetValue(key)->String());
  const std::vector<std::string> bools = config.BoolKeys();
  for (const auto& key : bools) config.SetBool(key, GetValue(key)->Boolean());
  // Caching comes last, so an exception in any loop leaves the blueprint partly updated but skips
  // this call.
  cache_->Cache(config);
}

}  // namespace Quova::Configs::Platform
