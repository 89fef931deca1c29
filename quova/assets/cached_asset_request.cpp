/*
 * Lets a later caller join a load that another request already runs. The constructor takes the
 * shared request's current asset and subscribes a handler that copies the reported result into a
 * heap-held inbox, which the handler co-owns and can still write after the view is gone. Result
 * and Status prefer the inbox and otherwise fall back to that first asset or to the shared
 * request. LoadAsync answers at once from the shared status, and suspends in Wait only while that
 * status is Loading.
 */
#include "quova/assets/cached_asset_request.hpp"

#include <stdexcept>
#include <utility>

namespace Quova::Games::AssetManagement {

CachedAssetRequest::CachedAssetRequest(std::string address, std::shared_ptr<IAssetRequest> cachedRequest)
    : address_(std::move(address)), cachedRequest_(std::move(cachedRequest)) {
  if (!cachedRequest_) throw std::invalid_argument("CachedAssetRequest: no shared request for '" + address_ + "'");
  result_ = cachedRequest_->Result();
  // CachedRequestReturningResultHandler: stays attached until the shared request is disposed.
  cachedRequest_->OnReturningResult().Add([inbox = inbox_](const LoadResult<>& result) {
    inbox->hasResult = true;
    inbox->loadedResult = result;
  });
}

Engine::Ref<Engine::Object> CachedAssetRequest::Result() const {
  if (disposed_) return {};
  return inbox_->hasResult ? inbox_->loadedResult.Asset() : result_;
}

LoadingStatus CachedAssetRequest::Status() const {
  return inbox_->hasResult ? inbox_->loadedResult.Status() : cachedRequest_->Status();
}

Engine::Task<LoadResult<>> CachedAssetRequest::LoadAsync(Engine::CancellationToken cancellationToken) {
  switch (cachedRequest_->Status()) {
    case LoadingStatus::Succeeded:
      return Engine::Task<LoadResult<>>::FromResult(LoadResult<>(result_, LoadingStatus::Succeeded, std::string()));
    case LoadingStatus::Loading:
      return Wait(cachedRequest_, inbox_, address_, std::move(cancellationToken));
    case LoadingStatus::Failed:
    case LoadingStatus::Cancel:
      // Ended before this view was made: it heard nothing, but must not read as a success.
      if (!inbox_->hasResult)
        return Engine::Task<LoadResult<>>::FromResult(
            LoadResult<>({}, cachedRequest_->Status(), "The shared load of '" + address_ + "' already ended."));
      return Engine::Task<LoadResult<>>::FromResult(inbox_->loadedResult);
    default:
      return Engine::Task<LoadResult<>>::FromResult(inbox_->loadedResult);
  }
}

// Static, with its arguments taken by value: the coroutine frame owns both pointers and the
// address, so a wait can outlive the view that began it.
Engine::Task<LoadResult<>> CachedAssetRequest::Wait(std::shared_ptr<IAssetRequest> shared, std::shared_ptr<Inbox> inbox,
                                                    std::string address, Engine::CancellationToken token) {
  co_await Engine::Async::WaitUntil(
      [&shared, &inbox] {
        return inbox->hasResult || shared->IsDisposed() || shared->Status() != LoadingStatus::Loading;
      },
      token);
  // The inbox is checked before the disposed flag, so a result reported just before a disposal
  // still reaches the caller with its own status and message.
  if (inbox->hasResult) co_return inbox->loadedResult;
  if (shared->Status() == LoadingStatus::Succeeded && !shared->IsDisposed())
    co_return LoadResult<>(shared->Result(), LoadingStatus::Succeeded, std::string());
  co_return LoadResult<>({}, LoadingStatus::Cancel,
                         "The shared load of '" + address + "' ended without a result (unloaded or disposed).");
}

void CachedAssetRequest::Dispose() {
  if (disposed_) return;
  // Set before the shared request is disposed, so a nested call made by a resumed caller returns
  // at the guard.
  disposed_ = true;
  cachedRequest_->Dispose();
  result_ = {};
  onReturningResult_.Clear();
}

}  // namespace Quova::Games::AssetManagement
