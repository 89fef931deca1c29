/*
 * Turns the end of a tween into an awaitable task: the end listener and the token share one
 * completion source, and whichever comes first settles it.
 */
#include "engine/tween/tween_task.hpp"

namespace Engine {

Task<> AwaitTween(Tween tween, CancellationToken token) {
  token.ThrowIfCancellationRequested();
  if (!tween.IsActive()) co_return;
  TaskCompletionSource<> ended;
  auto listener = tween.AddEndListener([ended](bool) mutable { ended.TrySetResult(); });
  auto registration = token.Register([ended]() mutable { ended.TrySetCanceled(); });
  try {
    co_await ended.Task();
  } catch (const OperationCanceledException&) {
    tween.RemoveEndListener(listener);
    throw;
  }
}

}  // namespace Engine
