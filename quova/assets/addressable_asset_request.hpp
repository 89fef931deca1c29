#pragma once
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/assets/assets.hpp"
#include "engine/core/event.hpp"
#include "engine/tasks/async.hpp"
#include "quova/assets/asset_request.hpp"

namespace Quova::Games::AssetManagement {

// A load through the engine's addressable assets. Cancelling the token ends only the wait: the
// engine load goes on and its handle stays held until Dispose releases it. Disposing while the
// load runs ends it for everyone waiting, with a Cancel result. Create through make_shared (the
// running load keeps the request alive).
class AddressableAssetRequest final : public IAssetRequest,
                                      public std::enable_shared_from_this<AddressableAssetRequest> {
 public:
  AddressableAssetRequest(std::type_index assetType, std::string address);
  template <class TAsset>
  static std::shared_ptr<AddressableAssetRequest> For(std::string address) {
    return std::make_shared<AddressableAssetRequest>(typeid(TAsset), std::move(address));
  }

  const std::string& Address() const override { return address_; }
  std::type_index AssetType() const override { return assetType_; }
  Engine::Ref<Engine::Object> Result() const override { return result_; }
  LoadingStatus Status() const override { return status_; }
  Engine::Event<const LoadResult<>&>& OnReturningResult() override { return onReturningResult_; }
  // Starts the load; a request loads once (a second call is misuse: std::logic_error).
  Engine::Task<LoadResult<>> LoadAsync(Engine::CancellationToken cancellationToken) override;
  void Dispose() override;
  bool IsDisposed() const override { return disposed_; }

  // Progress sink: the running load reports the engine's progress once per frame.
  void Report(float value) { progress_ = value; }
  float Progress() const { return progress_; }

 private:
  struct Outcome {
    bool succeeded = false;
    bool canceled = false;
    std::shared_ptr<Engine::Object> asset;
    std::string error;
  };
  Engine::Task<> ReportProgress(std::weak_ptr<AddressableAssetRequest> self);

  std::type_index assetType_;
  std::string address_;
  Engine::Ref<Engine::Object> result_;
  float progress_ = 0.0f;
  LoadingStatus status_ = LoadingStatus::None;
  Engine::Event<const LoadResult<>&> onReturningResult_;
  Engine::AsyncOperationHandle loadingHandle_;
  std::optional<Engine::TaskCompletionSource<Outcome>> outcome_;
  bool started_ = false;
  bool disposed_ = false;
};

class AddressableRequestFactory final : public IAssetRequestFactory {
 public:
  std::shared_ptr<IAssetRequest> CreateRequest(std::type_index assetType, const std::string& address) override {
    return std::make_shared<AddressableAssetRequest>(assetType, address);
  }
};

}  // namespace Quova::Games::AssetManagement
