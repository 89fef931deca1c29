/*
 * Sorts stored exceptions into cancellations and failures, logs the failures nobody observed, and
 * completes callback-based void tasks on the main thread.
 */
#include "engine/tasks/task.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"

namespace Engine {
namespace Detail {

bool IsCancellation(const std::exception_ptr& error) {
  if (!error) return false;
  // The type behind an exception_ptr shows only on rethrow; catching by reference also matches
  // types derived from OperationCanceledException.
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (...) {
    return false;
  }
}

void ReportUnobserved(const std::exception_ptr& error) {
  if (!error || IsCancellation(error)) return;
  try {
    Log::Exception(std::string("Unobserved task exception: ") + Log::Describe(error));
  } catch (...) {
    // Logging must never take the process down from a destructor.
  }
}

bool OnMainThread() { return MainThreadQueue::IsMainThread(); }
void PostToMain(std::function<void()> action) { MainThreadQueue::Post(std::move(action)); }

}  // namespace Detail

Task<void> FromCallback(std::function<void(std::function<void()>)> start) {
  TaskCompletionSource<void> source;
  try {
    // The captured copy shares the task's state, so the callback still works after this function
    // has returned.
    start([source]() mutable {
      if (Detail::OnMainThread())
        source.TrySetResult();
      else
        Detail::PostToMain([source]() mutable { source.TrySetResult(); });
    });
  } catch (...) {
    // If start already completed the task before throwing, this returns false and the success
    // stands.
    source.TrySetException(std::current_exception());
  }
  return source.Task();
}

}  // namespace Engine
