#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/object.hpp"

namespace Quova::Games::AssetManagement {

enum class LoadingStatus : int32_t { None = -1, Succeeded = 0, Failed = 1, Cancel = 2, Loading = 3 };

const char* ToString(LoadingStatus status);

// The outcome of one load. The default value reads as no asset, Succeeded, no message.
template <class TAsset = Engine::Object>
class LoadResult {
 public:
  LoadResult() = default;
  LoadResult(Engine::Ref<TAsset> asset, LoadingStatus loadingStatus, std::string errorMessage)
      : asset_(std::move(asset)), status_(loadingStatus), errorMessage_(std::move(errorMessage)) {}

  // Empty unless the load succeeded (and after the asset was unloaded).
  const Engine::Ref<TAsset>& Asset() const { return asset_; }
  LoadingStatus Status() const { return status_; }
  // Empty on success; the asset system's text on failure; the cancellation's text on cancel.
  const std::string& ErrorMessage() const { return errorMessage_; }

  template <class U>
  LoadResult<U> As() const {
    return LoadResult<U>(asset_.template As<U>(), status_, errorMessage_);
  }

 private:
  Engine::Ref<TAsset> asset_;
  LoadingStatus status_ = LoadingStatus::Succeeded;
  std::string errorMessage_;
};

// What a failed or cancelled load reports.
class LoadError {
 public:
  LoadError(std::string address, std::string message) : address_(std::move(address)), message_(std::move(message)) {}
  const std::string& Address() const { return address_; }
  const std::string& Message() const { return message_; }

 private:
  std::string address_;
  std::string message_;
};

}  // namespace Quova::Games::AssetManagement
