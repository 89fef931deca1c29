#pragma once
#include <string>

#include "games/game_scene/scene_level_play.hpp"
#include "games/level_scripts/finger_script.hpp"

namespace Games {
class GameScene;
class LevelRuntime;
}  // namespace Games

namespace Games::LevelScripts {

// How a level played through the game scene with a finger script ended.
struct SceneScriptedResult {
  SceneLevelOutcome outcome;
  int scriptFrames = 0;  // frames the script reported fingers in
  // Empty on a win. Otherwise what happened instead, with the frame it got stuck or ended at.
  std::string failure;

  bool Won() const { return outcome.Won(); }
};

// Plays catalogue row `level` through the entered game scene the way a player's tap starts it
// ("playlv"), reporting `script`'s fingers before each frame. The level gets `settleSeconds` of
// game time after the script's last frame; one still running then is cleared by the scene and
// reported stuck at the frame the script ended.
SceneScriptedResult PlayScriptedThroughScene(GameScene& scene, const LevelRuntime& level, const FingerScript& script,
                                             double settleSeconds = 10.0);

// The same with the level's own winning script ("levels/scripts/<id>.json").
SceneScriptedResult PlayBundledLevelThroughScene(GameScene& scene, const LevelRuntime& level,
                                                 double settleSeconds = 10.0);

}  // namespace Games::LevelScripts
