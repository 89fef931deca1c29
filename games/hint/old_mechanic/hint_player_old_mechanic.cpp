#include "games/hint/old_mechanic/hint_player_old_mechanic.hpp"

#include "games/hint/hint_offer.hpp"

namespace Games {

Engine::Task<> HintPlayerOldMechanic::ShowNextHint() {
  if (!HasHint()) co_return;
  co_await ShowFirstOpenHint(
      availableHints, tokenSource.Token(),
      [](const Mechanics::Hints::ShowHintPathOldMechanic& hint) { return hint.HintedActionComplete(); });
}

void HintPlayerOldMechanic::TestNextHint() { ShowNextHint().Forget(); }

void HintPlayerOldMechanic::GetHints() { hints = GetComponentsInChildren<Mechanics::Hints::ShowHintPathOldMechanic>(); }

}  // namespace Games
