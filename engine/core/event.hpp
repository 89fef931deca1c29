#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/delegate.hpp"

namespace Engine {

// Multicast event with the semantics of a managed event field:
//  - handlers run in subscription order; the same delegate may be subscribed more than once and
//    then runs once per subscription;
//  - Remove drops the most recent subscription equal to the given delegate;
//  - a raise works on the handler list as it stood when the raise began, so subscribing or
//    unsubscribing from inside a handler (even removing a handler later in the list) only affects
//    the next raise;
//  - a handler that throws stops the raise and the exception reaches the raiser; later handlers do
//    not run for that raise.
//
// The list is an immutable shared snapshot replaced on every change (copy on write), so a raise
// with no change since the last one takes a reference instead of copying and allocates nothing.
// Main thread only, like everything that touches scene state.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;
  using HandlerList = std::vector<Handler>;

  // An empty delegate is ignored, as subscribing null is.
  void Add(Handler handler) {
    if (!handler) return;
    auto next = std::make_shared<HandlerList>();
    next->reserve(Count() + 1);
    if (handlers_) next->assign(handlers_->begin(), handlers_->end());
    next->push_back(std::move(handler));
    handlers_ = std::move(next);
  }

  // Removes the last subscription equal to handler. False when there was none.
  bool Remove(const Handler& handler) {
    if (!handlers_ || !handler) return false;
    const HandlerList& current = *handlers_;
    for (std::size_t i = current.size(); i-- > 0;) {
      if (current[i] == handler) {
        if (current.size() == 1) {
          handlers_.reset();
          return true;
        }
        auto next = std::make_shared<HandlerList>();
        next->reserve(current.size() - 1);
        next->insert(next->end(), current.begin(), current.begin() + static_cast<std::ptrdiff_t>(i));
        next->insert(next->end(), current.begin() + static_cast<std::ptrdiff_t>(i) + 1, current.end());
        handlers_ = std::move(next);
        return true;
      }
    }
    return false;
  }

  Event& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  Event& operator-=(const Handler& handler) {
    Remove(handler);
    return *this;
  }

  void Raise(Args... args) const {
    // Holding the snapshot also keeps every handler alive if a handler clears or destroys this event.
    const std::shared_ptr<const HandlerList> snapshot = handlers_;
    if (!snapshot) return;
    for (const Handler& handler : *snapshot) handler(args...);
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  void Clear() { handlers_.reset(); }
  std::size_t Count() const { return handlers_ ? handlers_->size() : 0; }
  bool Empty() const { return Count() == 0; }

  // The current handler list; it never changes once handed out.
  std::shared_ptr<const HandlerList> Snapshot() const { return handlers_; }

 private:
  std::shared_ptr<const HandlerList> handlers_;
};

}  // namespace Engine
