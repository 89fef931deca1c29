/*
 * Binds the classes of the level flow to string names in the type registry, each with its base
 * type and the fields and methods to be reached by name. Components are declared under
 * Engine::Component and script steps under VisualAction. Members not listed here are not
 * registered by this code.
 */
#include "games/level_player/register_level_flow_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/hint/hint_player.hpp"
#include "games/level_auto_play/level_auto_play.hpp"
#include "games/level_end/level_end_actions.hpp"
#include "games/level_player/level_player.hpp"
#include "kel/sheet/rsd_asset.hpp"

namespace Games {

void RegisterLevelFlowTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  // Play returns a task and is not listed; StartPlay is the void form, which starts the same play
  // and forgets the task.
  r.Register<LevelPlayer>("Games.LevelPlayer")
      .Base<Engine::Component>()
      .Field("timeline", &LevelPlayer::timeline)
      .Method("Cancel", &LevelPlayer::Cancel)
      .Method("StartPlay", &LevelPlayer::StartPlay);
  r.Register<HintPlayer>("Games.HintPlayer")
      .Base<Engine::Component>()
      .Field("hints", &HintPlayer::hints)
      .Method("CancelHint", &HintPlayer::CancelHint)
      .Method("TestNextHint", &HintPlayer::TestNextHint)
      .Method("GetHints", &HintPlayer::GetHints);
  // LevelWin and LevelBonusComplete inherit through BroadcastStep, but the base declared for them
  // is VisualAction directly.
  r.Register<LevelWin>("Games.LevelWin").Base<VisualAction>();
  r.Register<LevelBonusComplete>("Games.LevelBonusComplete").Base<VisualAction>();
  r.Register<LevelLose>("Games.LevelLose").Base<VisualAction>();
  r.Register<PlayCompleteStage>("Games.PlayCompleteStage")
      .Base<VisualAction>()
      .Field("CheckComplete", &PlayCompleteStage::CheckComplete)
      .Field("IndexStage", &PlayCompleteStage::IndexStage);
  r.Register<ShowPopupContinue>("Games.ShowPopupContinue").Base<VisualAction>();
  // A run does not clear playAgain when it starts, only in OnExit, so a value of true set through
  // this field satisfies the first poll. choiceTrue must be filled, or the run throws once its
  // wait is over.
  r.Register<WaitPlayAgain>("Games.WaitPlayAgain")
      .Base<VisualAction>()
      .Field("choiceTrue", &WaitPlayAgain::choiceTrue)
      .Field("playAgain", &WaitPlayAgain::playAgain);
  r.Register<LevelAutoPlay>("Games.LevelAutoPlay")
      .Base<Engine::Component>()
      .Field("gameSheetData", &LevelAutoPlay::gameSheetData)
      .Field("localizeAsset", &LevelAutoPlay::localizeAsset)
      .Field("dialogManager", &LevelAutoPlay::dialogManager)
      .Field("levelRoot", &LevelAutoPlay::levelRoot);
}

}  // namespace Games
