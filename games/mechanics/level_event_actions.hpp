#pragma once
#include <string>

#include "games/actions/broadcast_step.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics {

// The steps by which a level's script speaks to the game around it. Each does its one thing
// inside OnExecuting and completes in the same call, whatever the token says; each run does it
// again. A listener's failure fails the step. "playAgain" tears the level down inside the
// broadcast; the step then ends as a destroyed action does.

// Broadcasts "playAgain": the game scene replays the level.
class PlayAgain : public Actions::BroadcastStep<Kel::EventSystem::EventKey::PlayAgain> {};

// Broadcasts "showhint": the game scene shows the next hint.
class ShowHint : public Actions::BroadcastStep<Kel::EventSystem::EventKey::ShowHint> {};

// Broadcasts "turnofftimer": the game scene stops the level's timer (once per level).
class TurnOffTimer : public Actions::BroadcastStep<Kel::EventSystem::EventKey::TurnOffTimer> {};

// Broadcasts "updateprogressbar": the HUD advances its step bar by one step.
class UpdateProgressBar : public Actions::BroadcastStep<Kel::EventSystem::EventKey::UpdateProgressBar> {};

// Logs `eventName` on the analytics platform itself (not the developer tracker) with exactly one
// text parameter, "step_info" = `value`. Neither is checked: empty texts are sent as they are.
// Without an analytics platform the step logs a warning and completes.
class StageTracking : public VisualFlow::Actions::VisualAction {
 public:
  std::string eventName;
  std::string value;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

enum class HapticFeedbackType : int { LightFeedback = 0, MediumFeedback = 1, HeavyFeedback = 2 };

// One impact of the haptic plug-in itself, not the vibration service, so the player's vibration
// switch does not silence it. A value outside the three gives no pulse.
class Haptic : public VisualFlow::Actions::VisualAction {
 public:
  HapticFeedbackType feedbackType = HapticFeedbackType::MediumFeedback;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace Games::Mechanics
