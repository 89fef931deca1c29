#pragma once
#include <string>

#include "games/level_auto_play/level_auto_play.hpp"
#include "games/level_scripts/finger_script.hpp"

#include "engine/core/object.hpp"

namespace Engine {
class SceneObject;
class Template;
}  // namespace Engine

namespace Games::LevelScripts {

// How a level played with its finger script ended.
struct ScriptedPlayResult {
  AutoPlayOutcome outcome;
  int frames = 0;            // frames stepped in all
  int scriptFrames = 0;      // frames the finger script reported fingers in
  bool scriptEnded = false;  // every frame of the script was played
  // Empty on a win. Otherwise why not, with the frame the play stopped or got stuck at.
  std::string failure;

  bool Won() const { return outcome.Won(); }
};

// Headless play of one level on the simulated clock: instantiates `level`, plays it through
// AutoPlayLevel and reports `script`'s fingers before each frame. After the script's last frame
// the level gets `settleFrames` more frames to finish (its end animations); a level still running
// then is cancelled and reported stuck at the frame the script ended. Puts up the level camera
// when the scene has none, and takes it down again. The services come from RegisterAutoPlayServices, which the caller
// runs first. The camera bundled levels are authored against, put up when the scene has no main camera: orthographic, 8
// units half height, at z = -10. Null when a main camera is already there.
Engine::Ref<Engine::SceneObject> PutUpLevelCamera();

ScriptedPlayResult PlayScripted(const Engine::Template& level, const FingerScript& script, int settleFrames = 600);

}  // namespace Games::LevelScripts
