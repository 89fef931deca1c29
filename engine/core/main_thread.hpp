#pragma once
#include <functional>

namespace Engine {

// The one way work from other threads reaches the main thread: posted actions run, in posting
// order, at the start of the next frame. Post is thread-safe; Drain runs on the main thread.
class MainThreadQueue {
 public:
  static void Post(std::function<void()> action);
  // Runs everything posted so far (not what the actions themselves post). Returns the count run.
  static int Drain();
  static void Clear();
  static bool IsMainThread();
  // The thread that calls this becomes the main thread (the host calls it at start-up).
  static void BindToCurrentThread();
};

}  // namespace Engine
