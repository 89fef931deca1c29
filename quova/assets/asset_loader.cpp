#include "quova/assets/asset_loader.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/core/log.hpp"
#include "quova/assets/cached_asset_request.hpp"

namespace Quova::Games::AssetManagement {

AssetLoader::AssetLoader(std::shared_ptr<IAssetRequestFactory> requestFactory) : state_(std::make_shared<State>()) {
  if (!requestFactory) throw std::invalid_argument("AssetLoader: null request factory");
  state_->requestFactory = std::move(requestFactory);
}

AssetLoader::~AssetLoader() { Dispose(); }

Engine::Task<Engine::Ref<Engine::Object>> AssetLoader::LoadAsync(std::type_index assetType, std::string address,
                                                                 Engine::CancellationToken cancellationToken) {
  return Load(state_, assetType, std::move(address), std::move(cancellationToken));
}

Engine::Task<Engine::Ref<Engine::Object>> AssetLoader::Load(std::shared_ptr<State> state, std::type_index assetType,
                                                            std::string address, Engine::CancellationToken token) {
  std::shared_ptr<IAssetRequest> shared = state->requestCache.Get(assetType, address);
  std::shared_ptr<IAssetRequest> request;
  if (shared) {
    request = std::make_shared<CachedAssetRequest>(address, shared);
  } else {
    shared = state->requestFactory->CreateRequest(assetType, address);
    if (!shared) {
      Engine::Log::Error("[AssetLoader] LoadAsync : no request could be made for '" + Engine::Log::Escape(address) +
                         "'");
      co_return Engine::Ref<Engine::Object>();
    }
    state->requestCache.Cache(assetType, shared);
    request = shared;
  }

  LoadResult<> result;
  std::exception_ptr failure;
  try {
    result = co_await request->LoadAsync(token);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The starting caller's request failed outright: it can never report, so it must not stay
    // cached in Loading. A later caller's cancelled wait leaves the shared load alone.
    if (request == shared) Drop(*state, assetType, address, shared);
    std::rethrow_exception(failure);
  }

  if (result.Status() == LoadingStatus::Failed || result.Status() == LoadingStatus::Cancel) {
    // Dropped before reporting, so a listener that retries gets a fresh request.
    Drop(*state, assetType, address, shared);
    if (result.Status() == LoadingStatus::Failed)
      Engine::Log::Warning("[AssetLoader] LoadAsync : '" + Engine::Log::Escape(address) +
                           "' failed: " + result.ErrorMessage());
    try {
      state->onLoadFailed.Raise(LoadError(address, result.ErrorMessage()));
    } catch (const std::exception& e) {
      Engine::Log::Error(std::string("[AssetLoader] OnLoadFailed : a listener failed: ") + e.what());
    }
    co_return Engine::Ref<Engine::Object>();
  }
  co_return result.Asset();
}

void AssetLoader::Drop(State& state, std::type_index assetType, const std::string& address,
                       const std::shared_ptr<IAssetRequest>& shared) {
  // Only the request this load used: a newer request under the same address is not ours.
  if (state.requestCache.Get(assetType, address) != shared) return;
  state.requestCache.Remove(assetType, address);
  shared->Dispose();  // releases the handle, also of a cancelled load that goes on in the engine
}

void AssetLoader::Unload(std::type_index assetType, const std::string& address) {
  auto request = state_->requestCache.Get(assetType, address);
  if (!request) return;
  // Removed first: disposing a running load resumes its callers inside this call.
  state_->requestCache.Remove(assetType, address);
  request->Dispose();
}

void AssetLoader::Dispose() { state_->requestCache.Dispose(); }

}  // namespace Quova::Games::AssetManagement
