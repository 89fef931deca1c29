#pragma once
#include <string>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/tasks/task.hpp"
#include "games/level_player/level_player.hpp"
#include "visualflow/services/dialog_manager.hpp"

namespace Engine {
class SceneObject;
class Template;
}  // namespace Engine

namespace Kel::Sheet {
class RSDAsset;
}

namespace Games {

// How one headless play of a level ended, and what its script announced on the event hub.
struct AutoPlayOutcome {
  enum class End {
    Completed,      // the script ran to its end
    Failed,         // the script (or the play) failed; `error` says why
    Canceled,       // the script ended by a cancellation
    NoLevelPlayer,  // nothing to play: no active LevelPlayer
    TimedOut,       // the time limit passed first; the level was cancelled
  };
  End end = End::NoLevelPlayer;
  int wins = 0;              // "lvwin" broadcasts during the play
  int bonusCompletions = 0;  // "lvbncoml" broadcasts during the play
  std::string error;

  bool Won() const { return end == End::Completed && wins > 0; }
};

// Registers what mechanics and dialogs look up when a level runs without the game context, in
// this order: the pool service (and a pool keeper when the scene has none), a localization service over `localizeAsset`
// (initialised; null gives empty tables), `dialogManager` (none: a logging dialog manager on a new object), the bus
// audio service and the native vibrator. No message bus, command bus, save, configuration or ads.
void RegisterAutoPlayServices(Kel::Sheet::RSDAsset* localizeAsset,
                              Engine::Ref<VisualFlow::Services::DialogManager> dialogManager);

// Plays `player` once on the frame loop (the caller steps frames) and reports how it ended. Never
// throws: every failure is in the outcome and written to the log. A positive `timeLimitSeconds`
// (unscaled time) cancels a level still running then, for scripts that wait for a player.
Engine::Task<AutoPlayOutcome> AutoPlayLevel(Engine::Ref<LevelPlayer> player, double timeLimitSeconds = 0.0);
// The first active LevelPlayer on `root` or below it.
Engine::Task<AutoPlayOutcome> AutoPlayLevel(const Engine::Ref<Engine::SceneObject>& root,
                                            double timeLimitSeconds = 0.0);
// Instantiates a loaded level template, plays it and destroys the instance at the end.
Engine::Task<AutoPlayOutcome> AutoPlayLevel(const Engine::Template& level, double timeLimitSeconds = 0.0);

// The scene component that tries one level on its own: registers the services when created,
// takes the first active LevelPlayer of the loaded scenes and plays it once before its first frame.
class LevelAutoPlay : public Engine::Component {
 public:
  Engine::AssetRef<Kel::Sheet::RSDAsset> gameSheetData;
  Engine::AssetRef<Kel::Sheet::RSDAsset> localizeAsset;
  Engine::Ref<VisualFlow::Services::DialogManager> dialogManager;
  Engine::Ref<LevelPlayer> levelRoot;

  // The last play's outcome once it ended.
  const AutoPlayOutcome& Outcome() const { return outcome_; }
  bool Finished() const { return finished_; }

 protected:
  void Awake() override;
  void Start() override;
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::Task<> Run();
  AutoPlayOutcome outcome_;
  bool finished_ = false;
};

}  // namespace Games
