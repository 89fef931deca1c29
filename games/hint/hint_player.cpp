#include "games/hint/hint_player.hpp"

#include <memory>

#include "engine/core/scene_object.hpp"

namespace Games {

void HintPlayer::Awake() { availableHints = hints; }

Engine::Task<> HintPlayer::ShowNextHint() {
  if (!HasHint()) co_return;
  for (auto i = availableHints.size(); i-- > 0;) {
    // A hint destroyed with its level can never be shown: it counts as done.
    const auto& hint = availableHints[i];
    if (!hint || hint->Completed()) availableHints.erase(availableHints.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (availableHints.empty()) co_return;
  // Hold the hint for its whole run: a request may outlive the player's list entry.
  std::shared_ptr<VisualFlow::Hints::BaseHint> hint = availableHints.front().Lock();
  co_await hint->Execute(tokenSource.Token());
}

void HintPlayer::TestNextHint() { ShowNextHint().Forget(); }

void HintPlayer::GetHints() {
  // This object's hints, then those of its active children, depth first.
  hints = GetComponentsInChildren<VisualFlow::Hints::BaseHint>();
}

}  // namespace Games
