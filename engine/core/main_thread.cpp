#include "engine/core/main_thread.hpp"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"

namespace Engine {
namespace {
struct QueueState {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  std::thread::id mainThread = std::this_thread::get_id();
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
}

int MainThreadQueue::Drain() {
  auto& s = State();
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(s.mutex);
    batch.swap(s.pending);
  }
  for (auto& action : batch) {
    try {
      action();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  return static_cast<int>(batch.size());
}

void MainThreadQueue::Clear() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.pending.clear();
}

bool MainThreadQueue::IsMainThread() { return std::this_thread::get_id() == State().mainThread; }

void MainThreadQueue::BindToCurrentThread() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.mainThread = std::this_thread::get_id();
}

}  // namespace Engine
