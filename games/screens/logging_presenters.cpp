/*
 * Stands in for the game's screens by writing calls to the log while keeping the behaviour the
 * game depends on. The splash presenter runs the boot steps in order, each with a minimum
 * duration, and the gameplay presenter keeps a countdown and a heart count that can both end a
 * level through the "lvfalse" event. The countdown is a detached coroutine, tied to the presenter
 * by a weak pointer and a generation number. Dialogs are created on demand as scene objects of
 * their own and destroy those objects when hidden.
 */
#include "games/screens/logging_presenters.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/application.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/tasks/async.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/services/audio_service.hpp"

namespace Games::Screens {

namespace {

// Builds the shared line format: Say(kHud, "ShowTimer") logs "[GameplayViewPresenter] ShowTimer".
void Say(const char* presenter, std::string_view what) {
  Engine::Log::Info(std::string("[") + presenter + "] " + std::string(what));
}

constexpr const char* kHud = "GameplayViewPresenter";
constexpr const char* kWin = "WinViewPresenter";
constexpr const char* kLose = "LoseViewPresenter";
constexpr const char* kHome = "HomeViewPresenter";
constexpr const char* kSplash = "SplashViewPresenter";

const char* OnOff(bool value) { return value ? "True" : "False"; }

// One boot stage: its step and its bar's length of time, both awaited before the next stage.
Engine::Task<> Stage(Engine::Task<> step, float seconds) {
  // The stage lasts as long as the slower of the two. With seconds at 1, a step of 0.2 seconds
  // still takes 1 second, and a step of 3 seconds takes 3.
  co_await Engine::Async::WhenAll(std::move(step), Engine::Async::Delay(seconds).AsTask());
}

}  // namespace

HeadlessSplashViewPresenter::HeadlessSplashViewPresenter(const Engine::Ref<Kel::UI::BaseScenePresenter>& scenePresenter,
                                                         const Engine::Ref<Engine::Transform>& transform,
                                                         bool isFirstSession)
    : SplashViewPresenter(scenePresenter, transform), isFirstSession_(isFirstSession) {}

// Gives 1 second in the editor. Elsewhere it gives 10 when "is_show_aoa" is true and this is not
// the first session, and 6 in every other case, including a missing configuration.
float HeadlessSplashViewPresenter::ServicePhaseSeconds(const IBootContext& context) const {
  if (Engine::Application::IsEditor()) return 1.0f;
  const auto config = context.Config();
  if (!config) {
    Engine::Log::Error(
        "[SplashViewPresenter] No configuration after the configuration step; \"is_show_aoa\" reads false");
    return 6.0f;
  }
  const auto value = config->GetValue("is_show_aoa");
  // A key without a value counts as false, so the shorter phase applies.
  const bool showAoa = value && value->Boolean();
  return showAoa && !isFirstSession_ ? 10.0f : 6.0f;
}

// Progress moves through 0.1, 0.2, 0.8 and 1.0, and the music stage leaves it at 0.2. With instant
// steps the boot takes 1 + 1 + 1 + 6 + 0.3 = 9.3 seconds, or 13.3 with the longer service phase.
Engine::Task<> HeadlessSplashViewPresenter::Load(IBootContext& context) {
  // The presenter may be dropped by the scene while the boot waits; the sequence keeps it.
  const auto self = shared_from_this();
  Say(kSplash, "Load: CheckForUpdate");
  co_await Stage(context.CheckForUpdate(), 1.0f);
  progress_ = 0.1f;
  Say(kSplash, "Load: InitConfigService");
  co_await Stage(context.InitConfigService(), 1.0f);
  progress_ = 0.2f;
  Say(kSplash, "Load: BgMusic_Loading");
  if (auto audio = Kel::Services::ServiceLocator::GetService<VisualFlow::Services::IAudioService>())
    audio->PlaySound("BgMusic_Loading");
  else
    Engine::Log::Warning("[SplashViewPresenter] No audio service: the loading music is skipped");
  co_await Engine::Async::Delay(1.0);
  // Read only at this point because the answer depends on the configuration that InitConfigService
  // has just prepared.
  const float servicePhase = ServicePhaseSeconds(context);
  Say(kSplash, Engine::Format("Load: InitServices {0}", servicePhase));
  co_await Stage(context.InitServices(), servicePhase);
  progress_ = 0.8f;
  Say(kSplash, "Load: Finish");
  co_await Engine::Async::Delay(0.3);
  progress_ = 1.0f;
}

void LoggingGameplayViewPresenter::PlayBgMusic(const std::string& soundName) { Say(kHud, "PlayBgMusic " + soundName); }
void LoggingGameplayViewPresenter::SetHeartVisible(bool visible) {
  Say(kHud, std::string("SetHeartVisible ") + OnOff(visible));
  // Only showing the hearts refills them; hiding them leaves the count as it was.
  if (visible) hearts_ = kHearts;
}
void LoggingGameplayViewPresenter::SetProgressBarVisibility(bool visible) {
  Say(kHud, std::string("SetProgressBarVisibility ") + OnOff(visible));
}
void LoggingGameplayViewPresenter::SetTotalSteps(int steps) {
  totalSteps_ = steps;
  Say(kHud, Engine::Format("totalSteps {0}", steps));
}
void LoggingGameplayViewPresenter::UpdateProgress() { Say(kHud, Engine::Format("UpdateProgress of {0}", totalSteps_)); }
void LoggingGameplayViewPresenter::ShowTimer() { Say(kHud, "ShowTimer"); }
void LoggingGameplayViewPresenter::HideTimer() { Say(kHud, "HideTimer"); }
void LoggingGameplayViewPresenter::StartTimer(float seconds) {
  Say(kHud, Engine::Format("StartTimer {0}", seconds));
  RestartCountdown(seconds);
}
// Shared by StartTimer and ReviveTimer. Raising the generation retires a countdown that is still
// waiting, so two loops never take seconds off the same timer. It also lifts a pause left over
// from the previous countdown.
void LoggingGameplayViewPresenter::RestartCountdown(float seconds) {
  const int generation = ++timerGeneration_;
  timeLeft_ = seconds;
  timerFrozen_ = false;
  timerRunning_ = true;
  // Nobody awaits the countdown; it runs by itself until one of its own checks ends it.
  CountDown(generation).Forget();
}
void LoggingGameplayViewPresenter::StopTimer() {
  Say(kHud, "StopTimer");
  // The waiting loop is not interrupted. It notices the new generation when its current second is
  // over and leaves then, while TimeLeft reads 0 immediately.
  ++timerGeneration_;
  timerRunning_ = false;
}
void LoggingGameplayViewPresenter::PauseTimer() {
  Say(kHud, "PauseTimer");
  // The loop keeps waking each second while frozen but takes nothing off. A pause that covers no
  // wake-up therefore costs no time and saves none.
  timerFrozen_ = true;
}
void LoggingGameplayViewPresenter::ResumeTimer() {
  Say(kHud, "ResumeTimer");
  timerFrozen_ = false;
}
void LoggingGameplayViewPresenter::ReviveTimer(float seconds) {
  Say(kHud, Engine::Format("ReviveTimer {0}", seconds));
  // A revive never shortens the time left: with 12 seconds remaining, ReviveTimer(30) gives 30,
  // and with 40 remaining it stays at 40. After the countdown has run out TimeLeft is 0, so the
  // full amount is granted.
  RestartCountdown(std::max(seconds, TimeLeft()));
}

Engine::Task<> LoggingGameplayViewPresenter::CountDown(int generation) {
  // Held by the countdown, so a presenter dropped mid-count is never touched after it goes.
  const std::weak_ptr<LoggingGameplayViewPresenter> weak =
      std::static_pointer_cast<LoggingGameplayViewPresenter>(shared_from_this());
  for (;;) {
    co_await Engine::Async::Delay(1.0);
    // Locked anew after every wait and released at the end of each pass, so the sleeping countdown
    // does not keep the presenter alive, yet the presenter cannot vanish in the middle of a pass.
    const auto self = weak.lock();
    // The generation catches a countdown that was replaced by a newer one, a case where
    // timerRunning_ is true again and would not reveal it.
    if (!self || self->timerGeneration_ != generation || !self->timerRunning_) co_return;
    if (self->timerFrozen_) continue;
    self->timeLeft_ -= 1.0f;
    if (self->timeLeft_ > 0.0f) continue;
    // Cleared before the broadcast, so listeners read TimeLeft as 0. A listener may also start a
    // new countdown during the broadcast without having its running flag cleared afterwards.
    self->timerRunning_ = false;
    Say(kHud, "time is up");
    Kel::EventSystem::Messenger::Broadcast<>("lvfalse");
    co_return;
  }
}
void LoggingGameplayViewPresenter::FadeOutView() { Say(kHud, "FadeOut"); }
void LoggingGameplayViewPresenter::OnShow() {
  Say(kHud, "Show");
  // Paired with the removal in OnHide, so events are answered only between a show and a hide.
  Listen(true);
}
void LoggingGameplayViewPresenter::OnHide() {
  Say(kHud, "Hide");
  Listen(false);
}

// Adds or removes the whole set of listeners. Both branches use callbacks built from the same
// target and methods, and removal relies on such a fresh callback matching the one added earlier.
// A new event therefore needs a line in each branch.
void LoggingGameplayViewPresenter::Listen(bool add) {
  using Kel::EventSystem::Callback;
  using Kel::EventSystem::Messenger;
  const std::weak_ptr<LoggingGameplayViewPresenter> self =
      std::static_pointer_cast<LoggingGameplayViewPresenter>(shared_from_this());
  const Callback<> complete(self, &LoggingGameplayViewPresenter::OnLevelComplete);
  const Callback<> minusHeart(self, &LoggingGameplayViewPresenter::OnMinusHeart);
  const Callback<> updateBar(self, &LoggingGameplayViewPresenter::OnUpdateProgressBar);
  const Callback<> resetBar(self, &LoggingGameplayViewPresenter::OnResetProgressBar);
  const Callback<bool> element(self, &LoggingGameplayViewPresenter::OnShowGameplayElement);
  if (add) {
    Messenger::AddListener<>("lvcomplete", complete);
    Messenger::AddListener<>("minusheart", minusHeart);
    Messenger::AddListener<>("updateprogressbar", updateBar);
    Messenger::AddListener<>("resetprogressbar", resetBar);
    // This event carries a bool, so its listener is added and removed under that type, unlike the
    // four without arguments.
    Messenger::AddListener<bool>("showgameplayelement", element);
  } else {
    Messenger::RemoveListener<>("lvcomplete", complete);
    Messenger::RemoveListener<>("minusheart", minusHeart);
    Messenger::RemoveListener<>("updateprogressbar", updateBar);
    Messenger::RemoveListener<>("resetprogressbar", resetBar);
    Messenger::RemoveListener<bool>("showgameplayelement", element);
  }
}

void LoggingGameplayViewPresenter::OnLevelComplete() {
  Say(kHud, "lvcomplete");
  // A won level's countdown must not fail it afterwards.
  ++timerGeneration_;
  timerRunning_ = false;
}
void LoggingGameplayViewPresenter::OnMinusHeart() {
  Say(kHud, "minusheart");
  // Once the hearts are gone, further events are ignored and the loss is announced once. From 5,
  // four events only lower the count, the fifth broadcasts, and a sixth does nothing until
  // SetHeartVisible(true) refills them.
  if (hearts_ <= 0) return;
  if (--hearts_ > 0) return;
  Kel::EventSystem::Messenger::Broadcast<>("lvfalse");
  Kel::EventSystem::Messenger::Broadcast<>("showoutoflivedialog");
}
void LoggingGameplayViewPresenter::OnUpdateProgressBar() { UpdateProgress(); }
void LoggingGameplayViewPresenter::OnResetProgressBar() { Say(kHud, "resetprogressbar"); }
void LoggingGameplayViewPresenter::OnShowGameplayElement(bool show) {
  Say(kHud, std::string("showgameplayelement ") + OnOff(show));
}

void LoggingWinViewPresenter::SetIsPremiumLevel(bool premium) {
  isPremiumLevel_ = premium;
  Say(kWin, std::string("isPremiumLevel ") + OnOff(premium));
}
void LoggingWinViewPresenter::OnShow() { Say(kWin, "Show"); }
void LoggingWinViewPresenter::OnHide() { Say(kWin, "Hide"); }
void LoggingLoseViewPresenter::OnShow() { Say(kLose, "Show"); }
void LoggingLoseViewPresenter::OnHide() { Say(kLose, "Hide"); }
void LoggingHomeViewPresenter::OnShow() { Say(kHome, "Show"); }
void LoggingHomeViewPresenter::OnHide() { Say(kHome, "Hide"); }

// Not a coroutine: the log line and the stored flag are done before the caller receives the
// finished task.
Engine::Task<> LoggingNewModeTutorial::StartTutorial() {
  Say("NewModeTutorial", "StartTutorial");
  Engine::Prefs::SetInt("IsPlayTutorial", 1);
  return Engine::Task<>::CompletedTask();
}

namespace {
// These names serve both as log tags and as the names of the scene objects created for the
// dialogs.
constexpr const char* kOk = "NotificationOkDialog";
constexpr const char* kAutoHide = "AutoHideNotificationDialog";
constexpr const char* kRate = "RateDialog";

// Destroys the whole scene object and not just the component. This fits NewDialog, which gives
// every dialog an object of its own.
void DestroyOwnObject(Engine::Component& dialog) { Engine::Object::Destroy(dialog.SceneObjectRef()); }
}  // namespace

void LoggingNotificationOkDialog::SetTitleText(const std::string& text) { Say(kOk, "title " + text); }
void LoggingNotificationOkDialog::SetContentText(const std::string& text) { Say(kOk, "content " + text); }
void LoggingNotificationOkDialog::SetButtonText(const std::string& text) { Say(kOk, "button " + text); }
void LoggingNotificationOkDialog::OnShow() { Say(kOk, "Show"); }
void LoggingNotificationOkDialog::OnHide() {
  Say(kOk, "Hide");
  // Comes last, after the log line, because the dialog's object is given up here. The next show
  // needs a newly spawned dialog.
  DestroyOwnObject(*this);
}

void LoggingAutoHideNotificationDialog::SetText(const std::string& text) { Say(kAutoHide, "text " + text); }
void LoggingAutoHideNotificationDialog::OnShow() { Say(kAutoHide, "Show"); }
void LoggingAutoHideNotificationDialog::OnHide() {
  Say(kAutoHide, "Hide");
  DestroyOwnObject(*this);
}

void LoggingRateDialog::OnShow() { Say(kRate, "Show"); }
void LoggingRateDialog::OnHide() {
  Say(kRate, "Hide");
  DestroyOwnObject(*this);
}

namespace {
// Creates a child object under the parent and puts the dialog component on it. The result is an
// empty reference when the object could not be created.
template <class Dialog>
Engine::Ref<VisualFlow::Services::BaseModalDialog> NewDialog(Engine::Transform& parent, const char* name) {
  auto object = Engine::SceneObject::Create(name, &parent);
  if (!object) return {};
  return object->AddComponent<Dialog>();
}
}  // namespace

// Matches the exact contract class, not classes derived from it: asking for RateDialog gives a
// LoggingRateDialog, while asking for LoggingRateDialog itself gives an empty reference. The id
// plays no part in the choice.
Engine::Ref<VisualFlow::Services::BaseModalDialog> LoggingDialogManager::SpawnModalDialog(
    std::type_index dialogClass, VisualFlow::Services::DialogId /*id*/) {
  auto& parent = GetSceneObject().GetTransform();
  if (dialogClass == typeid(VisualFlow::Services::NotificationOkDialog))
    return NewDialog<LoggingNotificationOkDialog>(parent, kOk);
  if (dialogClass == typeid(VisualFlow::Services::AutoHideNotificationDialog))
    return NewDialog<LoggingAutoHideNotificationDialog>(parent, kAutoHide);
  if (dialogClass == typeid(RateDialog)) return NewDialog<LoggingRateDialog>(parent, kRate);
  return {};
}

// Pairs each class with its registered name and its base. Templates refer to these strings, so
// changing one breaks the templates that use it. The contract classes declared for the screens,
// NewModeTutorial and RateDialog, are registered ahead of the logging classes that name them as
// base.
void RegisterScreenTypes(Engine::TypeRegistry& registry) {
  using namespace VisualFlow::Services;
  registry.Register<NewModeTutorial>("Games.Screens.NewModeTutorial").Base<Engine::Component>();
  registry.Register<LoggingNewModeTutorial>("Games.Screens.LoggingNewModeTutorial").Base<NewModeTutorial>();
  registry.Register<RateDialog>("Games.Screens.RateDialog").Base<BaseModalDialog>();
  registry.Register<LoggingRateDialog>("Games.Screens.LoggingRateDialog").Base<RateDialog>();
  registry.Register<LoggingNotificationOkDialog>("Games.Screens.LoggingNotificationOkDialog")
      .Base<NotificationOkDialog>();
  registry.Register<LoggingAutoHideNotificationDialog>("Games.Screens.LoggingAutoHideNotificationDialog")
      .Base<AutoHideNotificationDialog>();
  registry.Register<LoggingDialogManager>("Games.Screens.LoggingDialogManager").Base<DialogManager>();
}

}  // namespace Games::Screens
