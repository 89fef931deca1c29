#pragma once
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/event.hpp"
#include "engine/tasks/async.hpp"
#include "quova/assets/asset_request.hpp"

namespace Quova::Games::AssetManagement {

// A further caller's view of a request that is already cached for its address: it never loads
// by itself, it waits for the shared request's result. Its Status is the reported result's
// status once there is one, else the shared request's; its Result is the shared request's asset
// as it was when the view was made, then the reported asset.
class CachedAssetRequest final : public IAssetRequest {
 public:
  CachedAssetRequest(std::string address, std::shared_ptr<IAssetRequest> cachedRequest);

  const std::string& Address() const override { return address_; }
  std::type_index AssetType() const override { return cachedRequest_->AssetType(); }
  Engine::Ref<Engine::Object> Result() const override;
  LoadingStatus Status() const override;
  Engine::Event<const LoadResult<>&>& OnReturningResult() override { return onReturningResult_; }
  // Succeeded: the asset at once. Loading: waits (polled at each frame's update step, with the
  // caller's token) for the shared result; if the shared request is disposed without one, the
  // view ends with a Cancel result instead of waiting for ever. Otherwise the reported result.
  Engine::Task<LoadResult<>> LoadAsync(Engine::CancellationToken cancellationToken) override;
  // Disposes the shared request (ending the sharing for everybody).
  void Dispose() override;
  bool IsDisposed() const override { return disposed_; }

  const std::shared_ptr<IAssetRequest>& Shared() const { return cachedRequest_; }

 private:
  // What the shared request reported. Held by the shared request's handler, not the view itself.
  struct Inbox {
    bool hasResult = false;
    LoadResult<> loadedResult;
  };
  static Engine::Task<LoadResult<>> Wait(std::shared_ptr<IAssetRequest> shared, std::shared_ptr<Inbox> inbox,
                                         std::string address, Engine::CancellationToken token);

  std::string address_;
  Engine::Ref<Engine::Object> result_;
  Engine::Event<const LoadResult<>&> onReturningResult_;
  std::shared_ptr<IAssetRequest> cachedRequest_;
  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  bool disposed_ = false;
};

}  // namespace Quova::Games::AssetManagement
