#pragma once
#include "engine/core/object.hpp"
#include "games/actions/broadcast_step.hpp"
#include "kel/event_system/callback.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace Games {

// The steps that end a level's script. They talk to the game scene through the event hub only.

// Broadcasts "lvwin"; the game scene's win flow runs inside the broadcast. Completes at once.
class LevelWin : public Actions::BroadcastStep<Kel::EventSystem::EventKey::LevelWin> {};

// Broadcasts "lvbncoml" (nothing in the game listens yet). Completes at once.
class LevelBonusComplete : public Actions::BroadcastStep<Kel::EventSystem::EventKey::LevelCompleteBonus> {};

// Placeholders that complete at once whatever their template values say.
class LevelLose : public VisualFlow::Actions::VisualAction {
 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

class PlayCompleteStage : public VisualFlow::Actions::VisualAction {
 public:
  // Carried by the templates; nothing reads them.
  bool CheckComplete = false;
  int IndexStage = 0;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

class ShowPopupContinue : public VisualFlow::Actions::VisualAction {
 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Waits for "playlvagain" with true, then starts `choiceTrue`'s replay without awaiting it. The
// listener is added for the length of one run and removed however the run ends; the wait follows
// the run's token, so a cancelled script or a despawned level stops waiting.
class WaitPlayAgain : public VisualFlow::Actions::VisualAction {
 public:
  // Borrowed: the part of the same level's script to replay.
  Engine::Ref<VisualFlow::Timelines::TimelineReset> choiceTrue;
  // The last value received; false at start and after each completed run.
  bool playAgain = false;

  void CheckPlayAgain(bool value) { playAgain = value; }
  // Polled once per frame; logs "Predicate" and the value.
  bool Predicate();

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExit(Engine::CancellationToken cancellationToken) override;
};

}  // namespace Games
