/*
 * Ends an operation once, with a result or an error, and passes it to the waiting callbacks; one
 * added after the end runs at once.
 */
#include "engine/assets/async_operation.hpp"

#include "engine/core/log.hpp"

namespace Engine {

AsyncOperation::CallbackId AsyncOperation::OnCompleted(Callback callback) {
  if (!callback) return 0;
  if (IsDone()) {
    callback(*this);
    return 0;
  }
  CallbackId id = nextId_++;
  callbacks_.emplace_back(id, std::move(callback));
  return id;
}

void AsyncOperation::RemoveCompleted(CallbackId id) {
  std::erase_if(callbacks_, [id](const auto& c) { return c.first == id; });
}

void AsyncOperation::Succeed(std::shared_ptr<Object> result) {
  // The first outcome stands: after Unload fails a pending load, a later Succeed changes nothing.
  if (IsDone()) return;
  result_ = std::move(result);
  status_ = AsyncStatus::Succeeded;
  progress_ = 1.0f;
  Finish();
}

void AsyncOperation::Fail(std::string error) {
  if (IsDone()) return;
  error_ = std::move(error);
  status_ = AsyncStatus::Failed;
  progress_ = 1.0f;
  Finish();
}

void AsyncOperation::Finish() {
  // Moved out first, so callbacks can be removed during the loop without disturbing it. The status
  // is already set, so OnCompleted called from here runs immediately.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& [id, callback] : callbacks) {
    try {
      callback(*this);
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

AsyncOperation::CallbackId AsyncOperationHandle::Completed(AsyncOperation::Callback callback) const {
  if (!op_) {
    AsyncOperation failed;
    failed.Fail("invalid operation handle");
    if (callback) callback(failed);
    return 0;
  }
  return op_->OnCompleted(std::move(callback));
}

}  // namespace Engine
