#pragma once
#include "engine/sdk/analytics/remote_config.hpp"
#include "engine/tasks/async.hpp"

namespace Engine::Sdk {

// Awaitable forms of the remote-configuration calls; each completes on the main thread.
Task<> SetDefaultsTask(IRemoteConfig& config, RemoteConfigDefaults defaults);
Task<bool> FetchTask(IRemoteConfig& config, std::chrono::seconds cacheExpiration);
Task<bool> ActivateTask(IRemoteConfig& config);
Task<bool> FetchAndActivateTask(IRemoteConfig& config);

}  // namespace Engine::Sdk
