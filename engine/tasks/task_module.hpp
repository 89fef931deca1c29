#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/tasks/cancellation.hpp"

namespace Engine {

class TaskModule;

namespace Detail {
struct PromiseBase;

// Where a frame-loop wait resumes.
enum class WaitQueue : int { EarlyUpdate = 0, PreLateUpdate = 1, EndOfFrame = 2, Count = 3 };

// One suspended frame-loop wait. Lives inside the awaiting coroutine's frame.
struct WaitNode {
  std::coroutine_handle<> handle;
  int64_t minFrame = 0;             // not polled before this frame
  bool (*poll)(WaitNode&) = nullptr;  // null: ready as soon as minFrame is reached
  // Poll data (one node type serves every wait kind).
  double target = 0.0;
  double accumulated = 0.0;
  bool unscaled = false;
  int64_t framesLeft = 0;
  std::function<bool()> predicate;
  bool expect = true;
  // Queue bookkeeping.
  TaskModule* module = nullptr;
  int queue = -1;
  int buffer = 0;
  size_t slot = 0;
  bool canceled = false;
  std::exception_ptr error;
  CancellationTokenRegistration registration;
};
}  // namespace Detail

// Per-engine state of the task library: the frame-loop wait queues, CancelAfter timers and the
// list of live coroutine frames. At Player::Reset, Shutdown destroys every frame that is still
// suspended (their awaiters unhook themselves), so waits that will never resume leak nothing.
class TaskModule final : public IEngineModule {
 public:
  TaskModule();
  ~TaskModule() override;
  void Shutdown() override;

  // The module of the running engine (created on first use).
  static TaskModule& Get();
  // Null while no engine has created it.
  static TaskModule* Current();

  void Enqueue(Detail::WaitNode& node, Detail::WaitQueue queue);
  void Remove(Detail::WaitNode& node);

  uint64_t AddTimer(std::weak_ptr<Detail::CancellationState> state, double seconds, bool unscaled);
  void RemoveTimer(uint64_t id);
  uint64_t Generation() const { return generation_; }

  void RegisterFrame(Detail::PromiseBase& promise);
  void UnregisterFrame(Detail::PromiseBase& promise);

  // Diagnostics for tests and tools.
  size_t PendingWaitCount() const;
  size_t LiveFrameCount() const;

 private:
  struct Queue {
    std::vector<Detail::WaitNode*> buffers[2];
    int current = 0;
  };
  struct Timer {
    uint64_t id;
    std::weak_ptr<Detail::CancellationState> state;
    double remaining;
    bool unscaled;
    int64_t startFrame;
  };
  void Drain(Detail::WaitQueue which);
  void RunTimers();
  void DestroyFrames();
  void Push(Queue& q, Detail::WaitNode& node);

  Queue queues_[static_cast<int>(Detail::WaitQueue::Count)];
  std::vector<Timer> timers_;
  uint64_t nextTimerId_ = 1;
  uint64_t generation_;
  Player::HookId hooks_[3] = {0, 0, 0};

  mutable std::mutex framesMutex_;
  Detail::PromiseBase* frames_ = nullptr;
  size_t frameCount_ = 0;
};

}  // namespace Engine
