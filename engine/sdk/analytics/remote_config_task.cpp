/*
 * Turns the callback operations of IRemoteConfig into tasks by giving each call a completion
 * source that its callback resolves. The callback holds its own copy of the source, because the
 * local one is gone by the time it runs. RemoteConfigBase drops callbacks once destroyed, so the
 * config has to outlive the task.
 */
#include "engine/sdk/analytics/remote_config_task.hpp"

namespace Engine::Sdk {

Task<> SetDefaultsTask(IRemoteConfig& config, RemoteConfigDefaults defaults) {
  TaskCompletionSource<> done;
  config.SetDefaultsAsync(std::move(defaults), [done]() mutable { done.TrySetResult(); });
  return done.Task();
}

Task<bool> FetchTask(IRemoteConfig& config, std::chrono::seconds cacheExpiration) {
  TaskCompletionSource<bool> done;
  config.FetchAsync(cacheExpiration, [done](bool fetched) mutable { done.TrySetResult(fetched); });
  return done.Task();
}

Task<bool> ActivateTask(IRemoteConfig& config) {
  TaskCompletionSource<bool> done;
  config.ActivateAsync([done](bool activated) mutable { done.TrySetResult(activated); });
  return done.Task();
}

Task<bool> FetchAndActivateTask(IRemoteConfig& config) {
  TaskCompletionSource<bool> done;
  config.FetchAndActivateAsync([done](bool activated) mutable { done.TrySetResult(activated); });
  return done.Task();
}

}  // namespace Engine::Sdk
