#pragma once
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/delegate.hpp"
#include "engine/core/event.hpp"
#include "engine/core/log.hpp"

namespace Engine {

// The events of the touch layer: an Engine::Event (subscription order, snapshot raise, removal by
// delegate identity) with two additions the touch layer needs. Add returns a token, so a lambda
// subscriber can unsubscribe without keeping its delegate; and a handler that throws is logged
// and the raise goes on, because one faulty listener must not leave the frame's remaining finger
// events (and the selection state built on them) half delivered.
template <class... Args>
class TouchEvent {
 public:
  using Token = uint64_t;
  using Handler = Delegate<void(Args...)>;

  // Returns 0 for an empty handler (nothing subscribed).
  Token Add(Handler handler) {
    if (!handler) return 0;
    const Token token = ++lastToken_;
    tokens_.emplace_back(token, handler);
    event_.Add(std::move(handler));
    return token;
  }
  // Removing an unknown or zero token does nothing.
  void Remove(Token token) {
    for (auto it = tokens_.begin(); it != tokens_.end(); ++it)
      if (it->first == token) {
        event_.Remove(it->second);
        tokens_.erase(it);
        return;
      }
  }
  // Removes the last subscription equal to handler. False when there was none.
  bool Remove(const Handler& handler) {
    if (!event_.Remove(handler)) return false;
    for (auto it = tokens_.end(); it != tokens_.begin();) {
      --it;
      if (it->second == handler) {
        tokens_.erase(it);
        break;
      }
    }
    return true;
  }
  void Clear() {
    event_.Clear();
    tokens_.clear();
  }
  bool Empty() const { return event_.Empty(); }
  size_t Count() const { return event_.Count(); }

  void Raise(Args... args) const {
    const auto snapshot = event_.Snapshot();
    if (!snapshot) return;
    for (const Handler& handler : *snapshot) {
      try {
        handler(args...);
      } catch (...) {
        Log::Exception(std::current_exception());
      }
    }
  }

 private:
  Event<Args...> event_;
  std::vector<std::pair<Token, Handler>> tokens_;
  Token lastToken_ = 0;
};

}  // namespace Engine
