#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Sdk {

// How stand-in callbacks reach the game. Every path ends on the main thread, through
// MainThreadQueue, in the order the deliveries were made:
// - MainThread: posted from the calling thread; runs in the next frame's drain.
// - WorkerThread: handed to one worker thread that posts it, as a real SDK calling back from its
//   own thread would; one worker keeps the order.
// - Held: kept until ReleaseHeld(), then posted in order.
enum class Delivery { MainThread, WorkerThread, Held };

class SdkDispatcher {
 public:
  SdkDispatcher() = default;
  ~SdkDispatcher();
  SdkDispatcher(const SdkDispatcher&) = delete;
  SdkDispatcher& operator=(const SdkDispatcher&) = delete;

  void SetDelivery(Delivery delivery);
  Delivery GetDelivery() const;

  // Runs `action` on the main thread, `delayFrames` frames after the next drain.
  void Deliver(std::function<void()> action, int delayFrames = 0);
  // Posts every held delivery, in order. Returns how many.
  int ReleaseHeld();
  int HeldCount() const;
  // Blocks until the worker has posted everything handed to it (tests call this before stepping).
  void WaitForWorker();
  // Joins the worker; later worker deliveries are posted directly.
  void Stop();

 private:
  struct Job {
    std::function<void()> action;
    int delayFrames;
  };
  static void PostAfter(std::function<void()> action, int delayFrames);
  void WorkerLoop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  Delivery delivery_ = Delivery::MainThread;
  std::vector<Job> held_;
  std::deque<Job> workQueue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace Engine::Sdk
