/*
 * Exercises the game scene's level life cycle from outside: starting, winning, failing, skipping,
 * replaying and leaving a level, along with hints, the tutorial, the rating prompt and ads. Each
 * test sends hub events and then compares the saved progress, the recorded messages, the HUD calls
 * and the template load and release counts. Record changes are visible as soon as a broadcast
 * returns, while a template that is not yet held needs frames, so tests step until the "started"
 * message appears. Recordings are often cleared halfway through a test, so that a comparison
 * covers only the action under test.
 */
#include "games/game_scene/game_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/time.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/touch/touch.hpp"
#include "games/neighbours/neighbour_services.hpp"
#include "games/screens/logging_presenters.hpp"
#include "tests/games/game_scene/game_scene_fixture.hpp"

namespace GameSceneTests {
namespace {

using Engine::Assets;
using Engine::LogLevel;
using Strings = std::vector<std::string>;

// Steps frames until `condition` holds (at most `frames`), then asserts it.
#define STEP_UNTIL(condition, frames)                                    \
  do {                                                                   \
    for (int i_ = 0; i_ < (frames) && !(condition); ++i_) StepFrames(1); \
    ASSERT_TRUE(condition) << #condition;                                \
  } while (false)

// Compares whole entries, so "started 1" is not found in a list that holds only "started 10".
bool Contains(const Strings& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// SetUp has already entered the scene, so there is nothing left to do but look. The single
// "playlv" listener shows that entering connected the scene exactly once; a second one would make
// every start run twice.
TEST_F(GameSceneTest, EnteringConnectsTheSceneAndShowsHome) {
  EXPECT_TRUE(presenter->home->IsShowing());
  ASSERT_EQ(ads->banner->loads.size(), 1u);
  EXPECT_EQ(std::get<0>(ads->banner->loads[0]).location, "Bottom");
  EXPECT_EQ(std::get<1>(ads->banner->loads[0]), Games::Ads::BannerSize::Adaptive);
  EXPECT_EQ(Kel::EventSystem::Messenger::ListenerCount("playlv"), 1u);
}

// The road of a player: start, the script wins, the next level starts and replaces the first.
TEST_F(GameSceneTest, StartWinAndTheNextLevel) {
  Play(1);
  // The click, the record, the save and the pending flag are all in place before a frame has
  // passed; only the spawn waits for the template.
  EXPECT_EQ(audio->played, Strings{"SFX_Click"});
  EXPECT_EQ(data->CurrentLevelOrder(), 1);
  EXPECT_EQ(data->CurrentGameMode(), "Normal");
  EXPECT_EQ(save->saves, 1);
  EXPECT_TRUE(scene->IsStartPending());
  STEP_UNTIL(Contains(published, "started 1"), 10);
  auto first = scene->LevelRoot();
  EXPECT_EQ(RootName(), "Level_win1");
  // The HUD was set up for the level's steps and hearts; the countdown waits for a touch.
  auto& calls = presenter->hud->calls;
  // The list is compared in full and in order. The 3 steps and the visible heart come from L1's
  // row.
  EXPECT_EQ(calls, (Strings{"PlayBgMusic L1_music", "SetProgressBarVisibility true", "SetTotalSteps 3",
                            "UpdateProgress", "SetHeartVisible true", "FadeOutView"}));
  // The finger is held down across one frame, so that the scene sees the touch during its update,
  // and is then lifted. Only after that does the HUD receive L1's 30 seconds.
  Engine::Touch::InjectFinger(0, Engine::Vector2(10.0f, 10.0f));
  StepFrames(1);
  Engine::Touch::InjectFinger(0, Engine::Vector2(10.0f, 10.0f), false);
  ASSERT_EQ(presenter->hud->timerSeconds, std::vector<float>{30.0f});

  // The start stays pending for as long as the script runs: 100 ms of waiting and then the win
  // step. The pending flag therefore drops only after the win has been handled.
  STEP_UNTIL(!scene->IsStartPending(), 30);
  EXPECT_EQ(published, (Strings{"started 1", "completed 1"}));
  EXPECT_EQ(hub, Strings{"lvcomplete"});
  EXPECT_EQ(data->LastCompletedLevelOrder(), 1);
  EXPECT_EQ(data->CurrentLevelOrder(), 2);
  EXPECT_EQ(data->LevelTop(), 2);
  // One save came from the start and one from the win.
  EXPECT_EQ(save->saves, 2);
  EXPECT_FALSE(presenter->win->isPremiumLevel);
  EXPECT_EQ(Assets::TestTable().Loads("levels/hold2"), 1) << "the next level was preloaded";

  // Level 2's template is already held, so the whole change happens inside this call: level 1's
  // template is released and level 2 starts without another load.
  Play(2);
  EXPECT_EQ(Assets::TestTable().Releases("levels/win1"), 1) << "leaving a level releases its template";
  EXPECT_TRUE(Contains(published, "started 2")) << "a preloaded template starts without a frame";
  EXPECT_EQ(Assets::TestTable().Loads("levels/hold2"), 1) << "the preloaded template was used";
  EXPECT_TRUE(first) << "despawned, destroyed at the end of the frame";
  // Destruction is put off to the end of the frame, so the old root is still valid right after the
  // switch and gone after one step.
  StepFrames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(RootName(), "Level_hold2");
  EXPECT_EQ(spawned, (Strings{"Level_win1", "Level_hold2"}));
  // The scene writes this progress line at Error level, so an error entry in the log does not by
  // itself mean that a start failed.
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[LoadAndStartLevel] Current Level: 2 levels/hold2"));
}

TEST_F(GameSceneTest, AFailureIsReportedOnceUntilARevive) {
  Play(2);
  STEP_UNTIL(Contains(published, "started 2"), 10);
  Broadcast("lvfalse");
  // The second failure arrives while the first still stands, so it adds no message. A revive arms
  // the report again.
  Broadcast("lvfalse");
  EXPECT_EQ(published, (Strings{"started 2", "failed 2"}));
  presenter->hud->calls.clear();
  Broadcast("revive");
  EXPECT_EQ(presenter->hud->calls, (Strings{"ShowTimer", "ReviveTimer"}));
  // The configuration holds no revive time, so the scene falls back on its own 60 seconds.
  EXPECT_EQ(presenter->hud->timerSeconds.back(), 60.0f) << "the built-in revive time";
  Broadcast("lvfalse");
  EXPECT_EQ(published, (Strings{"started 2", "failed 2", "failed 2"}));

  // With the timer turned off, a later failure is not reported; a level without a countdown
  // leaves the timer alone.
  Broadcast("revive");
  // Cleared after the revive, whose two timer calls would otherwise make the final check for an
  // empty list fail.
  presenter->hud->calls.clear();
  Broadcast("turnofftimer");
  Broadcast("lvfalse");
  EXPECT_EQ(published.size(), 3u);
  EXPECT_EQ(hub.back(), "showgameplayelement false");
  EXPECT_TRUE(presenter->hud->calls.empty());
}

TEST_F(GameSceneTest, ASkipCountsAsFinishedStartsTheNextLevelAndCleansOnce) {
  // Puts the top at the level about to be skipped, so that the skip has to raise it from 2 to 3.
  data->SetLevelTop(2);
  Play(2);
  STEP_UNTIL(Contains(published, "started 2"), 10);
  auto skipped = scene->LevelRoot();
  // From here on "resetprogressbar" counts the cleanings: one entry means the skip cleaned the
  // level and the start that followed did not clean it again.
  hub.clear();
  LogCapture().Clear();
  Broadcast("skiplv");
  EXPECT_EQ(data->LastCompletedLevelOrder(), 2);
  EXPECT_EQ(data->CurrentLevelOrder(), 3);
  EXPECT_EQ(data->LevelTop(), 3);
  EXPECT_EQ(hub, Strings{"resetprogressbar"}) << "the start found the level cleaned already";
  EXPECT_EQ(Assets::TestTable().Releases("levels/hold2"), 1) << "the skipped template is released";
  STEP_UNTIL(Contains(published, "started 3"), 10);
  EXPECT_FALSE(skipped);
  EXPECT_EQ(RootName(), "Level_hold3");
  EXPECT_EQ(published, (Strings{"started 2", "started 3"})) << "no level-completed for a skip";
  // Checked again once level 3 has started, because a second cleaning could also come late, after
  // the template has loaded.
  EXPECT_TRUE(hub == Strings{"resetprogressbar"});
  EXPECT_TRUE(LogCapture().Messages(LogLevel::Warning).empty());
}

// The unlock mark after a premium skip opens the level the skip moved to, whether the template
// of that level is already held (preloaded) or still loading, and never lowers an earlier mark.
struct UnlockCase {
  const char* name;
  // Selects the moment of the skip: with level 2's template ready, or with loads still under way.
  bool nextTemplateHeld;
  int markBefore;
  int markAfter;
};

class PremiumUnlockTest : public GameSceneTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(PremiumUnlockTest, TheMarkIsTheStartedLevel) {
  const UnlockCase& c = GetParam();
  data->SetPremiumTopUnlock(c.markBefore);
  // The delay has to be set before the start, since starting premium level 1 also preloads level
  // 2.
  if (!c.nextTemplateHeld) Assets::TestTable().Delay("premium/p2", 5);
  PlayPremium(1);
  // In the other case no frame is stepped, so the skip arrives before level 1 itself has been
  // announced.
  if (c.nextTemplateHeld) STEP_UNTIL(Contains(published, "started 1"), 10);
  Broadcast("skiplv");
  EXPECT_EQ(data->PremiumTopUnlock(), c.markAfter);
  EXPECT_EQ(data->CurrentLevelOrder(), 2);
  EXPECT_EQ(data->CurrentPremiumLevelOrder(), 2);
  EXPECT_EQ(data->CurrentGameMode(), "Premium");
  STEP_UNTIL(Contains(published, "started 2"), 20);
  // Repeated after the start, so that a load finishing late cannot have changed the mark
  // unnoticed.
  EXPECT_EQ(data->PremiumTopUnlock(), c.markAfter);
  EXPECT_EQ(RootName(), "Premium_2");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "alo: " + std::to_string(c.markAfter)));
}

// Every case skips from level 1 to level 2. A mark of 1 rises to 2 whether or not the template is
// held, while a mark of 3 is already above 2 and stays at 3.
INSTANTIATE_TEST_SUITE_P(Cases, PremiumUnlockTest,
                         ::testing::Values(UnlockCase{"NextHeld", true, 1, 2},
                                           UnlockCase{"NextStillLoading", false, 1, 2},
                                           UnlockCase{"HigherMarkKept", true, 3, 3}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Both events ask for a hint, and each shows level 2's single hint once, giving 2. Level 3 has no
// hint player, so a request there must leave the count at 2 and log no error.
TEST_F(GameSceneTest, HintsGoToTheLevelsHintPlayerOnly) {
  Play(2);
  STEP_UNTIL(Contains(published, "started 2"), 10);
  Broadcast("showhint");
  Broadcast("hint");
  EXPECT_EQ(CountingHint::shown, 2);
  Play(3);  // no hint player
  STEP_UNTIL(Contains(published, "started 3"), 10);
  // Starting a level logs at Error level, so the log is emptied before the check that the hint
  // request adds nothing.
  LogCapture().Clear();
  Broadcast("showhint");
  StepFrames(1);
  EXPECT_EQ(CountingHint::shown, 2);
  EXPECT_TRUE(LogCapture().Messages(LogLevel::Error).empty());
}

// Two starts in a row never leave two levels: the later one wins, whichever template is ready first.
struct DoubleStartCase {
  const char* name;
  bool secondTemplateHeld;  // the second level's template was preloaded by an earlier start
};

class DoubleStartTest : public GameSceneTest, public ::testing::WithParamInterface<DoubleStartCase> {};

TEST_P(DoubleStartTest, TheLaterStartWins) {
  // Playing level 2 first leaves level 3's template held. Level 3 can then start at once while
  // level 4, though asked for earlier, is still loading.
  if (GetParam().secondTemplateHeld) {
    Play(2);  // preloads level 3
    STEP_UNTIL(Contains(published, "started 2"), 10);
  }
  // Removes the traces of the preparing start, so both cases expect the same lists.
  spawned.clear();
  published.clear();
  Play(4);
  Play(3);
  // A fixed number of frames is stepped instead of stopping at "started 3", which gives the
  // overtaken load of level 4 time to finish and show up if it were still acted upon.
  StepFrames(10);
  EXPECT_EQ(spawned, Strings{"Level_hold3"});
  EXPECT_EQ(published, Strings{"started 3"});
  EXPECT_EQ(RootName(), "Level_hold3");
  EXPECT_EQ(data->CurrentLevelOrder(), 3);
  EXPECT_TRUE(scene->IsStartPending()) << "level 3's script runs";
  // A start that was overtaken by a later one is not reported as a failed start.
  EXPECT_FALSE(LogCapture().Contains(LogLevel::Error, "could not be started"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleStartTest,
                         ::testing::Values(DoubleStartCase{"BothLoading", false},
                                           DoubleStartCase{"SecondAlreadyHeld", true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GameSceneTest, AnOrderMissingFromTheCatalogueLeavesTheLevelAndTheSaveAlone) {
  Play(2);
  STEP_UNTIL(Contains(published, "started 2"), 10);
  auto playing = scene->LevelRoot();
  // Taken after level 2 has started, since that start saves as well.
  const int saves = save->saves;
  // The normal catalogue has six rows, so order 99 has no match. The request has to be turned down
  // before the current level is despawned or the record is written.
  Play(99);
  StepFrames(3);
  EXPECT_TRUE(playing);
  EXPECT_EQ(RootName(), "Level_hold2");
  EXPECT_EQ(data->CurrentLevelOrder(), 2);
  EXPECT_EQ(save->saves, saves);
  EXPECT_EQ(scene->Stats().missingLevels, 1);
  EXPECT_TRUE(scene->IsStartPending()) << "level 2 still plays";
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no level of order 99 in the normal catalogue"));
}

TEST_F(GameSceneTest, ATemplateThatDoesNotLoadIsReportedAndLeadsHome) {
  // Entering already showed the home screen. It is hidden here so that the check at the end proves
  // the failed load brought it back.
  presenter->home->Hide();
  // L5 is in the catalogue but its template has no content, so the lookup succeeds and the load
  // fails. This is counted under loadFailures, whereas an unknown order counts under
  // missingLevels.
  Play(5);
  StepFrames(5);
  EXPECT_FALSE(scene->IsStartPending());
  EXPECT_TRUE(spawned.empty());
  EXPECT_FALSE(scene->LevelRoot());
  EXPECT_EQ(scene->Stats().loadFailures, 1);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "level 5 (levels/missing) could not be started"));
  EXPECT_FALSE(presenter->hud->IsShowing());
  EXPECT_TRUE(presenter->home->IsShowing());
  EXPECT_TRUE(published.empty());
}

TEST_F(GameSceneTest, PlayAgainReplaysWithAFreshInstanceWithoutASave) {
  Play(2);
  STEP_UNTIL(Contains(published, "started 2"), 10);
  auto first = scene->LevelRoot();
  const int saves = save->saves;
  Broadcast("playAgain");
  // "started 2" is already in the list from the first start, so the test waits for a second entry
  // instead of searching for the text.
  STEP_UNTIL(published.size() == 2u, 10);
  EXPECT_EQ(published.back(), "started 2");
  EXPECT_FALSE(first);
  EXPECT_EQ(RootName(), "Level_hold2");
  EXPECT_EQ(save->saves, saves);
  EXPECT_EQ(Assets::TestTable().Loads("levels/hold2"), 1) << "a replay keeps its template";

  // "clearlv" leaves for a screen: template released, time scale back to 1; a later start does
  // not clean again.
  Engine::Time::SetTimeScale(0.0f);
  hub.clear();
  Broadcast("clearlv");
  EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
  EXPECT_EQ(Assets::TestTable().Releases("levels/hold2"), 1);
  StepFrames(1);
  // The level is already cleaned, so this start adds no second "resetprogressbar".
  Play(3);
  EXPECT_EQ(hub, Strings{"resetprogressbar"});
}

}  // namespace
}  // namespace GameSceneTests

namespace GameSceneTests {
namespace {

// The progress a win writes, for a level started from a given record.
struct WinCase {
  const char* name;
  bool premium;
  int order;
  // The state written into the record before the level starts.
  int lastCompletedBefore, topBefore;
  // The state expected after the win. Current and top refer to the premium or the normal record
  // depending on `premium`; the last completed order is always the normal one.
  int lastCompletedAfter, currentAfter, topAfter;
};

class WinProgressTest : public GameSceneTest, public ::testing::WithParamInterface<WinCase> {};

// Starts a level from the given record and wins it by broadcast, without waiting for its script.
// Level 6's script would fail after 100 ms, so the win has to follow right after the start.
TEST_P(WinProgressTest, WritesTheRecordOnce) {
  const WinCase& c = GetParam();
  data->SetLastCompletedLevelOrder(c.lastCompletedBefore);
  if (c.premium) {
    data->SetPremiumLevelTop(c.topBefore);
    PlayPremium(c.order);
  } else {
    data->SetLevelTop(c.topBefore);
    Play(c.order);
  }
  STEP_UNTIL(Contains(published, "started " + std::to_string(c.order)), 10);
  // The start has saved already, so the win is measured from this point and must add exactly one
  // save.
  const int saves = save->saves;
  hub.clear();
  Broadcast("lvwin");
  EXPECT_EQ(save->saves, saves + 1);
  EXPECT_EQ(hub, Strings{"lvcomplete"});
  EXPECT_EQ(published.back(), "completed " + std::to_string(c.order));
  EXPECT_EQ(data->LastCompletedLevelOrder(), c.lastCompletedAfter);
  EXPECT_EQ(c.premium ? data->CurrentPremiumLevelOrder() : data->CurrentLevelOrder(), c.currentAfter);
  EXPECT_EQ(c.premium ? data->PremiumLevelTop() : data->LevelTop(), c.topAfter);
  EXPECT_EQ(presenter->win->isPremiumLevel, c.premium);
}

// Winning level 2 with top 2 gives last completed 2, current 3 and top 3. With last completed 3
// and top 4, the same win lowers the first to 2 but keeps the top at 4. Level 6 has no successor,
// so current and top stay at 6. Premium level 2 moves the premium values to 3 and leaves the
// normal last completed order at 4.
INSTANTIATE_TEST_SUITE_P(Cases, WinProgressTest,
                         ::testing::Values(WinCase{"AtTheTop", false, 2, 1, 2, 2, 3, 3},
                                           WinCase{"OlderLevelLowersLastCompletedKeepsTop", false, 2, 3, 4, 2, 3, 4},
                                           WinCase{"TopBelowIsRaised", false, 3, 1, 1, 3, 4, 4},
                                           WinCase{"LastLevelStaysLast", false, 6, 5, 6, 6, 6, 6},
                                           WinCase{"PremiumKeepsNormalProgress", true, 2, 4, 1, 4, 3, 3}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(GameSceneTest, TheRatePromptAndTheLoseScreenShapeTheWinSignal) {
  auto manager = Engine::SceneObject::Create("Dialogs")->AddComponent<Games::Screens::LoggingDialogManager>();
  auto services = Services();
  services.DialogManager = manager;
  // The services are handed over again because the bundle from SetUp had no dialog manager, which
  // the prompt needs.
  scene->UseServices(services);
  config->values["rating_popup"] = 1.0f;
  // The location matches the order of the level that is about to be won.
  config->values["rating_location"] = 2.0f;
  Play(2);
  STEP_UNTIL(Contains(published, "started 2"), 10);
  hub.clear();
  Broadcast("lvwin");
  EXPECT_EQ(hub, Strings{"lvcomplete"}) << "signalled at once, the prompt open";
  // The scene opens the dialog itself and the test gets no reference to it, so it is looked up by
  // type.
  auto dialog = Engine::SceneObject::FindObjectOfType<Games::Screens::RateDialog>();
  ASSERT_TRUE(dialog);
  // Raising the event stands for the player's choice. It marks the record as rated, while the
  // second signal comes only from hiding the dialog.
  dialog->OnRated.Raise(4);
  EXPECT_TRUE(data->Rated());
  dialog->Hide();
  EXPECT_EQ(hub, (Strings{"lvcomplete", "lvcomplete"})) << "and again when it hides";

  // While the lose screen shows, progress is written but the win screen is not asked for.
  Play(3);
  STEP_UNTIL(Contains(published, "started 3"), 10);
  // With the lose screen up, a win still writes progress and publishes "completed 3" but leaves
  // out "lvcomplete".
  presenter->lose->Show();
  hub.clear();
  Broadcast("lvwin");
  EXPECT_TRUE(hub.empty());
  EXPECT_EQ(published.back(), "completed 3");
  EXPECT_EQ(data->LastCompletedLevelOrder(), 3);
}

TEST_F(GameSceneTest, InterstitialHandlersSignalOnlyAPendingLevelCompleteAd) {
  auto neighbours = std::make_shared<TestSupport::RecordingAppOpenAdManager>();
  Games::Neighbours::NeighbourServices::Get().SetAppOpenAdManager(neighbours);
  Games::Ads::AdError error{{"Bottom"}, Games::Ads::AdErrorCode::NoAdToShow, "no fill"};
  // No level-complete ad is pending and the location is a different one, so neither event may
  // signal. The failure is still logged with its location, code and message.
  ads->interstitial->OnShowFailed().Raise({"Bottom"}, error);
  ads->interstitial->OnClosed().Raise({"Bottom"});
  EXPECT_TRUE(hub.empty());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Bottom NoAdToShow no fill"));

  // Showing the ad marks it as pending and tells the app-open ad manager that the coming resume is
  // caused by an ad.
  scene->ShowLevelCompleteInterstitial();
  EXPECT_TRUE(neighbours->resumeFromAds);
  ASSERT_EQ(ads->interstitial->shows.size(), 1u);
  EXPECT_EQ(ads->interstitial->shows[0].location, "LevelComplete");
  // The first close uses up the pending mark and signals "lvcomplete"; the second finds nothing
  // pending and is ignored.
  ads->interstitial->OnClosed().Raise({"LevelComplete"});
  ads->interstitial->OnClosed().Raise({"LevelComplete"});
  EXPECT_EQ(hub, Strings{"lvcomplete"}) << "once per pending ad";
}

}  // namespace
}  // namespace GameSceneTests

namespace GameSceneTests {
namespace {

// Hands out templates from the content root by address, counting loads and unloads.
class TemplateAssetLoader final : public Quova::Games::AssetManagement::IAssetLoader {
 public:
  // An address X is read from "ui/X" under the content root. `held` keeps the template alive until
  // Unload, because the returned reference is built from the raw pointer. A failed load is counted
  // too and gives an empty reference.
  Engine::Task<Engine::Ref<Engine::Object>> LoadAsync(std::type_index, std::string address,
                                                      Engine::CancellationToken) override {
    ++loads;
    auto loaded = Engine::Template::Load("ui/" + address);
    held[address] = loaded;
    co_return loaded ? Engine::RefTo<Engine::Object>(loaded.get()) : Engine::Ref<Engine::Object>{};
  }
  // Counts every request, including one for an address that is not held, where the erase does
  // nothing.
  void Unload(std::type_index, const std::string& address) override {
    ++unloads;
    held.erase(address);
  }
  void Dispose() override { held.clear(); }
  int loads = 0;
  int unloads = 0;
  std::map<std::string, std::shared_ptr<Engine::Template>> held;
};

// Level 2 is set as the tutorial level, and "started 2" is awaited with the tutorial in between.
// One load and one unload show that the tutorial's template is given back after use.
TEST_F(GameSceneTest, TheTutorialLevelShowsTheTutorialOnceBeforeItsStart) {
  WriteContent("ui/NewModeTutorial.json",
               R"({"name": "Tutorial", "components": [{"type": "Games.Screens.LoggingNewModeTutorial"}]})");
  auto loader = std::make_shared<TemplateAssetLoader>();
  auto services = Services();
  services.GlobalAssetLoader = loader;
  scene->UseServices(services);
  // The scene was entered with the tutorial off; raising the value now is enough, as the
  // configuration is read again for the start.
  config->values["show_tutorial"] = 1.0f;
  config->values["tutorial_level"] = 2.0f;
  Play(2);
  STEP_UNTIL(Contains(published, "started 2"), 10);
  EXPECT_EQ(loader->loads, 1);
  EXPECT_EQ(loader->unloads, 1);
  EXPECT_EQ(Engine::Prefs::GetInt("IsPlayTutorial"), 1);
  const auto& calls = presenter->hud->calls;
  // Gives the position of the first matching call, or the list's size if there is none, so that
  // two positions can be compared for order.
  const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_LT(at("SetHeartVisible false"), at("PauseTimer"));
  EXPECT_LT(at("PauseTimer"), at("ResumeTimer"));
  // The tutorial object is destroyed at the end of the frame, so one step is needed before it can
  // no longer be found.
  StepFrames(1);
  EXPECT_FALSE(Engine::SceneObject::FindObjectOfType<Games::Screens::NewModeTutorial>()) << "destroyed after it played";

  // IsPlayTutorial is now 1, so the same level starts without touching the loader again.
  Play(2);
  STEP_UNTIL(published.size() == 2u, 10);
  EXPECT_EQ(loader->loads, 1) << "played once per installation";
}

}  // namespace
}  // namespace GameSceneTests

namespace GameSceneTests {
namespace {

TEST_F(GameSceneTest, TheCollapsibleBannerReloadsOnItsIntervalUnlessAnAppOpenAdShows) {
  auto appOpen = std::make_shared<TestSupport::RecordingAppOpenAdManager>();
  Games::Neighbours::NeighbourServices::Get().SetAppOpenAdManager(appOpen);
  // Set before the routine starts, so that its first interval already uses 10 seconds.
  config->values["time_reload_collap_ad"] = 10.0f;
  Engine::StartRoutine(*scene, scene->CollapsibleShow());
  StepSeconds(6.9);
  EXPECT_EQ(collapsible->loads, 0) << "the first wait is a fixed 7 s";
  StepSeconds(0.2);
  EXPECT_EQ(collapsible->loads, 1);
  appOpen->isShowingAd = true;
  StepSeconds(10.0);
  EXPECT_EQ(collapsible->loads, 1) << "skipped while an app-open ad shows";
  // A skipped attempt does not end the routine; with the ad gone, it loads again within the next
  // interval.
  appOpen->isShowingAd = false;
  StepSeconds(10.0);
  EXPECT_EQ(collapsible->loads, 2);
}

}  // namespace
}  // namespace GameSceneTests
