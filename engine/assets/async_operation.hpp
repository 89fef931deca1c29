#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace Engine {

enum class AsyncStatus { None, Succeeded, Failed };

// Shared state of an asynchronous engine operation (an asset load, a scene load). Completion is
// set and its callbacks run on the main thread, inside the frame stage that finishes the work.
class AsyncOperation {
 public:
  using CallbackId = uint64_t;
  using Callback = std::function<void(AsyncOperation&)>;

  virtual ~AsyncOperation() = default;

  bool IsDone() const { return status_ != AsyncStatus::None; }
  float Progress() const { return IsDone() ? 1.0f : progress_; }
  AsyncStatus Status() const { return status_; }
  const std::string& Error() const { return error_; }
  const std::shared_ptr<Object>& ResultObject() const { return result_; }

  // Runs `callback` once the operation ends; at once, inside this call, when it already has.
  CallbackId OnCompleted(Callback callback);
  void RemoveCompleted(CallbackId id);

  // For the system that runs the operation.
  void SetProgress(float progress) { progress_ = progress; }
  void Succeed(std::shared_ptr<Object> result);
  void Fail(std::string error);
  void DropResult() { result_.reset(); }

 private:
  void Finish();

  AsyncStatus status_ = AsyncStatus::None;
  float progress_ = 0.0f;
  std::string error_;
  std::shared_ptr<Object> result_;
  std::vector<std::pair<CallbackId, Callback>> callbacks_;
  CallbackId nextId_ = 1;
};

// Value handle to an AsyncOperation. An empty handle reads as a failed operation.
// Awaiting glue: await_ready = IsDone(); await_suspend registers Completed(resume).
class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<AsyncOperation> op, std::shared_ptr<bool> counted = {})
      : op_(std::move(op)), counted_(std::move(counted)) {}

  bool IsValid() const { return op_ != nullptr; }
  explicit operator bool() const { return IsValid(); }
  bool IsDone() const { return !op_ || op_->IsDone(); }
  float Progress() const { return op_ ? op_->Progress() : 0.0f; }
  AsyncStatus Status() const { return op_ ? op_->Status() : AsyncStatus::Failed; }
  std::string Error() const { return op_ ? op_->Error() : std::string("invalid operation handle"); }
  template <class T>
  std::shared_ptr<T> Result() const {
    return op_ ? std::dynamic_pointer_cast<T>(op_->ResultObject()) : nullptr;
  }
  AsyncOperation::CallbackId Completed(AsyncOperation::Callback callback) const;
  AsyncOperation* Operation() const { return op_.get(); }
  const std::shared_ptr<AsyncOperation>& Shared() const { return op_; }
  // The reference this handle counts (asset loads); shared by copies so one Release ends it.
  const std::shared_ptr<bool>& CountedToken() const { return counted_; }
  void Reset() {
    op_.reset();
    counted_.reset();
  }
  bool operator==(const AsyncOperationHandle& other) const { return op_ == other.op_; }

 private:
  std::shared_ptr<AsyncOperation> op_;
  std::shared_ptr<bool> counted_;
};

// Handle of an addressable load of T.
template <class T>
class AssetHandle : public AsyncOperationHandle {
 public:
  AssetHandle() = default;
  explicit AssetHandle(AsyncOperationHandle base) : AsyncOperationHandle(std::move(base)) {}
  std::shared_ptr<T> Asset() const { return Result<T>(); }
};

}  // namespace Engine
