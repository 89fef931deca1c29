#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"

namespace Engine {

// Minimal multicast event used by touch and selection until the engine-wide event type lands;
// kept behind this one header so it can be swapped. Handlers run in subscription order over a
// snapshot taken when a raise begins: adding or removing during a raise affects the next raise.
// A handler that throws is logged and the raise goes on.
template <class... Args>
class SubscriptionList {
 public:
  using Token = uint64_t;
  using Handler = std::function<void(Args...)>;

  Token Add(Handler handler) {
    if (!handler) return 0;
    const Token token = ++lastToken_;
    entries_.push_back({token, std::make_shared<Handler>(std::move(handler))});
    return token;
  }
  // Removing an unknown or zero token does nothing.
  void Remove(Token token) {
    if (token == 0) return;
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
  }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }

  void Raise(Args... args) const {
    if (entries_.empty()) return;
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      // One failing handler must not keep the others from hearing the event.
      try {
        (*e.handler)(args...);
      } catch (...) {
        Log::Exception(std::current_exception());
      }
    }
  }

 private:
  struct Entry {
    Token token;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Entry> entries_;
  Token lastToken_ = 0;
};

}  // namespace Engine
