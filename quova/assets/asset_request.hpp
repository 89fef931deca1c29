#pragma once
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/event.hpp"
#include "engine/tasks/async.hpp"
#include "quova/assets/load_result.hpp"

namespace Quova::Games::AssetManagement {

// One load of an address as one asset type. The asset type is a run-time key (std::type_index),
// so loaders and caches stay plain interfaces; typed access is at the loader's templates.
class IAssetRequest {
 public:
  virtual ~IAssetRequest() = default;

  virtual const std::string& Address() const = 0;
  virtual std::type_index AssetType() const = 0;
  virtual Engine::Ref<Engine::Object> Result() const = 0;
  virtual LoadingStatus Status() const = 0;
  // Raised with the result when the load ends (for a view: never).
  virtual Engine::Event<const LoadResult<>&>& OnReturningResult() = 0;
  virtual Engine::Task<LoadResult<>> LoadAsync(Engine::CancellationToken cancellationToken) = 0;
  // Releases what the request holds. Idempotent.
  virtual void Dispose() = 0;
  virtual bool IsDisposed() const = 0;

 protected:
  IAssetRequest() = default;
  IAssetRequest(const IAssetRequest&) = default;
  IAssetRequest& operator=(const IAssetRequest&) = default;
};

class IAssetRequestFactory {
 public:
  virtual ~IAssetRequestFactory() = default;
  // A new, not yet started request for (assetType, address); null when none can be made.
  virtual std::shared_ptr<IAssetRequest> CreateRequest(std::type_index assetType, const std::string& address) = 0;

 protected:
  IAssetRequestFactory() = default;
  IAssetRequestFactory(const IAssetRequestFactory&) = default;
  IAssetRequestFactory& operator=(const IAssetRequestFactory&) = default;
};

}  // namespace Quova::Games::AssetManagement
