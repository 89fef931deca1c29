#pragma once
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace Engine {

class TaskModule;

namespace Detail {
struct PromiseBase;

// Where a frame-loop wait resumes.
enum class WaitQueue : int8_t { EarlyUpdate = 0, PreLateUpdate = 1, EndOfFrame = 2, Count = 3 };

// The data of a WaitUntil/WaitWhile wait. Kept out of the wait node (a std::function and a
// failure slot would double the size of every waiting frame) and recycled through a pool, so a
// predicate wait costs no allocation once the pool is warm.
struct PredicateState {
  std::function<bool()> predicate;
  std::exception_ptr error;  // a failure of the predicate, rethrown to the awaiter
  bool expect = true;
  PredicateState* nextFree = nullptr;
};
PredicateState* AcquirePredicateState();
void ReleasePredicateState(PredicateState* state) noexcept;

struct DelayData {
  double target;
  double accumulated;
};

// One suspended frame-loop wait. Lives inside the awaiting coroutine's frame, so it is kept
// small: thousands of waiting frames are walked every frame.
struct WaitNode {
  std::coroutine_handle<> handle;
  int64_t minFrame = 0;                        // not polled before this frame
  bool (*poll)(WaitNode&) noexcept = nullptr;  // null: ready as soon as minFrame is reached
  TaskModule* module = nullptr;
  // Poll data; which member is live follows from the wait's kind.
  union Data {
    PredicateState* predicate;
    DelayData delay;
    int64_t framesLeft;
    StepPlace step;  // NextFrame and Yield: they sit on the step lists, not in this queue
  } data{};
  uint32_t slot = 0;
  int8_t queue = -1;  // -1: in no queue
  uint8_t buffer = 0;
  bool unscaled = false;
  bool canceled = false;
};

// One frame waiting on the token-less fast path; the drain resumes it without a check.
struct StepEntry {
  std::coroutine_handle<> handle;  // null: the wait left early
  StepPlace* place;
};
}  // namespace Detail

// Keep-in-place: how the token-less NextFrame/Yield waits of a frame loop of thousands of tasks
// cost one resume and no queue traffic per task per frame. This is the one statement of it; the
// code is TaskModule's step lists here (EnqueueStep, PushStepOnCurrent) and, in task_module.cpp,
// DrainSteps, FollowStep and FinishFrame.
// - Lists. Each wait queue has two step lists: the one its next drain resumes and the one after.
//   A wait picks its list when it begins; a NextFrame made in a frame before its stage drained
//   goes to the later list, so it never resumes in the frame it was made in. Every entry of the
//   drained list is due, so the drain is a bare resume loop.
// - Entries. A task's token-less entry is its bare handle: a task frame is only ever destroyed
//   while suspended, by the module's shutdown, which drops the lists with it. A wait with a token
//   (TokenNextFrameWait, or a FrameWait NextFrame/Yield), and any wait of another coroutine, whose
//   frame may be destroyed while it waits, records its place (Detail::StepPlace): a cancel or one
//   destroyed while suspended clears its own entry, and the place is told whenever it moves.
//   A place lives in its wait, except a task's token wait's, which lives in the frame
//   (Detail::TokenStepSlot) and stays with the entry after the resume, so waiting again costs
//   nothing for it; the frame's end or an entry cleared takes it out (ReleaseFrame, FollowStep).
// - The mark. While a queue drains, drainDrivers_ publishes the drain's resume driver, and before
//   each resume the drain sets the driver's `current` to the frame it resumes (an idle driver,
//   whose `current` matches no frame, stands in otherwise).
// - Keeping. A task that waits again on the queue that is resuming it finds its own frame in the
//   mark: it clears the mark and enqueues nothing, so its entry stays where it is and the drain
//   moves on. A placed wait that keeps the entry (the driver's `entry`) records its place in it
//   (a frame's place that is already there stays); a placed wait that the drain resumed takes a
//   place of its own wait out of the entry first, so a bare keep after it leaves no stale place
//   behind (a frame's place may stay: it is the same frame's). A mark still set after the resume
//   means the frame did not wait again here: it waited elsewhere, or it finished and handed an
//   awaiter back to the driver (FinishFrame puts it in the driver's `next` instead of resuming it
//   nested). FollowStep resumes those awaiters under the same mark; the last of them to wait again
//   on this queue takes over the entry, else it is cleared.
// - Closing up. After the loop the cleared entries are closed up, and the entries of waits begun
//   during the drain (in the other list) are appended behind, each wait with a place told where
//   it went (the closed-up entries too).
// The order rule that follows, pinned by a test: waits of one stage resume in the order they
// began, except that a task waiting again from inside its own resumption keeps its place (an
// awaiter that a finishing task hands on takes over that place).

// Per-engine state of the task library: the frame-loop wait queues, CancelAfter timers and the
// list of live coroutine frames. At Player::Reset, Shutdown destroys every frame that is still
// suspended (their awaiters unhook themselves), so waits that will never resume leak nothing.
class TaskModule final : public IEngineModule {
 public:
  TaskModule();
  ~TaskModule() override;
  void Shutdown() override;

  // The module of the running engine (created on first use). Main-thread only; the relaxed
  // load keeps the hot path to one read.
  static TaskModule& Get() {
    if (TaskModule* m = current_.load(std::memory_order_relaxed)) return *m;
    return Create();
  }
  // Null while no engine has created it.
  static TaskModule* Current() { return current_.load(); }

  // The running engine's frame number (Time::FrameCount), read without a call.
  int64_t Frame() const { return *worldFrame_; }

  void Enqueue(Detail::WaitNode& node, Detail::WaitQueue queue) {
    node.module = this;
    node.queue = static_cast<int8_t>(queue);
    Push(queues_[static_cast<int>(queue)], node);
  }
  void Remove(Detail::WaitNode& node) {
    if (node.queue < 0) return;
    queues_[node.queue].buffers[node.buffer][node.slot] = nullptr;
    node.queue = -1;
  }
  // The wait whose poll (a WaitUntil/WaitWhile predicate) is running: a cancel from inside that
  // poll must not resume it under its own predicate; the drain resumes it when the poll returns.
  bool IsPolling(const Detail::WaitNode& node) const { return polling_ == &node; }
  // Whether `queue` has begun its drain in this frame (a Yield made now waits for the next one).
  bool DrainedThisFrame(Detail::WaitQueue queue) const {
    return steps_[static_cast<int>(queue)].drainedFrame == Frame();
  }

  // Token-less NextFrame (`yield` false) and Yield, on the step lists (keep-in-place, above).
  void EnqueueStep(Detail::StepPlace& place, std::coroutine_handle<> handle, Detail::WaitQueue queue, bool yield) {
    StepQueue& q = steps_[static_cast<int>(queue)];
    const int buffer = q.next ^ static_cast<int>(!yield && q.drainedFrame != Frame());
    StepBuffer& b = q.buffers[buffer];
    if (b.size == b.capacity) [[unlikely]]
      Grow(b);
    b.data[b.size] = Detail::StepEntry{handle, &place};
    place.module = this;
    place.slot = b.size++;
    place.queue = static_cast<int8_t>(queue);
    place.buffer = static_cast<uint8_t>(buffer);
  }
  // The same for a task's frame, on the running engine's module, with the keep test first.
  // Creating the module is a tail call, so the inlined fast path keeps nothing alive across a call.
  static void PushStepOnCurrent(std::coroutine_handle<> handle, Detail::WaitQueue queue, bool yield) {
    // The idle driver's `current` matches no frame while no drain runs.
    Detail::ResumeDriver* const d = drainDrivers_[static_cast<int>(queue)];
    if (d->current == handle.address()) [[likely]] {
      d->current = nullptr;  // kept in place
      return;
    }
    if (TaskModule* m = current_.load(std::memory_order_relaxed)) [[likely]]
      return m->PushStep(handle, queue, yield);
    return CreateAndPushStep(handle, queue, yield);
  }
  // Appends a task's bare handle to the list EnqueueStep would choose.
  void PushStep(std::coroutine_handle<> handle, Detail::WaitQueue queue, bool yield) {
    StepQueue& q = steps_[static_cast<int>(queue)];
    StepBuffer& b = q.buffers[q.next ^ static_cast<int>(!yield && q.drainedFrame != Frame())];
    // The slow path ends the call, so the inlined fast path keeps nothing alive across it.
    if (b.size == b.capacity) [[unlikely]]
      return GrowAndPush(b, handle);
    b.data[b.size++] = Detail::StepEntry{handle, nullptr};
  }
  // A wait with a place (a token wait): keeps the entry that is resuming its frame, else enqueues.
  void WaitStep(Detail::StepPlace& place, std::coroutine_handle<> handle, Detail::WaitQueue queue, bool yield) {
    Detail::ResumeDriver* const d = drainDrivers_[static_cast<int>(queue)];
    if (d->current == handle.address()) {
      d->current = nullptr;  // kept in place
      KeepStep(place, *static_cast<Detail::StepEntry*>(d->entry), queue);
      return;
    }
    EnqueueStep(place, handle, queue, yield);
  }
  // A task's token wait, with the place in its frame: keeps the entry that is resuming the frame,
  // where the place of the frame's last token wait usually still is, else enqueues.
  static void WaitPlacedStepOnCurrent(Detail::StepPlace& place, std::coroutine_handle<> handle, Detail::WaitQueue queue,
                                      bool yield) {
    Detail::ResumeDriver* const d = drainDrivers_[static_cast<int>(queue)];
    if (d->current == handle.address()) [[likely]] {
      d->current = nullptr;  // kept in place
      auto& entry = *static_cast<Detail::StepEntry*>(d->entry);
      if (entry.place != &place) [[unlikely]]
        current_.load(std::memory_order_relaxed)->KeepStep(place, entry, queue);
      return;
    }
    return EnqueuePlacedStep(place, handle, queue, yield);
  }
  // A placed wait resumed by its drain: its entry (now under the mark) forgets the place.
  void ForgetStep(Detail::StepPlace& place) noexcept {
    if (place.queue < 0) return;
    steps_[place.queue].buffers[place.buffer].data[place.slot].place = nullptr;
    place.queue = -1;
  }
  void RemoveStep(Detail::StepPlace& place) noexcept {
    if (place.queue < 0) return;
    steps_[place.queue].buffers[place.buffer].data[place.slot] = Detail::StepEntry{};
    place.queue = -1;
  }

  uint64_t AddTimer(std::weak_ptr<Detail::CancellationState> state, double seconds, bool unscaled);
  void RemoveTimer(uint64_t id);
  uint64_t Generation() const { return generation_; }

  void RegisterFrame(Detail::FrameLink& link);
  void UnregisterFrame(Detail::FrameLink& link);

  // Diagnostics for tests and tools.
  size_t PendingWaitCount() const;
  size_t LiveFrameCount() const;

 private:
  static constexpr int kQueues = static_cast<int>(Detail::WaitQueue::Count);
  // Frames that shutdown destroys before it decides coroutines keep starting as fast as it ends
  // them, logs that and stops.
  static constexpr size_t kMaxShutdownDestroys = 10'000'000;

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
  struct StepBuffer {
    std::unique_ptr<Detail::StepEntry[]> data;
    uint32_t size = 0;
    uint32_t capacity = 0;
  };
  struct StepQueue {
    StepBuffer buffers[2];
    int next = 0;               // the buffer the next drain resumes
    int64_t drainedFrame = -1;  // the frame of the last drain
  };
  [[gnu::noinline, gnu::cold]] static TaskModule& Create();
  [[gnu::noinline, gnu::cold]] static void Grow(StepBuffer& buffer);
  [[gnu::noinline, gnu::cold]] static void CreateAndPushStep(std::coroutine_handle<> handle, Detail::WaitQueue queue,
                                                             bool yield);
  [[gnu::noinline, gnu::cold]] static void GrowAndPush(StepBuffer& buffer, std::coroutine_handle<> handle);
  [[gnu::noinline]] static void EnqueuePlacedStep(Detail::StepPlace& place, std::coroutine_handle<> handle,
                                                  Detail::WaitQueue queue, bool yield);
  void Drain(Detail::WaitQueue which);
  void DrainSteps(Detail::WaitQueue which);
  void RunTimers();
  void DestroyFrames();
  void AppendSteps(StepQueue& q, int to, int from);
  void KeepStep(Detail::StepPlace& place, Detail::StepEntry& entry, Detail::WaitQueue queue) {
    StepQueue& q = steps_[static_cast<int>(queue)];
    const int drained = q.next ^ 1;  // flipped when the drain began
    // A frame's place left on the entry (a token wait before a token-less keep) or one that still
    // holds another entry lets go of it: each place holds one entry and each entry one place.
    if (entry.place && entry.place != &place) entry.place->queue = -1;
    ForgetStep(place);
    entry.place = &place;
    place.module = this;
    place.slot = static_cast<uint32_t>(&entry - q.buffers[drained].data.get());
    place.queue = static_cast<int8_t>(queue);
    place.buffer = static_cast<uint8_t>(drained);
  }
  static uint32_t FollowStep(Detail::ResumeDriver& driver, Detail::StepEntry& entry, std::coroutine_handle<> handle);
  static void Push(Queue& q, Detail::WaitNode& node) {
    auto& buffer = q.buffers[q.current];
    node.buffer = static_cast<uint8_t>(q.current);
    node.slot = static_cast<uint32_t>(buffer.size());
    buffer.push_back(&node);
  }

  inline static std::atomic<TaskModule*> current_{nullptr};
  // Per queue, the driver whose `current` is the keep-in-place mark (above): the draining one, or
  // the idle driver. Drains run on the main thread, one per queue at a time.
  inline static Detail::ResumeDriver idleDriver_{};
  inline static Detail::ResumeDriver* drainDrivers_[kQueues] = {&idleDriver_, &idleDriver_, &idleDriver_};
  const int64_t* worldFrame_;

  Queue queues_[kQueues];
  Detail::WaitNode* polling_ = nullptr;
  StepQueue steps_[kQueues];
  std::vector<Timer> timers_;
  uint64_t nextTimerId_ = 1;
  uint64_t generation_;
  Player::HookId hooks_[kQueues] = {0, 0, 0};

  mutable std::mutex framesMutex_;
  Detail::FrameLink* frames_ = nullptr;
  size_t frameCount_ = 0;
};

}  // namespace Engine
