#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/tasks/async.hpp"
#include "quova/assets/asset_request.hpp"
#include "quova/assets/load_result.hpp"
#include "quova/assets/request_cache.hpp"

namespace Quova::Games::AssetManagement {

namespace Detail {
template <class TAsset>
Engine::Task<Engine::Ref<TAsset>> CastAsset(Engine::Task<Engine::Ref<Engine::Object>> load) {
  Engine::Ref<Engine::Object> asset = co_await load;
  co_return asset.template As<TAsset>();
}
}  // namespace Detail

// Loads assets by address. The templates are the calls to use; the type-erased virtuals are
// what implementations provide.
class IAssetLoader {
 public:
  virtual ~IAssetLoader() = default;

  template <class TAsset>
  Engine::Task<Engine::Ref<TAsset>> LoadAsync(std::string address, Engine::CancellationToken cancellationToken = {}) {
    return Detail::CastAsset<TAsset>(LoadAsync(typeid(TAsset), std::move(address), std::move(cancellationToken)));
  }
  template <class TAsset>
  void Unload(const std::string& address) {
    Unload(typeid(TAsset), address);
  }

  virtual Engine::Task<Engine::Ref<Engine::Object>> LoadAsync(std::type_index assetType, std::string address,
                                                              Engine::CancellationToken cancellationToken) = 0;
  virtual void Unload(std::type_index assetType, const std::string& address) = 0;
  virtual void Dispose() = 0;

 protected:
  IAssetLoader() = default;
  IAssetLoader(const IAssetLoader&) = default;
  IAssetLoader& operator=(const IAssetLoader&) = default;
};

// Shares loads per (asset type, address): while an address is cached, further loads wait on
// the one request instead of asking the asset system again. A load that fails or is cancelled
// gives no asset, raises OnLoadFailed and drops (and releases) its request, so the next load
// tries afresh. Unload ends the sharing for every user of the address: there is no reference
// count at this level. Cancelling the token of the caller that started a load cancels it for
// everyone waiting on it; a later caller's token ends only that caller's wait (its task is
// cancelled). Destroying the loader disposes it. Main thread only.
class AssetLoader final : public IAssetLoader {
 public:
  explicit AssetLoader(std::shared_ptr<IAssetRequestFactory> requestFactory);
  ~AssetLoader() override;
  AssetLoader(const AssetLoader&) = delete;
  AssetLoader& operator=(const AssetLoader&) = delete;

  using IAssetLoader::LoadAsync;
  using IAssetLoader::Unload;

  // The asset, or an empty Ref when the load failed or was cancelled by the shared request's
  // own token. Fails with OperationCanceledException when a later caller's token is cancelled.
  Engine::Task<Engine::Ref<Engine::Object>> LoadAsync(std::type_index assetType, std::string address,
                                                      Engine::CancellationToken cancellationToken) override;
  // Disposes (releases) and drops the cached request; nothing when none is cached.
  void Unload(std::type_index assetType, const std::string& address) override;
  // Releases every cached request.
  void Dispose() override;

  // Raised for every load that ends Failed or Cancel, with the address and the error text.
  Engine::Event<const LoadError&>& OnLoadFailed() { return state_->onLoadFailed; }
  const RequestCache& Requests() const { return state_->requestCache; }

 private:
  // Shared with running loads, so a load that finishes after the loader is gone touches nothing freed.
  struct State {
    std::shared_ptr<IAssetRequestFactory> requestFactory;
    RequestCache requestCache;
    Engine::Event<const LoadError&> onLoadFailed;
  };
  static Engine::Task<Engine::Ref<Engine::Object>> Load(std::shared_ptr<State> state, std::type_index assetType,
                                                        std::string address, Engine::CancellationToken token);
  static void Drop(State& state, std::type_index assetType, const std::string& address,
                   const std::shared_ptr<IAssetRequest>& shared);

  std::shared_ptr<State> state_;
};

}  // namespace Quova::Games::AssetManagement
