#pragma once
#include "engine/assets/async_operation.hpp"
#include "engine/tasks/async.hpp"

namespace Engine {

// Thrown by an awaited engine operation that failed (an asset or scene load); the text is the
// operation's own error.
class AsyncOperationFailedException : public std::runtime_error {
 public:
  explicit AsyncOperationFailedException(const std::string& message) : std::runtime_error(message) {}
};

// Waits for an engine operation to end, on the frame loop. A failed operation fails the task with
// AsyncOperationFailedException; cancelling the token ends the wait with OperationCanceledException
// and leaves the operation running (its owner still releases it).
Task<> AwaitOperation(AsyncOperationHandle handle, CancellationToken token = {});

// The same for an asset load, giving the asset.
template <class T>
Task<std::shared_ptr<T>> AwaitAsset(AssetHandle<T> handle, CancellationToken token = {}) {
  co_await AwaitOperation(handle, std::move(token));
  co_return handle.Asset();
}

}  // namespace Engine
