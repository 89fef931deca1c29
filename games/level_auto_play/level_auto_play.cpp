/*
 * Plays a level on its own and turns the way it ended into an AutoPlayOutcome. The overloads for a
 * template and a scene object narrow their argument down to a LevelPlayer and hand it to the first
 * overload, which does the work. That one shares its win counters with the event listeners and a
 * time-out flag with the watch task. The component registers services in Awake, before Start
 * launches the play.
 */
#include "games/level_auto_play/level_auto_play.hpp"

#include <cmath>
#include <exception>
#include <memory>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/tasks/async.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "games/audio_service/bus_audio_service.hpp"
#include "games/screens/logging_presenters.hpp"
#include "games/vibration_service/native_vibration.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/localization/localization_service.hpp"
#include "kel/pooling/internal_pool_service.hpp"
#include "kel/pooling/pool_manager.hpp"
#include "kel/services/service_locator.hpp"
#include "kel/sheet/rsd_asset.hpp"

namespace Games {

using Kel::EventSystem::Callback;
using Kel::EventSystem::EventKey;
using Kel::EventSystem::Messenger;
using Kel::Services::ServiceLocator;

// AutoPlayLevel does not call this, so a caller that plays a level without the LevelAutoPlay
// component has to register what the level looks up beforehand.
void RegisterAutoPlayServices(Kel::Sheet::RSDAsset* localizeAsset,
                              Engine::Ref<VisualFlow::Services::DialogManager> dialogManager) {
  ServiceLocator::Register<Kel::Pools::IPoolService>(std::make_shared<Kel::Pooling::InternalPoolService>());
  // The pool service works through the scene's pool keeper; a level played on its own has none.
  if (!Kel::Pooling::PoolManager::DoesInstanceExist())
    Engine::SceneObject::Create("PoolManager")->AddComponent<Kel::Pooling::PoolManager>();
  ServiceLocator::Register<Kel::Localization::ILocalizationService>(
      std::make_shared<Kel::Localization::LocalizationService>(localizeAsset));
  auto manager = dialogManager.Lock();
  if (!manager) {
    manager = Engine::SceneObject::Create("DialogManager")->AddComponent<Screens::LoggingDialogManager>().Lock();
  }
  ServiceLocator::Register<VisualFlow::Services::DialogManager>(manager);
  ServiceLocator::Register<VisualFlow::Services::IAudioService>(std::make_shared<AudioService::BusAudioService>());
  ServiceLocator::Register<VisualFlow::Services::IVibrationService>(
      std::make_shared<VibrationService::NativeVibration>());
}

namespace {

// Counts the level's announcements for the length of one play, however the play ends.
struct AnnouncementLease {
  // Declared before the callbacks because their initialisers capture it. They hold it by shared
  // pointer, so a copied callback still counts into the same outcome.
  std::shared_ptr<AutoPlayOutcome> outcome = std::make_shared<AutoPlayOutcome>();
  Callback<> onWin{[counts = outcome] { ++counts->wins; }};
  Callback<> onBonus{[counts = outcome] { ++counts->bonusCompletions; }};
  AnnouncementLease() {
    Messenger::AddListener(EventKey::LevelWin, onWin);
    Messenger::AddListener(EventKey::LevelCompleteBonus, onBonus);
  }
  ~AnnouncementLease() {
    Messenger::RemoveListener(EventKey::LevelWin, onWin);
    Messenger::RemoveListener(EventKey::LevelCompleteBonus, onBonus);
  }
  // A copy would remove the listeners when it dies, although the constructor had added them only
  // once.
  AnnouncementLease(const AnnouncementLease&) = delete;
  AnnouncementLease& operator=(const AnnouncementLease&) = delete;
};

// Cancels the level when the limit passes first; `stop` ends the watch when the play ends.
Engine::Task<> Watch(std::shared_ptr<LevelPlayer> player, double seconds, std::shared_ptr<bool> timedOut,
                     Engine::CancellationToken stop) {
  try {
    co_await Engine::Async::Delay(seconds, true, stop);
  } catch (const Engine::OperationCanceledException&) {
    // The play ended before the limit, so the flag stays false and the level is not cancelled.
    co_return;
  }
  *timedOut = true;
  Engine::Log::Warning(Engine::Format("Auto-play: {0} still running after {1} s; cancelled",
                                      Engine::Log::Escape(player->GetSceneObject().Name()), seconds));
  // Cancel may resume the awaiting play within this call, so the flag is set beforehand; otherwise
  // the end could be read as Canceled.
  player->Cancel();
}

}  // namespace

Engine::Task<AutoPlayOutcome> AutoPlayLevel(Engine::Ref<LevelPlayer> player, double timeLimitSeconds) {
  auto held = player.Lock();
  if (!held) {
    // The outcome's end keeps its default, NoLevelPlayer.
    Engine::Log::Error("Auto-play: no active LevelPlayer to play");
    AutoPlayOutcome none;
    none.error = "no active LevelPlayer";
    co_return none;
  }
  // Listening starts before Play, so announcements made during its first steps are counted too.
  AnnouncementLease lease;
  Engine::CancellationTokenSource stopWatch;
  auto timedOut = std::make_shared<bool>(false);
  // Zero, negative, infinite and NaN limits start no watch: NaN fails the first test and infinity
  // the second.
  if (timeLimitSeconds > 0.0 && std::isfinite(timeLimitSeconds))
    Watch(held, timeLimitSeconds, timedOut, stopWatch.Token()).Forget();
  std::exception_ptr failure;
  bool canceled = false;
  try {
    co_await held->Play();
  } catch (const Engine::OperationCanceledException&) {
    canceled = true;
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached after success, cancellation and failure alike, so a pending watch does not go on to
  // cancel a level that has already ended.
  stopWatch.Cancel();
  AutoPlayOutcome outcome = *lease.outcome;
  // Later assignments win: a failure outranks a time-out, which outranks a cancellation. When the
  // watch cancels the script, both canceled and timedOut are true and the end becomes TimedOut; if
  // the script throws another error instead, it becomes Failed.
  outcome.end = canceled ? AutoPlayOutcome::End::Canceled : AutoPlayOutcome::End::Completed;
  if (*timedOut) outcome.end = AutoPlayOutcome::End::TimedOut;
  if (failure) {
    outcome.end = AutoPlayOutcome::End::Failed;
    // Rethrown only to reach the message; something not derived from std::exception has none and
    // gets a fixed text.
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      outcome.error = error.what();
    } catch (...) {
      outcome.error = "unknown failure";
    }
    Engine::Log::Exception(failure);
  }
  co_return outcome;
}

// With an expired root or no player below it, the reference stays empty and the first overload
// reports NoLevelPlayer.
Engine::Task<AutoPlayOutcome> AutoPlayLevel(const Engine::Ref<Engine::SceneObject>& root, double timeLimitSeconds) {
  Engine::Ref<LevelPlayer> player;
  if (auto object = root.Lock()) {
    auto players = object->GetComponentsInChildren<LevelPlayer>();
    if (!players.empty()) player = players.front();
  }
  co_return co_await AutoPlayLevel(player, timeLimitSeconds);
}

Engine::Task<AutoPlayOutcome> AutoPlayLevel(const Engine::Template& level, double timeLimitSeconds) {
  auto instance = Engine::Instantiate(level);
  auto outcome = co_await AutoPlayLevel(instance, timeLimitSeconds);
  // The level may have destroyed itself during the play, so the reference is tested again.
  if (instance) Engine::Object::Destroy(instance);
  co_return outcome;
}

void LevelAutoPlay::Awake() {
  // Neither a routine owner nor a serializer: each asset reads its rows with the default reader.
  if (gameSheetData) gameSheetData->Init({}, nullptr);
  if (localizeAsset) localizeAsset->Init({}, nullptr);
  // Comes after the Init calls, so the localization service is built over an initialised sheet.
  RegisterAutoPlayServices(localizeAsset.Get(), dialogManager);
  // Replaces whatever levelRoot held before. If nothing is found, Run still finishes, with
  // NoLevelPlayer as the end.
  levelRoot = Engine::SceneObject::FindObjectOfType<LevelPlayer>();
}

// Nobody awaits this task, so the end of the play is seen through Finished().
void LevelAutoPlay::Start() { Run().Forget(); }

Engine::Task<> LevelAutoPlay::Run() {
  outcome_ = co_await AutoPlayLevel(levelRoot);
  // Set after the outcome is stored, so once Finished() is true, Outcome() holds the ended play's
  // result.
  finished_ = true;
}

}  // namespace Games
