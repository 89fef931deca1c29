#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "games/mechanics/hints/path_hints.hpp"

namespace Games {

// The hint player of levels whose hints are the older path hints: the same offer as HintPlayer
// (the first hint whose step is not done, dropped only when a request finds its step done), with
// ShowHintPathOldMechanic::HintedActionComplete as the test. The game scene never asks it; it
// serves a level's own tooling.
class HintPlayerOldMechanic : public Engine::Component {
 public:
  bool HasHint() const { return !availableHints.empty(); }
  // Drops, from the back, the hints whose hinted step is done (and hints destroyed with their
  // level), then plays the first one left with this player's token. A failing hint fails the
  // request.
  Engine::Task<> ShowNextHint();
  void CancelHint() { tokenSource.Cancel(); }
  // Designer tools: start a request without awaiting it; gather every older path hint on this
  // object and its active children into `hints`.
  void TestNextHint();
  void GetHints();

  // Borrowed: the level's hints in designer order, first-needed first.
  std::vector<Engine::Ref<Mechanics::Hints::ShowHintPathOldMechanic>> hints;
  // The hints still on offer; a copy of `hints` taken at creation. Only shrinks.
  std::vector<Engine::Ref<Mechanics::Hints::ShowHintPathOldMechanic>> availableHints;

 protected:
  void Awake() override { availableHints = hints; }
  // A running hint belongs to its level: it stops when the level goes.
  void OnDestroy() override { tokenSource.Cancel(); }
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::CancellationTokenSource tokenSource;
};

}  // namespace Games
