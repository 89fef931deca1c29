#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/registry/type_registry.hpp"
#include "games/game_scene/game_scene.hpp"

// The game's one road, headless: boots the shipped game scene exactly as a player's start does
// (game context, splash and boot sequence, the eight screens, the scene's entry) on the simulated
// clock, and hands back the entered GameScene, over which PlayLevelThroughScene plays catalogue
// rows (Services().LevelRepository holds the bundled levels).
//
// Needs: a fresh engine (Engine::Player::Reset since any earlier boot: the context lives for the
// whole run of an engine), the content root set (Engine::Paths), the data folder where the save
// and the stored preferences go, and the SDK stand-ins and platform flag as wanted (the editor
// road, the default, starts no ad SDK). Registers the game's types itself and loads the scene
// itself (replacing the active one). Main thread, outside a frame; never throws.
namespace Games::GameRoad {

// The shipped scene file (content/scenes/boot.json): game context, level camera, pool keeper,
// game scene and its game presenter.
inline constexpr const char* kGameSceneName = "boot";

struct BootOptions {
  std::string scene = kGameSceneName;
  float frameSeconds = 1.0f / 60.0f;  // the fixed delta of every stepped frame
  // Frames the boot may take before it counts as stuck (the boot takes about 10 s of game time).
  int maxFrames = 60 * 60;
  // False: the home, win and lose screens are the plain logging ones, so nothing starts a level
  // but the caller. True: the stand-ins of a windowed run, which start the current level when the
  // home screen shows and go on after a win or a failure by themselves.
  bool screensPlayOn = false;
};

struct BootResult {
  Engine::Ref<GameScene> scene;  // the entered scene; empty when the boot failed
  std::string error;             // why not, when it failed
  int frames = 0;                // frames stepped

  explicit operator bool() const { return static_cast<bool>(scene); }
};

// Loads `options.scene` and steps frames until its game scene is entered (the boot complete and
// the home screen shown). A missing scene file, a scene without a game context, a game scene or
// a game presenter, a boot that fails, or one still running after maxFrames is an error naming
// the cause (the log has the details); the engine is left as it is for the caller to reset.
BootResult BootGameScene(const BootOptions& options = {});

// Puts up the bundled levels' sound library when the scene is created (a scene file cannot hold
// another template), so the level road has its sounds in a window as headless.
class LevelSounds final : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }

 protected:
  void Awake() override;
};

void RegisterGameRoadTypes(Engine::TypeRegistry& registry);

}  // namespace Games::GameRoad
