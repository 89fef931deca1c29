/*
 * Carries callbacks to the main thread by the route the current mode selects, each ending in
 * PostAfter. The worker starts with the first delivery that needs it and empties its queue before
 * Stop lets it exit. mutex_ guards the mode, both queues and the flags, and is released before
 * anything is posted.
 */
#include "engine/sdk/core/sdk_dispatcher.hpp"

#include "engine/core/main_thread.hpp"

namespace Engine::Sdk {

SdkDispatcher::~SdkDispatcher() { Stop(); }

void SdkDispatcher::SetDelivery(Delivery delivery) {
  std::lock_guard lock(mutex_);
  delivery_ = delivery;
}

Delivery SdkDispatcher::GetDelivery() const {
  std::lock_guard lock(mutex_);
  return delivery_;
}

// With delayFrames 2 the first drain re-posts with 1, the second with 0, and the third runs the
// action.
void SdkDispatcher::PostAfter(std::function<void()> action, int delayFrames) {
  if (delayFrames <= 0) {
    MainThreadQueue::Post(std::move(action));
    return;
  }
  // A drain runs only what was posted before it began, so each re-post waits one frame.
  MainThreadQueue::Post(
      [action = std::move(action), delayFrames]() mutable { PostAfter(std::move(action), delayFrames - 1); });
}

void SdkDispatcher::Deliver(std::function<void()> action, int delayFrames) {
  std::unique_lock lock(mutex_);
  switch (delivery_) {
    case Delivery::Held:
      held_.push_back({std::move(action), delayFrames});
      return;
    case Delivery::WorkerThread:
      if (!stopping_) {
        if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
        workQueue_.push_back({std::move(action), delayFrames});
        wake_.notify_one();
        return;
      }
      break;
    case Delivery::MainThread:
      break;
  }
  lock.unlock();
  PostAfter(std::move(action), delayFrames);
}

int SdkDispatcher::ReleaseHeld() {
  std::vector<Job> held;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so that posting happens unlocked; deliveries held meanwhile wait for the next
    // release.
    held.swap(held_);
  }
  for (auto& job : held) PostAfter(std::move(job.action), job.delayFrames);
  return static_cast<int>(held.size());
}

int SdkDispatcher::HeldCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(held_.size());
}

void SdkDispatcher::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !workQueue_.empty(); });
    if (workQueue_.empty()) return;  // stopping with nothing left
    Job job = std::move(workQueue_.front());
    workQueue_.pop_front();
    // Covers the gap between taking a job and posting it, when the queue may look empty to
    // WaitForWorker.
    busy_ = true;
    lock.unlock();
    PostAfter(std::move(job.action), job.delayFrames);
    job.action = nullptr;
    lock.lock();
    busy_ = false;
    if (workQueue_.empty()) idle_.notify_all();
  }
}

void SdkDispatcher::WaitForWorker() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return workQueue_.empty() && !busy_; });
}

void SdkDispatcher::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A thread cannot join itself, so a Stop on the worker skips the join.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

}  // namespace Engine::Sdk
