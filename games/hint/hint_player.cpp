#include "games/hint/hint_player.hpp"

#include <memory>

#include "engine/core/scene_object.hpp"
#include "games/hint/hint_offer.hpp"

namespace Games {

void HintPlayer::Awake() { availableHints = hints; }

Engine::Task<> HintPlayer::ShowNextHint() {
  if (!HasHint()) co_return;
  co_await ShowFirstOpenHint(availableHints, tokenSource.Token(),
                             [](const VisualFlow::Hints::BaseHint& hint) { return hint.Completed(); });
}

void HintPlayer::TestNextHint() { ShowNextHint().Forget(); }

void HintPlayer::GetHints() {
  // This object's hints, then those of its active children, depth first.
  hints = GetComponentsInChildren<VisualFlow::Hints::BaseHint>();
}

}  // namespace Games
