/*
 * Checks the screens that log their calls instead of drawing them, along with the boot sequence
 * behind the splash. The fixture puts a scene on a canvas and registers a recording audio service;
 * a test then makes a presenter on that scene, drives it by direct calls, hub events or stepped
 * frames, and compares the bracketed log lines it left. The boot tests hold single steps with
 * gates and measure the stages in stepped game time. Logs are cleared after the presenters are
 * made, so the expected lists hold just the calls under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/scene_object.hpp"
#include "games/screens/logging_presenters.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/game_neighbour_fakes.hpp"
#include "tests/support/recording_services.hpp"

namespace {

using namespace Games::Screens;

// A configuration that answers one bool for every key.
class FixedConfig final : public Quova::Configs::IConfigProvider {
 public:
  explicit FixedConfig(bool value) : value_(value) {}
  Engine::Event<>& OnFetchSuccess() override { return onFetchSuccess_; }
  // The key is ignored, so whichever flag the splash asks for has the value the test chose. The
  // caller owns the new object.
  std::unique_ptr<Quova::Configs::IConfigValue> GetValue(std::string_view) const override {
    return std::make_unique<Value>(value_);
  }
  // Returns a finished task, as Fetch does, so the configuration adds no waiting to the measured
  // stage times.
  Engine::Task<> SetDefaultValues(std::shared_ptr<Quova::Configs::IConfigBlueprint>) override {
    return Engine::Task<>::CompletedTask();
  }
  Engine::Task<> Fetch() override { return Engine::Task<>::CompletedTask(); }

 private:
  class Value final : public Quova::Configs::IConfigValue {
   public:
    explicit Value(bool value) : value_(value) {}
    float Float() const override { return value_ ? 1.0f : 0.0f; }
    std::int32_t Int() const override { return value_ ? 1 : 0; }
    std::string String() const override { return value_ ? "true" : "false"; }
    bool Boolean() const override { return value_; }

   private:
    bool value_;
  };
  bool value_;
  Engine::Event<> onFetchSuccess_;
};

class ScreenDefaults : public GamesTests::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    auto canvas = Engine::SceneObject::CreateUI("Canvas");
    scene = canvas->AddComponent<Kel::UI::BaseScenePresenter>();
    // The splash's music arrives here through the locator, which is how the boot tests can read it
    // from audio->played.
    Kel::Services::ServiceLocator::Register<VisualFlow::Services::IAudioService>(audio);
  }
  // Extra arguments follow the scene and its transform, as the splash's first-session flag does.
  template <class P, class... Extra>
  std::shared_ptr<P> Make(Extra... extra) {
    return std::make_shared<P>(scene, scene->GetSceneObject().TransformRef(), extra...);
  }
  std::vector<std::string> InfoLines() const {
    std::vector<std::string> lines;
    // The cast is needed because LogCapture() cannot be called on a const fixture. Searching
    // backwards from position 0 tests just the start of a line, so messages without a leading
    // bracket are left out and exact list comparisons stay possible.
    for (const auto& line : const_cast<ScreenDefaults*>(this)->LogCapture().Messages(Engine::LogLevel::Info))
      if (line.rfind("[", 0) == 0) lines.push_back(line);
    return lines;
  }
  // Changes a copy of the current facts, so the other device values stay as they were.
  void UsePlatform(Engine::RuntimePlatform platform) {
    auto facts = Engine::Application::Device();
    facts.platform = platform;
    Engine::Application::SetDevice(facts);
  }

  Engine::Ref<Kel::UI::BaseScenePresenter> scene;
  std::shared_ptr<TestSupport::RecordingAudioService> audio = std::make_shared<TestSupport::RecordingAudioService>();
};

TEST_F(ScreenDefaults, TheLoggingHudSaysEveryCallWithItsArguments) {
  auto hud = Make<LoggingGameplayViewPresenter>();
  LogCapture().Clear();
  hud->Show();
  hud->PlayBgMusic("BgMusic_Level3");
  hud->SetHeartVisible(true);
  hud->SetProgressBarVisibility(false);
  hud->SetTotalSteps(4);
  hud->UpdateProgress();
  hud->ShowTimer();
  hud->StartTimer(30.5f);
  hud->PauseTimer();
  hud->ResumeTimer();
  hud->ReviveTimer(60.0f);
  hud->StopTimer();
  hud->HideTimer();
  hud->FadeOutView();
  hud->Hide();
  EXPECT_EQ(hud->TotalSteps(), 4);
  const std::string p = "[GameplayViewPresenter] ";
  // The whole list is compared, so a missing, extra or misplaced line fails. Numbers drop needless
  // decimals, 60.0f giving 60, and UpdateProgress repeats the total of 4 set earlier.
  EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                             p + "Show", p + "PlayBgMusic BgMusic_Level3", p + "SetHeartVisible True",
                             p + "SetProgressBarVisibility False", p + "totalSteps 4", p + "UpdateProgress of 4",
                             p + "ShowTimer", p + "StartTimer 30.5", p + "PauseTimer", p + "ResumeTimer",
                             p + "ReviveTimer 60", p + "StopTimer", p + "HideTimer", p + "FadeOut", p + "Hide"}));
}

TEST_F(ScreenDefaults, TheLoggingHudSaysTheHubEventsItAnswersOnlyWhileItShows) {
  using Kel::EventSystem::Messenger;
  auto hud = Make<LoggingGameplayViewPresenter>();
  hud->SetTotalSteps(3);
  // Sent three times below: to a shown HUD, a hidden one and a destroyed one.
  auto broadcastAll = [] {
    Messenger::Broadcast<>("lvcomplete");
    Messenger::Broadcast<>("minusheart");
    Messenger::Broadcast<>("updateprogressbar");
    Messenger::Broadcast<>("resetprogressbar");
    Messenger::Broadcast<bool>("showgameplayelement", false);
  };
  hud->Show();
  LogCapture().Clear();
  broadcastAll();
  const std::string p = "[GameplayViewPresenter] ";
  EXPECT_EQ(InfoLines(), (std::vector<std::string>{p + "lvcomplete", p + "minusheart", p + "UpdateProgress of 3",
                                                   p + "resetprogressbar", p + "showgameplayelement False"}));
  hud->Hide();
  LogCapture().Clear();
  broadcastAll();
  EXPECT_TRUE(InfoLines().empty());

  // A HUD dropped while it shows is never called again.
  hud->Show();
  // Drops the HUD without a Hide, so its destruction has to take the listeners off the hub. One
  // left behind would be called on a dead object by the next broadcast.
  hud.reset();
  LogCapture().Clear();
  broadcastAll();
  EXPECT_TRUE(InfoLines().empty());
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(ScreenDefaults, TheOtherLoggingScreensSayShowHideAndWhatTheyAreTold) {
  auto win = Make<LoggingWinViewPresenter>();
  auto lose = Make<LoggingLoseViewPresenter>();
  auto home = Make<LoggingHomeViewPresenter>();
  LogCapture().Clear();
  win->SetIsPremiumLevel(true);
  win->Show();
  lose->Show();
  EXPECT_TRUE(lose->IsShowing());
  lose->Hide();
  home->Show();
  EXPECT_TRUE(win->IsPremiumLevel());
  // The three screens write to one log, so this also fixes the order of their lines.
  EXPECT_EQ(InfoLines(), (std::vector<std::string>{"[WinViewPresenter] isPremiumLevel True", "[WinViewPresenter] Show",
                                                   "[LoseViewPresenter] Show", "[LoseViewPresenter] Hide",
                                                   "[HomeViewPresenter] Show"}));
}

TEST_F(ScreenDefaults, ScreensAreFoundThroughTheirInterfaceWhateverTheirClass) {
  auto home = Make<LoggingHomeViewPresenter>();
  auto hud = Make<TestSupport::RecordingGameplayViewPresenter>();
  scene->AddViewPresenter(home);
  scene->AddViewPresenter(hud);
  // The lookup goes by interface: the recording class is found as the gameplay screen just as the
  // logging class is found as the home screen.
  EXPECT_EQ(FindViewPresenter<GameplayViewPresenter>(*scene), hud);
  EXPECT_EQ(FindViewPresenter<HomeViewPresenter>(*scene), home);
  EXPECT_EQ(FindViewPresenter<WinViewPresenter>(*scene), nullptr);
}

TEST_F(ScreenDefaults, TheTutorialStandInStoresThatItWasPlayedAndEndsAtOnce) {
  auto object = Engine::SceneObject::Create("NewModeTutorial");
  object->AddComponent<LoggingNewModeTutorial>();
  auto tutorial = object->GetComponent<NewModeTutorial>();
  ASSERT_TRUE(tutorial);
  EXPECT_EQ(Engine::Prefs::GetInt("IsPlayTutorial"), 0);
  // The task is already finished when it is returned, so no frame has to be stepped.
  EXPECT_TRUE(tutorial->StartTutorial().IsCompletedSuccessfully());
  EXPECT_EQ(Engine::Prefs::GetInt("IsPlayTutorial"), 1);
  EXPECT_TRUE(LogCapture().Contains("[NewModeTutorial] StartTutorial"));
  EXPECT_TRUE(Engine::TypeRegistry::Instance().Find("Games.Screens.LoggingNewModeTutorial"));
}

TEST_F(ScreenDefaults, TheLoggingDialogManagerShowsLoggingDialogsOfTheGameCoresClasses) {
  using VisualFlow::Services::DialogId;
  using VisualFlow::Services::NotificationOkDialog;
  auto manager = Engine::SceneObject::Create("Dialogs")->AddComponent<LoggingDialogManager>();
  LogCapture().Clear();
  Engine::Ref<NotificationOkDialog> ok;
  // The answer says whether a dialog was shown, and the dialog itself comes back through the
  // reference.
  ASSERT_TRUE(manager->TryShowModalDialogOnce<NotificationOkDialog>(DialogId::GenericOk, ok));
  ASSERT_TRUE(ok);
  ok->SetContentText("Update new version failed! You can try again later.");
  ok->SetTitleText("Error");
  ok->SetButtonText("OK");
  Engine::Ref<NotificationOkDialog> again;
  // The first dialog is still up, so the second request is refused. It leaves no second Show line
  // in the list below either.
  EXPECT_FALSE(manager->TryShowModalDialogOnce<NotificationOkDialog>(DialogId::GenericOk, again));
  int hidings = 0;
  ok->OnHiding.Add([&hidings](Engine::Ref<VisualFlow::Services::BaseModalDialog>) { ++hidings; });
  ok->Hide();
  // Hide raises the event at once, before a frame is stepped.
  EXPECT_EQ(hidings, 1);
  // Removal is expected by the next frame; after it the reference tests false because its object
  // is gone.
  StepFrames(1);
  EXPECT_FALSE(ok);  // a hidden dialog leaves the screen

  Engine::Ref<RateDialog> rate;
  EXPECT_TRUE(manager->TryShowModalDialogOnce<RateDialog>(DialogId::Rate, rate));
  Engine::Ref<VisualFlow::Services::AutoHideNotificationDialog> notice;
  EXPECT_TRUE(manager->TryShowModalDialog(DialogId::GenericAutoHide, notice));
  notice->SetText("+50 <sprite=0>");
  EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                             "[NotificationOkDialog] Show",
                             "[NotificationOkDialog] content Update new version failed! You can try again later.",
                             "[NotificationOkDialog] title Error", "[NotificationOkDialog] button OK",
                             "[NotificationOkDialog] Hide", "[RateDialog] Show", "[AutoHideNotificationDialog] Show",
                             "[AutoHideNotificationDialog] text +50 <sprite=0>"}));

  // A class the game core does not show has no dialog data.
  Engine::Ref<TestSupport::RecordingRateDialog> other;
  // An unknown class is an exception, unlike the repeated request above, which just returned
  // false.
  EXPECT_THROW(manager->TryShowModalDialog(DialogId::Rate, other), std::invalid_argument);
}

// ---- the boot sequence behind the splash ----

class HeadlessSplash : public ScreenDefaults {
 protected:
  // Steps frames until `done` or `seconds` of game time; the seconds it took.
  double StepUntil(const std::function<bool()>& done, double seconds) {
    double elapsed = 0.0;
    // The condition is tested before each frame, so one already met returns 0. A timeout is not
    // reported as such: the result ends up at or above the limit, where the callers' range checks
    // catch it. The small margin keeps rounding from ending the loop a frame early.
    while (!done() && elapsed < seconds + 1e-6) {
      StepFrames(1, kStep);
      elapsed += kStep;
    }
    return elapsed;
  }
  // The timing checks allow 0.15 s either way, which is three of these frames.
  static constexpr float kStep = 0.05f;
  TestSupport::RecordingBootContext context;
};

TEST_F(HeadlessSplash, RunsTheFiveStagesInOrderEachAwaitingItsStepAndItsBar) {
  // The platform matters because the editor has a much shorter service stage.
  UsePlatform(Engine::RuntimePlatform::Android);
  context.config = std::make_shared<FixedConfig>(true);
  auto splash = Make<HeadlessSplashViewPresenter>(false);
  // Closed before Load, since Load calls the update check right away, before any frame is stepped.
  context.updateGate.Close();
  auto load = splash->Load(context);
  EXPECT_EQ(context.calls, std::vector<std::string>{"CheckForUpdate"});

  // A step slower than its bar holds the stage: 2 s of update check, though the bar takes 1 s.
  StepUntil([] { return false; }, 2.0);
  EXPECT_EQ(context.calls.size(), 1u);
  context.updateGate.Open();
  // Gives the opened gate's waiter time to go on and start the next step.
  StepFrames(2, kStep);
  EXPECT_EQ(context.calls, (std::vector<std::string>{"CheckForUpdate", "InitConfigService"}));
  // The bar marks the ends of the stages: 0.1 after the update check, 0.2 after the configuration,
  // 0.8 after the services and 1 at the end.
  EXPECT_FLOAT_EQ(splash->Progress(), 0.1f);

  // A step faster than its bar waits for the bar: 1 s, then the music and 1 s more.
  const double configStage = StepUntil([&] { return !audio->played.empty(); }, 3.0);
  EXPECT_NEAR(configStage, 1.0, 0.15);
  EXPECT_EQ(audio->played, std::vector<std::string>{"BgMusic_Loading"});
  EXPECT_FLOAT_EQ(splash->Progress(), 0.2f);
  // The third recorded call starts the service stage, so the time until it appears is the pause
  // after the music began.
  const double musicPause = StepUntil([&] { return context.calls.size() == 3; }, 3.0);
  EXPECT_NEAR(musicPause, 1.0, 0.15);

  // "is_show_aoa" on and not the first session: the service stage lasts 10 s, then 0.3 s.
  const double serviceStage = StepUntil([&] { return splash->Progress() >= 0.8f; }, 12.0);
  EXPECT_NEAR(serviceStage, 10.0, 0.15);
  EXPECT_FALSE(load.IsCompleted());
  const double lastStage = StepUntil([&] { return load.IsCompleted(); }, 2.0);
  EXPECT_NEAR(lastStage, 0.3, 0.15);
  EXPECT_TRUE(load.IsCompletedSuccessfully());
  EXPECT_FLOAT_EQ(splash->Progress(), 1.0f);
}

TEST_F(HeadlessSplash, TheServiceStageLengthFollowsTheFlagTheSessionAndThePlatform) {
  struct Case {
    Engine::RuntimePlatform platform;
    bool showAoa;
    bool firstSession;
    double seconds;
  };
  // Ten seconds need the flag, a later session and Android together. A first session or a flag
  // that is off gives 6, and the editor gives 1 although its other two values are those of the
  // first row.
  const Case cases[] = {
      {Engine::RuntimePlatform::Android, true, false, 10.0},
      {Engine::RuntimePlatform::Android, true, true, 6.0},
      {Engine::RuntimePlatform::Android, false, false, 6.0},
      {Engine::RuntimePlatform::LinuxEditor, true, false, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "aoa " << c.showAoa << " first " << c.firstSession << " seconds " << c.seconds);
    UsePlatform(c.platform);
    // A new context for each case, because the wait for three calls counts from an empty list.
    TestSupport::RecordingBootContext boot;
    boot.config = std::make_shared<FixedConfig>(c.showAoa);
    auto splash = Make<HeadlessSplashViewPresenter>(c.firstSession);
    auto load = splash->Load(boot);
    // The update check, the configuration and the music pause take about 1 s each, so 5 s leaves
    // room to reach the service stage.
    StepUntil([&] { return boot.calls.size() == 3; }, 5.0);
    const double serviceStage = StepUntil([&] { return splash->Progress() >= 0.8f; }, 12.0);
    EXPECT_NEAR(serviceStage, c.seconds, 0.15);
    StepUntil([&] { return load.IsCompleted(); }, 1.0);
    EXPECT_TRUE(load.IsCompletedSuccessfully());
  }
}

TEST_F(HeadlessSplash, AFailingStepEndsTheSequenceWithItsError) {
  context.configGate.Close();
  auto splash = Make<HeadlessSplashViewPresenter>(true);
  auto load = splash->Load(context);
  // 30 frames are 1.5 s: enough to get past the update check's 1 s bar and be waiting at the
  // closed configuration gate.
  StepFrames(30, kStep);
  context.configGate.Fail(std::make_exception_ptr(std::runtime_error("configuration broke")));
  StepFrames(2, kStep);
  ASSERT_TRUE(load.IsFaulted());
  // Asking for the result throws the step's own exception type again.
  EXPECT_THROW(load.Result(), std::runtime_error);
  // 400 frames are 20 s, longer than the longest full run above at about 13.3 s, so a later stage
  // that still ran would show.
  StepFrames(400, kStep);
  EXPECT_EQ(context.calls, (std::vector<std::string>{"CheckForUpdate", "InitConfigService"}));
  EXPECT_TRUE(audio->played.empty());
}

}  // namespace

namespace {

// The two rules of the HUD the game relies on: a countdown that runs out fails the level (a won
// level's never does), and the fifth lost heart fails it and asks for the out-of-lives dialog.
TEST_F(ScreenDefaults, TheLoggingHudFailsALevelWhenTimeOrHeartsRunOut) {
  using Kel::EventSystem::Callback;
  using Kel::EventSystem::Messenger;
  int failed = 0, outOfLives = 0;
  // Kept as named objects because the same callbacks have to be handed to RemoveListener at the
  // end.
  const Callback<> onFail([&failed] { ++failed; });
  const Callback<> onOutOfLives([&outOfLives] { ++outOfLives; });
  Messenger::AddListener<>("lvfalse", onFail);
  Messenger::AddListener<>("showoutoflivedialog", onOutOfLives);
  auto hud = Make<LoggingGameplayViewPresenter>();
  hud->Show();

  // The default frame is a sixtieth of a second, so 60 frames use up 1 of the 2 s. The 120 paused
  // frames take nothing, which leaves 1.0.
  hud->StartTimer(2.0f);
  StepFrames(60);
  hud->PauseTimer();
  StepFrames(120);
  EXPECT_EQ(failed, 0) << "a frozen countdown keeps its time";
  EXPECT_FLOAT_EQ(hud->TimeLeft(), 1.0f);
  hud->ResumeTimer();
  // One second is left, so 60 frames would just reach 0; five more keep rounding from deciding the
  // result.
  StepFrames(65);
  EXPECT_EQ(failed, 1);
  StepFrames(120);
  EXPECT_EQ(failed, 1) << "once, at 0";

  hud->StartTimer(1.0f);
  // Sent with the full second still to run. The 120 frames that follow would otherwise be enough
  // to fail the level.
  Messenger::Broadcast<>("lvcomplete");
  StepFrames(120);
  EXPECT_EQ(failed, 1) << "a won level's countdown never fails it";

  // Showing the hearts also fills them up to five, so four losses leave 1 and the level goes on.
  hud->SetHeartVisible(true);
  for (int i = 0; i < 4; ++i) Messenger::Broadcast<>("minusheart");
  EXPECT_EQ(hud->Hearts(), 1);
  EXPECT_EQ(failed, 1);
  Messenger::Broadcast<>("minusheart");
  // The fifth loss sends both events, taking the failures from 1 to 2 and the dialog requests from
  // 0 to 1.
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(outOfLives, 1);
  Messenger::Broadcast<>("minusheart");
  EXPECT_EQ(failed, 2) << "no hearts left to lose";
  // Fills the hearts again from 0, as the start of another level would need.
  hud->SetHeartVisible(true);
  EXPECT_EQ(hud->Hearts(), LoggingGameplayViewPresenter::kHearts);
  // The callbacks hold references to local counters, so they must leave the hub before this
  // function returns.
  Messenger::RemoveListener<>("lvfalse", onFail);
  Messenger::RemoveListener<>("showoutoflivedialog", onOutOfLives);
}

}  // namespace
