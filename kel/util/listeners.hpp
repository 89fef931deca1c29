#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/delegate.hpp"

namespace Kel::Util {

// A multicast list of delegates: raised over a snapshot, removed by delegate identity.
// (Engine::Event's header cannot be included beside the type-registry headers, which declare an
// Engine::TemplateEvent of their own, so registered components use this list.)
template <class... Args>
class Listeners {
 public:
  using Handler = Engine::Delegate<void(Args...)>;

  void Add(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  bool Remove(const Handler& handler) {
    for (size_t i = handlers_.size(); i-- > 0;)
      if (handlers_[i] == handler) {
        handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }
  void Raise(const Args&... args) const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (const auto& handler : snapshot) handler(args...);
  }
  size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace Kel::Util
