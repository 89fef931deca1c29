#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

// A temporary list borrowed from a per-thread stack of vectors, one per nesting level (the code
// filling it may run code that borrows again), so a warm caller builds its list without touching
// the heap. Emptied when handed back, so it keeps nothing alive past its scope. Scoped only: never
// held across a coroutine suspension, where another borrower could outlive it.
template <class T>
class ScratchVector {
 public:
  ScratchVector() : list_(Acquire(own_)) {}
  ~ScratchVector() {
    list_.clear();
    if (&list_ != &own_) --Levels().depth;
  }
  ScratchVector(const ScratchVector&) = delete;
  ScratchVector& operator=(const ScratchVector&) = delete;

  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  struct Stack {
    std::vector<std::unique_ptr<std::vector<T>>> slots;
    size_t depth = 0;
    ~Stack() { Gone() = true; }
  };
  // Set once this thread's stack is destroyed (thread exit, or the process's exit, where the
  // engine's last tear-down still switches objects off): borrowers then use their own list.
  static bool& Gone() {
    thread_local bool gone = false;
    return gone;
  }
  static Stack& Levels() {
    thread_local Stack stack;
    return stack;
  }
  static std::vector<T>& Acquire(std::vector<T>& own) {
    if (Gone()) [[unlikely]]
      return own;
    Stack& s = Levels();
    if (s.depth == s.slots.size()) s.slots.push_back(std::make_unique<std::vector<T>>());
    std::vector<T>& list = *s.slots[s.depth++];
    list.clear();
    return list;
  }

  std::vector<T> own_;  // declared first: list_ may refer to it
  std::vector<T>& list_;
};

}  // namespace Engine
