#include "engine/tasks/task_module.hpp"

#include <atomic>
#include <new>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/tasks/task.hpp"

namespace Engine {
namespace {
std::atomic<uint64_t> nextGeneration{1};
}  // namespace

// The module lives inside its world, so the world's frame counter outlives every read of it.
TaskModule::TaskModule() : worldFrame_(&Player::CurrentWorld().time.frameCount), generation_(nextGeneration++) {
  current_ = this;
  // A queue whose stage is still to come in this frame drains in it; any other counts as drained
  // (a hook added while its own stage runs starts next frame).
  const FrameStage stages[kQueues] = {FrameStage::EarlyUpdate, FrameStage::PreLateUpdate, FrameStage::EndOfFrame};
  const bool inFrame = Player::IsInFrame();
  for (int i = 0; i < kQueues; ++i)
    steps_[i].drainedFrame = inFrame && Player::CurrentStage() < stages[i] ? Frame() - 1 : Frame();
  hooks_[static_cast<int>(Detail::WaitQueue::EarlyUpdate)] = Player::AddHook(FrameStage::EarlyUpdate, [this] {
    RunTimers();
    DrainSteps(Detail::WaitQueue::EarlyUpdate);
    Drain(Detail::WaitQueue::EarlyUpdate);
  });
  hooks_[static_cast<int>(Detail::WaitQueue::PreLateUpdate)] = Player::AddHook(FrameStage::PreLateUpdate, [this] {
    DrainSteps(Detail::WaitQueue::PreLateUpdate);
    Drain(Detail::WaitQueue::PreLateUpdate);
  });
  hooks_[static_cast<int>(Detail::WaitQueue::EndOfFrame)] = Player::AddHook(FrameStage::EndOfFrame, [this] {
    DrainSteps(Detail::WaitQueue::EndOfFrame);
    Drain(Detail::WaitQueue::EndOfFrame);
  });
}

TaskModule::~TaskModule() {
  DestroyFrames();
  TaskModule* self = this;
  current_.compare_exchange_strong(self, nullptr);
}

void TaskModule::Shutdown() {
  DestroyFrames();
  timers_.clear();
}

TaskModule& TaskModule::Create() { return Player::Module<TaskModule>(); }

// Nodes registered while a queue drains go to the other buffer, so a continuation that waits
// again resumes next frame; slots are cleared, never erased, so removal during a drain is safe.
void TaskModule::Drain(Detail::WaitQueue which) {
  Queue& q = queues_[static_cast<int>(which)];
  const int draining = q.current;
  q.current ^= 1;
  auto& buffer = q.buffers[draining];
  if (buffer.empty()) return;
  // Nothing adds to the draining buffer (new waits go to the other one), so its storage holds.
  Detail::WaitNode** const slots = buffer.data();
  const size_t count = buffer.size();
  const int64_t frame = Frame();
  Detail::ResumeScope resumer;
  for (size_t i = 0; i < count; ++i) {
    Detail::WaitNode* node = slots[i];
    if (!node) continue;
    // Polls never throw: a predicate's failure is kept in its state for the awaiter.
    bool ready = node->minFrame <= frame;
    if (ready && node->poll) {
      polling_ = node;
      ready = node->poll(*node);
      polling_ = nullptr;
      // Its own poll cancelled it: the cancel took it off the queue and left the resume to here.
      if (slots[i] != node) [[unlikely]] {
        if (node->canceled) resumer.Resume(node->handle);
        continue;
      }
    }
    slots[i] = nullptr;
    if (!ready) {
      Push(q, *node);
      continue;
    }
    node->queue = -1;
    resumer.Resume(node->handle);
  }
  buffer.clear();
}

// The drain side of keep-in-place (stated in task_module.hpp).
void TaskModule::DrainSteps(Detail::WaitQueue which) {
  StepQueue& q = steps_[static_cast<int>(which)];
  q.drainedFrame = Frame();
  const int drained = q.next;
  StepBuffer& buffer = q.buffers[drained];
  q.next ^= 1;
  const uint32_t count = buffer.size;
  if (count == 0) return;
  // Nothing adds to the drained list while it runs (new waits go to the other one), so its
  // storage holds.
  Detail::StepEntry* const entries = buffer.data.get();
  Detail::StepEntry* const end = entries + count;
  uint32_t cleared = 0;
  Detail::ResumeScope resumer;
  Detail::ResumeDriver& driver = resumer.driver;
  Detail::ResumeDriver*& published = drainDrivers_[static_cast<int>(which)];
  Detail::ResumeDriver* const outer = published;
  published = &driver;
  struct Guard {
    Detail::ResumeDriver*& published;
    Detail::ResumeDriver* outer;
    ~Guard() { published = outer; }
  } guard{published, outer};
  for (Detail::StepEntry* in = entries; in != end; ++in) {
    const std::coroutine_handle<> handle = in->handle;
    if (!handle) [[unlikely]] {
      ++cleared;
      continue;
    }
    driver.current = handle.address();
    driver.entry = in;
    handle.resume();
    // Kept in place is the common case; anything else leaves the mark set.
    if (driver.current) [[unlikely]]
      cleared += FollowStep(driver, *in, handle);
  }
  if (cleared) {
    Detail::StepEntry* out = entries;
    for (Detail::StepEntry* in = entries; in != end; ++in) {
      if (!in->handle) continue;
      if (in->place) in->place->slot = static_cast<uint32_t>(out - entries);
      *out++ = *in;
    }
    buffer.size = static_cast<uint32_t>(out - entries);
  }
  AppendSteps(q, drained, drained ^ 1);
  q.next = drained;
}

// After a resume that left the mark set (keep-in-place, task_module.hpp): 1 when the entry is
// cleared.
uint32_t TaskModule::FollowStep(Detail::ResumeDriver& driver, Detail::StepEntry& entry,
                                std::coroutine_handle<> handle) {
  std::coroutine_handle<> keeper = driver.current ? std::coroutine_handle<>() : handle;
  while (driver.next) {
    const std::coroutine_handle<> next = std::exchange(driver.next, {});
    driver.current = next.address();
    next.resume();
    if (!driver.current) keeper = next;
  }
  if (!keeper) {
    // A frame's place still on the entry (a task's token wait) holds nothing now.
    if (entry.place) entry.place->queue = -1;
    entry = Detail::StepEntry{};
    return 1;
  }
  // A placed keeper recorded its place when it kept the entry; a bare one left none.
  entry.handle = keeper;
  return 0;
}

// Moves the live entries of list `from` behind those of list `to`, telling each wait with a place
// where it went.
void TaskModule::AppendSteps(StepQueue& q, int to, int from) {
  StepBuffer& source = q.buffers[from];
  StepBuffer& target = q.buffers[to];
  for (uint32_t i = 0; i < source.size; ++i) {
    const Detail::StepEntry entry = source.data[i];
    if (!entry.handle) continue;
    if (target.size == target.capacity) Grow(target);
    if (entry.place) {
      entry.place->slot = target.size;
      entry.place->buffer = static_cast<uint8_t>(to);
    }
    target.data[target.size++] = entry;
  }
  source.size = 0;
}

void TaskModule::Grow(StepBuffer& buffer) {
  const uint32_t capacity = buffer.capacity ? buffer.capacity * 2 : 256;
  auto data = std::make_unique<Detail::StepEntry[]>(capacity);
  for (uint32_t i = 0; i < buffer.size; ++i) data[i] = buffer.data[i];
  buffer.data = std::move(data);
  buffer.capacity = capacity;
}

void TaskModule::CreateAndPushStep(std::coroutine_handle<> handle, Detail::WaitQueue queue, bool yield) {
  Create().PushStep(handle, queue, yield);
}

void TaskModule::EnqueuePlacedStep(Detail::StepPlace& place, std::coroutine_handle<> handle, Detail::WaitQueue queue,
                                   bool yield) {
  TaskModule& module = Get();
  // The frame's place may still hold the entry it was resumed from (on another queue).
  module.ForgetStep(place);
  module.EnqueueStep(place, handle, queue, yield);
}

void TaskModule::GrowAndPush(StepBuffer& buffer, std::coroutine_handle<> handle) {
  Grow(buffer);
  buffer.data[buffer.size++] = Detail::StepEntry{handle, nullptr};
}

uint64_t TaskModule::AddTimer(std::weak_ptr<Detail::CancellationState> state, double seconds, bool unscaled) {
  const uint64_t id = nextTimerId_++;
  timers_.push_back(Timer{id, std::move(state), seconds, unscaled, Time::FrameCount() + 1});
  return id;
}

void TaskModule::RemoveTimer(uint64_t id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

void TaskModule::RunTimers() {
  if (timers_.empty()) return;
  const int64_t frame = Time::FrameCount();
  std::vector<std::shared_ptr<Detail::CancellationState>> due;
  std::erase_if(timers_, [&](Timer& t) {
    auto state = t.state.lock();
    if (!state || state->canceled || state->disposed) return true;
    if (t.startFrame > frame) return false;
    t.remaining -= t.unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (t.remaining > 1e-6) return false;
    state->timerId = 0;
    due.push_back(std::move(state));
    return true;
  });
  for (auto& state : due) Detail::CancelState(state);
}

void TaskModule::RegisterFrame(Detail::FrameLink& link) {
  std::lock_guard lock(framesMutex_);
  link.registry = this;
  link.prev = nullptr;
  link.next = frames_;
  if (frames_) frames_->prev = &link;
  frames_ = &link;
  ++frameCount_;
}

void TaskModule::UnregisterFrame(Detail::FrameLink& link) {
  std::lock_guard lock(framesMutex_);
  if (link.prev)
    link.prev->next = link.next;
  else if (frames_ == &link)
    frames_ = link.next;
  if (link.next) link.next->prev = link.prev;
  link.prev = link.next = nullptr;
  link.registry = nullptr;
  --frameCount_;
}

// Every frame still listed is suspended (a running frame cannot be reset from inside), so
// destroying it is safe: its awaiters take themselves off the queues and task states.
void TaskModule::DestroyFrames() {
  size_t destroyed = 0;
  for (;;) {
    std::coroutine_handle<> handle;
    {
      std::lock_guard lock(framesMutex_);
      if (!frames_) break;
      handle = frames_->self;
    }
    handle.destroy();
    if (++destroyed > kMaxShutdownDestroys) {
      Log::Error("TaskModule: coroutines keep starting while the engine shuts down; giving up");
      break;
    }
  }
  // Nodes left belong to coroutines of other types; forget them without touching their frames.
  for (auto& q : queues_) {
    for (auto& b : q.buffers) {
      for (auto* n : b)
        if (n) n->queue = -1;
      b.clear();
    }
  }
  for (auto& q : steps_) {
    for (auto& b : q.buffers) {
      for (uint32_t i = 0; i < b.size; ++i)
        if (b.data[i].handle && b.data[i].place) b.data[i].place->queue = -1;
      b.size = 0;
    }
  }
}

size_t TaskModule::PendingWaitCount() const {
  size_t count = 0;
  for (const auto& q : queues_)
    for (const auto& b : q.buffers)
      for (auto* n : b)
        if (n) ++count;
  for (const auto& q : steps_)
    for (const auto& b : q.buffers)
      for (uint32_t i = 0; i < b.size; ++i)
        if (b.data[i].handle) ++count;
  return count;
}

size_t TaskModule::LiveFrameCount() const {
  std::lock_guard lock(framesMutex_);
  return frameCount_;
}

namespace Detail {

namespace {
struct PredicatePool {
  std::mutex mutex;
  PredicateState* free = nullptr;
};
// Never destroyed: waits held by frames that outlive static destruction may still return theirs.
PredicatePool& Pool() {
  static PredicatePool* pool = new PredicatePool;
  return *pool;
}
}  // namespace

PredicateState* AcquirePredicateState() {
  PredicatePool& pool = Pool();
  {
    std::lock_guard lock(pool.mutex);
    if (PredicateState* state = pool.free) {
      pool.free = state->nextFree;
      state->nextFree = nullptr;
      return state;
    }
  }
  return new PredicateState;
}

void ReleasePredicateState(PredicateState* state) noexcept {
  if (!state) return;
  // The predicate's captures end with the wait, as they would if the wait owned them.
  state->predicate = nullptr;
  state->error = nullptr;
  state->expect = true;
  PredicatePool& pool = Pool();
  std::lock_guard lock(pool.mutex);
  state->nextFree = pool.free;
  pool.free = state;
}

void RegisterFrame(FrameLink& link) { TaskModule::Get().RegisterFrame(link); }

void TakeDownTokenStep(TokenStepSlot& slot) noexcept {
  if (slot.place.queue >= 0) slot.place.module->RemoveStep(slot.place);
  if (slot.id != 0) static_cast<CancellationState*>(slot.context)->Unlink(&slot);
}

TokenStepSlot* NewTokenStep() { return ::new (AllocateSideBlock(sizeof(TokenStepSlot))) TokenStepSlot; }

void DeleteTokenStep(TokenStepSlot& slot) noexcept {
  TakeDownTokenStep(slot);
  FreeSideBlock(&slot, sizeof(TokenStepSlot));
}

void ReleaseFrame(PromiseBase& promise) noexcept {
  // The pool's slot of the frame's token waits.
  if (TokenStepSlot* slot = promise.tokenStep) DeleteTokenStep(*slot);
  if (TaskStateBase* state = promise.state.value.get()) {
    FrameLink& link = state->frame;
    if (link.registry) static_cast<TaskModule*>(link.registry)->UnregisterFrame(link);
    link.keepAlive.reset();
  }
  promise.state.value.~shared_ptr();
}

std::coroutine_handle<> FinishFrame(PromiseBase& promise) noexcept {
  // The state outlives the frame (the destroy below releases the frame's own reference).
  std::shared_ptr<TaskStateBase> state = promise.state.value;
  const std::coroutine_handle<> self = state->frame.self;
  self.destroy();
  std::coroutine_handle<> next;
  try {
    next = state->Finish();
  } catch (...) {
  }
  if (!next) return std::noop_coroutine();
  // Resumed by a driver: hand the continuation back to it instead of nesting (a step drain
  // follows it under the same mark: keep-in-place, task_module.hpp).
  if (ResumeDriver* driver = currentDriver; driver && driver->current == self.address()) {
    driver->next = next;
    return std::noop_coroutine();
  }
  return next;
}

void FailFrame(PromiseBase& promise) noexcept { promise.state.value->SetError(std::current_exception()); }

}  // namespace Detail
}  // namespace Engine
