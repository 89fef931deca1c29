#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "visualflow/hints/base_hint.hpp"

namespace Games {

// Shows the level's first hint whose step the player has not done yet. Hints leave the offer only
// when a request finds their step done, so asking again before the step is done shows the same
// hint, and later hints wait until every earlier one is gone.
class HintPlayer : public Engine::Component {
 public:
  bool HasHint() const { return !availableHints.empty(); }
  // Drops, from the back, the hints whose step is done (and hints destroyed with their level),
  // then plays the first one left with this player's token. A failing hint fails the request.
  Engine::Task<> ShowNextHint();
  void CancelHint() { tokenSource.Cancel(); }
  // Designer tools: start a request without awaiting it; gather every hint on this object and
  // its active children into `hints`.
  void TestNextHint();
  void GetHints();

  // Borrowed: the level's hints in designer order, first-needed first.
  std::vector<Engine::Ref<VisualFlow::Hints::BaseHint>> hints;
  // The hints still on offer; a copy of `hints` taken at creation. Only shrinks.
  std::vector<Engine::Ref<VisualFlow::Hints::BaseHint>> availableHints;

 protected:
  void Awake() override;
  // A running hint belongs to its level: it stops when the level goes instead of acting on a
  // despawned level's objects.
  void OnDestroy() override { tokenSource.Cancel(); }
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::CancellationTokenSource tokenSource;
};

}  // namespace Games
