/*
 * Serves older path hints one request at a time, pruning the offer before awaiting its first
 * survivor. GetHints refills only the source list; the offer is copied from it in Awake.
 */
#include "games/hint/old_mechanic/hint_player_old_mechanic.hpp"

#include <cstddef>
#include <memory>

namespace Games {

Engine::Task<> HintPlayerOldMechanic::ShowNextHint() {
  if (!HasHint()) co_return;
  // Runs backwards so an erase moves only entries already checked: removing index 1 of 3 leaves
  // index 0 in place.
  for (auto i = availableHints.size(); i-- > 0;) {
    const auto& hint = availableHints[i];
    if (!hint || hint->HintedActionComplete())
      availableHints.erase(availableHints.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (availableHints.empty()) co_return;
  // Held for its whole run: a request may outlive the list entry.
  const std::shared_ptr<Mechanics::Hints::ShowHintPathOldMechanic> hint = availableHints.front().Lock();
  co_await hint->Execute(tokenSource.Token());
}

void HintPlayerOldMechanic::TestNextHint() { ShowNextHint().Forget(); }

void HintPlayerOldMechanic::GetHints() { hints = GetComponentsInChildren<Mechanics::Hints::ShowHintPathOldMechanic>(); }

}  // namespace Games
