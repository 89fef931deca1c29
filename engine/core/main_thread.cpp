#include "engine/core/main_thread.hpp"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"

namespace Engine {
namespace {
struct QueueState {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  // Set with every post, so a frame with nothing posted (nearly all) takes no lock.
  std::atomic<bool> posted{false};
  std::thread::id mainThread = std::this_thread::get_id();
  // Main thread only: the last drained batch's storage, empty, handed to `pending` at the next
  // drain, so work posted every frame reuses two buffers instead of growing a fresh one.
  std::vector<std::function<void()>> spare;
};
QueueState& State() {
  static QueueState state;
  return state;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> action) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.pending.push_back(std::move(action));
  s.posted.store(true, std::memory_order_release);
}

int MainThreadQueue::Drain() {
  auto& s = State();
  // A post that lands after this check is drained next frame, as one after the swap always was.
  if (!s.posted.load(std::memory_order_acquire)) return 0;
  std::vector<std::function<void()>> batch = std::move(s.spare);
  s.spare.clear();
  {
    std::lock_guard lock(s.mutex);
    batch.swap(s.pending);
    s.posted.store(false, std::memory_order_relaxed);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  const int count = static_cast<int>(batch.size());
  batch.clear();
  s.spare = std::move(batch);  // an action that drained again left its own batch there: this one wins
  return count;
}

void MainThreadQueue::Clear() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.pending.clear();
  s.posted.store(false, std::memory_order_relaxed);
}

bool MainThreadQueue::IsMainThread() { return std::this_thread::get_id() == State().mainThread; }

void MainThreadQueue::BindToCurrentThread() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.mainThread = std::this_thread::get_id();
}

}  // namespace Engine
