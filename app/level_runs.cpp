#include "app/level_runs.hpp"

#include <cstdio>
#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "games/game_road/game_road.hpp"
#include "games/game_scene/game_scene.hpp"
#include "games/level_auto_play/level_auto_play.hpp"
#include "games/level_scripts/bundled_levels.hpp"
#include "games/level_scripts/scene_scripted_play.hpp"
#include "games/register_game_types.hpp"
#include "kel/localization/i_localization_service.hpp"
#include "kel/services/service_locator.hpp"

namespace App {

namespace {

using Games::LevelScripts::LoadBundledOrder;

// What a level needs that the boot scene does not give: the game's types and the services its
// steps look up.
void PrepareLevelPlay() {
  Games::RegisterGameTypes();
  Games::LevelScripts::RegisterBundledLevelServices();
}

std::vector<Games::RemoteLevel::LevelPtr> BundledOrder() {
  std::string error;
  auto levels = LoadBundledOrder(error);
  if (levels.empty()) std::printf("No bundled levels: %s\n", error.c_str());
  return levels;
}

std::string TitleOf(const Games::LevelRuntime& level) {
  const auto texts = Kel::Services::ServiceLocator::GetService<Kel::Localization::ILocalizationService>();
  return texts ? texts->GetLocalizedString("level_" + level.Id()) : level.Id();
}

// Boots the game scene as a player's start does; null (with a line printed) when it cannot.
Games::GameScene* BootForLevels() {
  auto boot = Games::GameRoad::BootGameScene();
  if (!boot) {
    std::printf("The game could not boot: %s\n", boot.error.c_str());
    return nullptr;
  }
  return boot.scene.TryGet();
}

std::vector<Games::RemoteLevel::LevelPtr> SceneOrder(Games::GameScene& scene) {
  const auto& catalogue = scene.Services().LevelRepository;
  if (!catalogue || catalogue->GetAll().empty()) {
    std::printf("The game's catalogue lists no level.\n");
    return {};
  }
  return catalogue->GetAll();
}

bool PlayAndReport(Games::GameScene& scene, const Games::LevelRuntime& level, std::size_t count) {
  const auto result = Games::LevelScripts::PlayBundledLevelThroughScene(scene, level);
  const int frames = result.outcome.frames;
  const std::string title = TitleOf(level);
  if (result.Won()) {
    std::printf("level %d/%zu %s \"%s\": won in %d frames (%.2f s)\n", level.Order(), count, level.Id().c_str(),
                title.c_str(), frames, frames / 60.0);
  } else {
    std::printf("level %d/%zu %s \"%s\" (%s): NOT WON, %s\n", level.Order(), count, level.Id().c_str(), title.c_str(),
                level.PrefabAddress().c_str(), result.failure.c_str());
  }
  std::fflush(stdout);
  return result.Won();
}

}  // namespace

int RunAutoplay(const HostOptions& options) {
  if (!StartRun(options, "autoplay", true)) return 1;
  auto* scene = BootForLevels();
  if (!scene) {
    EndRun();
    return 1;
  }
  const auto levels = SceneOrder(*scene);
  std::size_t won = 0;
  for (const auto& level : levels)
    if (PlayAndReport(*scene, *level, levels.size())) ++won;
  std::printf("Autoplay: %zu of %zu levels won.\n", won, levels.size());
  const bool shot = WriteRequestedScreenshot(options);
  EndRun();
  return shot && !levels.empty() && won == levels.size() ? 0 : 1;
}

int RunLevelHeadless(const HostOptions& options, int order) {
  if (!StartRun(options, "headless", true)) return 1;
  auto* scene = BootForLevels();
  const auto levels = scene ? SceneOrder(*scene) : std::vector<Games::RemoteLevel::LevelPtr>{};
  bool won = false;
  if (!scene) {
  } else if (order < 1 || static_cast<std::size_t>(order) > levels.size()) {
    std::printf("There is no level %d (the game has %zu).\n", order, levels.size());
  } else {
    won = PlayAndReport(*scene, *levels[static_cast<std::size_t>(order - 1)], levels.size());
  }
  const bool shot = !scene || WriteRequestedScreenshot(options);
  EndRun();
  return won && shot ? 0 : 1;
}

bool StartInteractiveLevel(int order) {
  PrepareLevelPlay();
  const auto levels = BundledOrder();
  if (order < 1 || static_cast<std::size_t>(order) > levels.size()) {
    std::printf("There is no level %d (the game has %zu).\n", order, levels.size());
    return false;
  }
  const auto& level = *levels[static_cast<std::size_t>(order - 1)];
  auto prefab = Engine::Template::Load(level.PrefabAddress());
  if (!prefab) {
    std::printf("Level %d (%s) could not be loaded; see the log above.\n", order, level.PrefabAddress().c_str());
    return false;
  }
  Games::LevelScripts::PutUpLevelCamera();
  Games::LevelScripts::PutUpLevelSounds();
  std::printf("Level %d %s: play it with the mouse.\n", order, level.Id().c_str());
  [](Engine::Ref<Engine::SceneObject> root, std::string id) -> Engine::Task<> {
    const auto outcome = co_await Games::AutoPlayLevel(root);
    std::printf("Level %s %s.\n", id.c_str(), outcome.Won() ? "won" : "ended without a win");
    Engine::Application::Quit();
  }(Engine::Instantiate(*prefab), level.Id())
                                                                   .Forget();
  return true;
}

}  // namespace App
