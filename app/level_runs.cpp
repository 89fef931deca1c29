/*
 * Plays bundled levels through the game scene, either headless with finger scripts or in a window
 * with the player's mouse. The headless runs call StartRun, boot the scene, take the level list
 * from its catalogue, play through PlayAndReport, write any requested screenshot and call EndRun
 * last. The windowed start boots the same way but returns at once, leaving a coroutine to watch
 * the scene's win and failure counters and quit the game. Levels are chosen by a 1-based position
 * in the catalogue's list.
 */
#include "app/level_runs.hpp"

#include <cstdio>
#include <memory>

#include "engine/core/application.hpp"
#include "engine/tasks/async.hpp"
#include "games/game_road/game_road.hpp"
#include "games/game_scene/game_scene.hpp"
#include "games/level_scripts/scene_scripted_play.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/localization/i_localization_service.hpp"
#include "kel/services/service_locator.hpp"

namespace App {

namespace {

// Looks up the text key "level_" plus the id, so id "7" reads "level_7"; with no localization
// service registered the bare id is the title.
std::string TitleOf(const Games::LevelRuntime& level) {
  const auto texts = Kel::Services::ServiceLocator::GetService<Kel::Localization::ILocalizationService>();
  return texts ? texts->GetLocalizedString("level_" + level.Id()) : level.Id();
}

// Boots the game scene as a player's start does; empty (with a line printed) when it cannot.
Engine::Ref<Games::GameScene> BootForLevels() {
  auto boot = Games::GameRoad::BootGameScene();
  if (!boot) std::printf("The game could not boot: %s\n", boot.error.c_str());
  return boot.scene;
}

// An empty result covers both a missing catalogue and one without levels, so callers need only
// check the size.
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
    // The simulated clock counts 60 frames to a second: 90 frames print as 1.50 s.
    std::printf("level %d/%zu %s \"%s\": won in %d frames (%.2f s)\n", level.Order(), count, level.Id().c_str(),
                title.c_str(), frames, frames / 60.0);
  } else {
    std::printf("level %d/%zu %s \"%s\" (%s): NOT WON, %s\n", level.Order(), count, level.Id().c_str(), title.c_str(),
                level.PrefabAddress().c_str(), result.failure.c_str());
  }
  // Flushed after each level so progress shows during a long run even when the output goes to a
  // pipe or file.
  std::fflush(stdout);
  return result.Won();
}

}  // namespace

int RunAutoplay(const HostOptions& options) {
  if (!StartRun(options, "autoplay", true)) return 1;
  Games::GameScene* scene = BootForLevels().TryGet();
  if (!scene) {
    // Once StartRun has succeeded, each way out passes through EndRun.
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
  // Without the empty check, a catalogue with no levels would pass as 0 of 0 won.
  return shot && !levels.empty() && won == levels.size() ? 0 : 1;
}

int RunLevelHeadless(const HostOptions& options, int order) {
  if (!StartRun(options, "headless", true)) return 1;
  Games::GameScene* scene = BootForLevels().TryGet();
  const auto levels = scene ? SceneOrder(*scene) : std::vector<Games::RemoteLevel::LevelPtr>{};
  bool won = false;
  // Nothing to print here: BootForLevels has already given the reason.
  if (!scene) {
  } else if (order < 1 || static_cast<std::size_t>(order) > levels.size()) {
    std::printf("There is no level %d (the game has %zu).\n", order, levels.size());
  } else {
    won = PlayAndReport(*scene, *levels[static_cast<std::size_t>(order - 1)], levels.size());
  }
  // With no scene the screenshot is skipped; the exit code is still 1 because won stayed false.
  const bool shot = !scene || WriteRequestedScreenshot(options);
  EndRun();
  return won && shot ? 0 : 1;
}

bool StartInteractiveLevel(int order) {
  // The level is played through the game scene, as a player's start plays it (its HUD, hearts and
  // end of level), and the window closes when it ends.
  const Engine::Ref<Games::GameScene> booted = BootForLevels();
  Games::GameScene* scene = booted.TryGet();
  if (!scene) return false;
  const auto levels = SceneOrder(*scene);
  // The test for order < 1 comes first, so a negative number never reaches the unsigned cast,
  // where it would turn huge.
  if (order < 1 || static_cast<std::size_t>(order) > levels.size()) {
    std::printf("There is no level %d (the game has %zu).\n", order, levels.size());
    return false;
  }
  const auto& level = *levels[static_cast<std::size_t>(order - 1)];
  std::printf("Level %d %s: play it with the mouse.\n", order, level.Id().c_str());
  // Captures nothing, so the coroutine owns all it reads once the lambda object is gone.
  const auto watch = [](Engine::Ref<Games::GameScene> played, Games::GameScene::Counters before,
                        std::string id) -> Engine::Task<> {
    bool won = false;
    // The references point at the coroutine's own parameters and local, which live in its frame
    // until it finishes.
    co_await Engine::Async::WaitUntil([&played, &before, &won] {
      // A scene that is gone also ends the wait, and is reported as ended without a win.
      auto held = played.Lock();
      if (!held) return true;
      won = held->Stats().wins > before.wins;
      return won || held->Stats().failures > before.failures;
    });
    std::printf("Level %s %s.\n", id.c_str(), won ? "won" : "ended without a win");
    Engine::Application::Quit();
  };
  // The counters are copied and the watch started before the broadcast, so an outcome is measured
  // against the state before play.
  watch(booted, scene->Stats(), level.Id()).Forget();
  Kel::EventSystem::Messenger::Broadcast<int>("playlv", order);
  return true;
}

}  // namespace App
