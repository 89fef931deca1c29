/*
 * Boots a scene by loading it, checking that its context, game scene and presenter exist, then
 * stepping the player until the scene's entry state settles. Each failure leaves through one
 * helper that logs the cause and returns a result without a scene. The checks and the choice of
 * screens come before the first stepped frame, so a badly composed scene fails with a frame count
 * of zero.
 */
#include "games/game_road/game_road.hpp"

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/scenes/scene_manager.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "games/game_context/game_context.hpp"
#include "games/level_scripts/bundled_levels.hpp"
#include "games/presenter/game_presenter.hpp"
#include "games/register_game_types.hpp"
#include "kel/scene_management/base_context.hpp"

namespace Games::GameRoad {

namespace {

// Takes the result by value and keeps its frame count, so a failed boot still tells how far it
// got. The text is logged before it is moved into the result, since a moved-from string no longer
// holds it reliably.
BootResult Fail(BootResult result, std::string error) {
  Engine::Log::Error("[GameRoad] " + error);
  result.scene = {};
  result.error = std::move(error);
  return result;
}

}  // namespace

BootResult BootGameScene(const BootOptions& options) {
  BootResult result;
  // Tested before registration and loading, so a refused second boot leaves the running scene
  // untouched.
  if (Kel::SceneManagement::BaseContext::Instance())
    return Fail(result, "a game context of an earlier boot is still alive; reset the engine first");
  RegisterGameTypes();
  if (!Engine::SceneManager::LoadScene(options.scene))
    return Fail(result, "the scene '" + options.scene + "' could not be loaded");
  if (!Engine::SceneObject::FindObjectOfType<GameContext>())
    return Fail(result, "the scene '" + options.scene + "' has no game context");
  auto scene = Engine::SceneObject::FindObjectOfType<GameScene>();
  if (!scene) return Fail(result, "the scene '" + options.scene + "' has no game scene");
  auto presenter = scene->ScenePresenter().As<GamePresenter>();
  if (!presenter) return Fail(result, "the game scene of '" + options.scene + "' has no game presenter");
  // The presenter exists only once the scene is loaded, and the makers must be in place before
  // stepping can bring up a screen.
  if (!options.screensPlayOn) {
    for (auto screen : {GamePresenter::Screen::Home, GamePresenter::Screen::Win, GamePresenter::Screen::Lose})
      presenter->SetPresenterMaker(screen, GamePresenter::LoggingMaker(screen));
  }

  // The limit counts frames, not real time: the default 3600 frames of 1/60 s allow 60 s of game
  // time. A limit of zero or less steps nothing and ends in the error below.
  while (result.frames < options.maxFrames) {
    // SDK callbacks posted from the stand-ins' worker land in a fixed frame, so a boot repeats.
    Engine::Sdk::SdkServices::Get().Dispatcher().WaitForWorker();
    Engine::Player::Step(options.frameSeconds);
    ++result.frames;
    // A step can destroy the scene, so the reference is tested again before its entry state is
    // read.
    if (!scene) return Fail(result, "the game scene was destroyed during the boot");
    switch (scene->EntryState()) {
      case GameScene::Entry::Entered:
        result.scene = scene;
        Engine::Log::Info("[GameRoad] The game scene was entered after " + std::to_string(result.frames) + " frames");
        return result;
      case GameScene::Entry::Failed:
        return Fail(result, "the boot sequence failed (see the log)");
      // Any other state means the entry is still pending, so stepping goes on.
      default:
        break;
    }
  }
  // Separates a boot that began but ran out of frames from one that never began, which points to a
  // different cause.
  const bool entering = scene->EntryState() != GameScene::Entry::NotEntered;
  return Fail(result, "the game scene was not entered within " + std::to_string(options.maxFrames) + " frames (" +
                          (entering ? "the boot sequence is still running" : "the framework never entered it") + ")");
}

void LevelSounds::Awake() { LevelScripts::PutUpLevelSounds(); }

void RegisterGameRoadTypes(Engine::TypeRegistry& registry) {
  registry.Register<LevelSounds>("Games.GameRoad.LevelSounds").Base<Engine::Component>();
}

}  // namespace Games::GameRoad
