#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace Games {

// The offer both hint players make: drops, from the back, the hints that `done` says are done
// (a hint destroyed with its level counts as done), then plays the first one left with `token`.
// The hint is held for its whole run, since a request may outlive its list entry.
template <class Hint, class Done>
Engine::Task<> ShowFirstOpenHint(std::vector<Engine::Ref<Hint>>& available, Engine::CancellationToken token,
                                 Done done) {
  for (auto i = available.size(); i-- > 0;) {
    const auto& hint = available[i];
    if (!hint || done(*hint)) available.erase(available.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (available.empty()) co_return;
  const std::shared_ptr<Hint> hint = available.front().Lock();
  co_await hint->Execute(token);
}

}  // namespace Games
