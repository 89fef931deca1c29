/*
 * Control passes between steps through the starters' `stepStarted` flags: enabling the manager
 * sets the first, StartStep polls its own, and EndStep calls NextStep, which moves `currentStep`
 * on and sets the following one. The same `currentStep` is the index of the right tool, so the
 * finger handlers judge each press against it. `selectedTool` and `isAreaEmpty` carry one press
 * from down through update to up.
 */
#include "games/mechanics/tools/tool_steps.hpp"

#include <cstddef>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "games/mechanics/feedback.hpp"
#include "kel/event_system/messenger.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

Engine::Task<> StartStep::OnExecuting(Engine::CancellationToken cancellationToken) {
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return stepStarted; }, cancellationToken);
}

FingerHandlers ToolOptionLevelManager::EnabledHandlers() {
  FingerHandlers handlers;
  handlers.down = AfterSelection(this, &ToolOptionLevelManager::FingerDownHandler);
  handlers.update = Handler(this, &ToolOptionLevelManager::FingerUpdateHandler);
  handlers.up = Handler(this, &ToolOptionLevelManager::FingerUpHandler);
  return handlers;
}

void ToolOptionLevelManager::OnEnable() {
  ReactiveComponent::OnEnable();
  // No starter is a template fault; the level then simply has no step to open.
  if (starters.empty() || !starters.front()) {
    Engine::Log::Error("ToolOptionLevelManager on '" + GetSceneObject().Name() + "' has no first step starter");
    return;
  }
  starters.front()->stepStarted = true;
}

// With three starters and `currentStep` at 2, next is 3 and the index stays at 2. An empty slot in
// the list still moves the index on but opens nothing.
void ToolOptionLevelManager::NextStep() {
  const int next = currentStep + 1;
  if (next >= static_cast<int>(starters.size())) return;
  currentStep = next;
  if (const auto& starter = starters[static_cast<size_t>(next)]) starter->stepStarted = true;
}

void ToolOptionLevelManager::FingerDownHandler(Engine::Finger& /*finger*/) {
  for (const auto& tool : tools) {
    if (tool && tool->IsSelected()) {
      selectedTool = tool;
      return;
    }
  }
}

void ToolOptionLevelManager::FingerUpdateHandler(Engine::Finger& /*finger*/) {
  // `isAreaEmpty` is the latch that limits a press to one judgement; without it a wrong tool
  // resting in the area would cost a heart at every update.
  if (!selectedTool || !isAreaEmpty) return;
  const Engine::Vector3 position = selectedTool->GetTransform().Position();
  if (!interactArea->ContainsWorldSpace({position.x, position.y})) return;
  isAreaEmpty = false;
  // A copy: a listener of the heart event may change the tool list.
  const auto list = tools;
  // With `currentStep` 1 and tools 0 and 1 both selected, only tool 0 counts as wrong and one
  // heart goes.
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k] && list[k]->IsSelected() && static_cast<int>(k) != currentStep) WrongTool();
}

// The finger is not compared with the one that pressed, so a release by any finger drops the held
// tool and rearms the area check.
void ToolOptionLevelManager::FingerUpHandler(Engine::Finger& /*finger*/) {
  if (!selectedTool) return;
  selectedTool = {};
  isAreaEmpty = true;
}

void ToolOptionLevelManager::WrongTool() {
  Vibrate(Pulse::Strong);
  PlaySound("SFX_Game_Failure");
  Kel::EventSystem::Messenger::Broadcast(Kel::EventSystem::EventKey::MinusHeart);
}

Engine::Task<> EndStep::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  toolOptionLevelManager->NextStep();
  co_return;
}

}  // namespace Games::Mechanics
