#include "quova/assets/addressable_asset_request.hpp"

#include <exception>
#include <stdexcept>
#include <utility>

namespace Quova::Games::AssetManagement {

const char* ToString(LoadingStatus status) {
  switch (status) {
    case LoadingStatus::None:
      return "None";
    case LoadingStatus::Succeeded:
      return "Succeeded";
    case LoadingStatus::Failed:
      return "Failed";
    case LoadingStatus::Cancel:
      return "Cancel";
    case LoadingStatus::Loading:
      return "Loading";
  }
  return "None";
}

AddressableAssetRequest::AddressableAssetRequest(std::type_index assetType, std::string address)
    : assetType_(assetType), address_(std::move(address)) {}

Engine::Task<LoadResult<>> AddressableAssetRequest::LoadAsync(Engine::CancellationToken cancellationToken) {
  if (started_)
    throw std::logic_error("AddressableAssetRequest::LoadAsync: '" + address_ + "' is already loading or loaded");
  if (disposed_) throw std::logic_error("AddressableAssetRequest::LoadAsync: '" + address_ + "' was disposed");
  started_ = true;
  // The running load holds the request, whoever else lets go of it.
  const auto self = weak_from_this().lock();

  status_ = LoadingStatus::Loading;
  LoadResult<> result;
  std::exception_ptr failure;
  try {
    Engine::TaskCompletionSource<Outcome> done;
    outcome_ = done;
    loadingHandle_ = Engine::Assets::LoadAsync(assetType_, address_);
    // The callback copies what it needs: the handle may be reset by a release inside it.
    loadingHandle_.Completed([done](Engine::AsyncOperation& op) mutable {
      Outcome outcome;
      outcome.succeeded = op.Status() == Engine::AsyncStatus::Succeeded && op.ResultObject() != nullptr;
      outcome.asset = op.ResultObject();
      outcome.error = outcome.succeeded ? std::string() : op.Error();
      done.TrySetResult(std::move(outcome));
    });
    if (!done.IsCompleted() && self) ReportProgress(self).Forget();

    Outcome outcome = co_await done.Task().AttachExternalCancellation(cancellationToken);
    if (outcome.succeeded) {
      status_ = LoadingStatus::Succeeded;
      result_ = Engine::Ref<Engine::Object>(outcome.asset);
      progress_ = 1.0f;
      result = LoadResult<>(result_, LoadingStatus::Succeeded, std::string());
    } else if (outcome.canceled) {
      status_ = LoadingStatus::Cancel;
      result = LoadResult<>(result_, LoadingStatus::Cancel, outcome.error);
    } else {
      status_ = LoadingStatus::Failed;
      result = LoadResult<>(result_, LoadingStatus::Failed, outcome.error);
    }
  } catch (const Engine::OperationCanceledException& e) {
    status_ = LoadingStatus::Cancel;
    result = LoadResult<>(result_, LoadingStatus::Cancel, e.what());
  } catch (const std::exception& e) {
    // Reported as a failure too, so views waiting on this load do not wait for ever.
    failure = std::current_exception();
    status_ = LoadingStatus::Failed;
    result = LoadResult<>(result_, LoadingStatus::Failed, e.what());
  }
  onReturningResult_.Raise(result);
  if (failure) std::rethrow_exception(failure);
  co_return result;
}

Engine::Task<> AddressableAssetRequest::ReportProgress(std::weak_ptr<AddressableAssetRequest> self) {
  // The poll takes the frame's own `self` by reference (the frame outlives the wait). A lambda
  // written inside a co_await operand must not capture anything with a destructor: g++ 12
  // destroys such captures twice, and a copied weak_ptr would drop the request's weak count once
  // too often, freeing its control block under the last weak reference.
  co_await Engine::Async::WaitUntil([&self] {
    auto request = self.lock();
    if (!request || !request->outcome_ || request->outcome_->IsCompleted()) return true;
    request->Report(request->loadingHandle_.Progress());
    return false;
  });
}

void AddressableAssetRequest::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // A load still under way ends here for its caller and every view, before the views detach.
  if (outcome_ && !outcome_->IsCompleted()) {
    Outcome unloaded;
    unloaded.canceled = true;
    unloaded.error = "The load of '" + address_ + "' was unloaded before it finished.";
    outcome_->TrySetResult(std::move(unloaded));
  }
  if (loadingHandle_.IsValid()) Engine::Assets::Release(loadingHandle_);
  result_ = {};
  onReturningResult_.Clear();
}

}  // namespace Quova::Games::AssetManagement
