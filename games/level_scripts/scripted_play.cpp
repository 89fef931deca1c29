/*
 * Plays one level by stepping the engine by hand: each pass of the loop injects the script's
 * fingers and then steps one frame, until the play task completes or the settling frames run out.
 * Whatever the ending, held fingers are lifted and the level root and any camera put up here are
 * destroyed before the result is returned.
 */
#include "games/level_scripts/scripted_play.hpp"

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"

namespace Games::LevelScripts {

Engine::Ref<Engine::SceneObject> PutUpLevelCamera() {
  // The empty reference also tells PlayScripted that there is no camera of its own to destroy
  // afterwards.
  if (Engine::Camera::Main()) return {};
  auto object = Engine::SceneObject::Create("LevelCamera");
  object->SetTag("MainCamera");
  object->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  auto camera = object->AddComponent<Engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(8.0f);
  return object;
}

ScriptedPlayResult PlayScripted(const Engine::Template& level, const FingerScript& script, int settleFrames) {
  ScriptedPlayResult result;
  auto camera = PutUpLevelCamera();
  FingerScriptPlayer fingers(script);
  auto root = Engine::Instantiate(level);
  auto play = AutoPlayLevel(root);
  int settled = 0;
  while (!play.IsCompleted()) {
    // Settling frames count only while no fingers are reported. With settleFrames 2, two more
    // frames are stepped and the third refusal leaves the loop.
    if (fingers.InjectNextFrame()) {
      ++result.scriptFrames;
    } else if (++settled > settleFrames) {
      break;
    }
    Engine::Player::Step(script.FrameSeconds());
    ++result.frames;
  }
  // Taken before LiftAll, which moves the player to the end of its script and would make this true
  // in every case.
  result.scriptEnded = fingers.Ended();
  if (!result.scriptEnded) {
    fingers.LiftAll();
    Engine::Player::Step(script.FrameSeconds());
  }
  if (!play.IsCompleted()) {
    // Stuck: end the level so nothing of it runs on, then say where it stopped moving.
    if (auto player = root ? root->GetComponentInChildren<LevelPlayer>() : Engine::Ref<LevelPlayer>()) player->Cancel();
    // The cancel may need frames to reach the task. The bound of 10 keeps a play that does not
    // react from looping forever.
    for (int i = 0; i < 10 && !play.IsCompleted(); ++i) Engine::Player::Step(script.FrameSeconds());
    result.failure = "stuck at frame " + std::to_string(result.scriptFrames) + " (the finger script ended there; " +
                     std::to_string(settleFrames) + " more frames changed nothing)";
  } else if (play.IsCompletedSuccessfully()) {
    // The result is read only from a task that completed successfully; a task can do so without a
    // win, which is reported as a failure of its own.
    result.outcome = play.Result();
    if (!result.outcome.Won()) {
      result.failure = "ended without a win at frame " + std::to_string(result.frames);
      if (!result.outcome.error.empty()) result.failure += ": " + result.outcome.error;
    }
  } else {
    result.failure = "the play failed at frame " + std::to_string(result.frames);
  }
  if (root) Engine::Object::Destroy(root);
  if (camera) Engine::Object::Destroy(camera);
  Engine::Player::Step(script.FrameSeconds());  // the destroys take effect at the end of a frame
  return result;
}

}  // namespace Games::LevelScripts
