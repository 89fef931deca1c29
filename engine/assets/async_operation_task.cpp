/*
 * Joins an operation's completion callback and a token's cancellation in one task source, so
 * whichever comes first ends the wait. The operation's status is read only after that, or at once
 * when it is already done.
 */
#include "engine/assets/async_operation_task.hpp"

namespace Engine {

Task<> AwaitOperation(AsyncOperationHandle handle, CancellationToken token) {
  token.ThrowIfCancellationRequested();
  if (!handle.IsDone()) {
    TaskCompletionSource<> done;
    auto id = handle.Completed([done](AsyncOperation&) mutable { done.TrySetResult(); });
    auto registration = token.Register([done]() mutable { done.TrySetCanceled(); });
    try {
      co_await done.Task();
    } catch (const OperationCanceledException&) {
      if (auto* op = handle.Operation()) op->RemoveCompleted(id);
      throw;
    }
  }
  if (handle.Status() != AsyncStatus::Succeeded) throw AsyncOperationFailedException(handle.Error());
}

}  // namespace Engine
