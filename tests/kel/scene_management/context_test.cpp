/*
 * Runs the scene context end to end, from the first scene entry through scene changes, application
 * events, resets and controller exit. The helpers build scene and data files as JSON text, the
 * fixture writes them, and Boot loads the game scene and steps one frame. The scene doubles record
 * their calls as strings; Take returns those made since the last Take and empties the record, so a
 * test calls it once to drop the boot calls before looking at its own. Work spread over frames
 * moves on only through StepFrames, so tests must step before they check it.
 */
#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/scenes/scene_manager.hpp"
#include "kel/event_system/messenger.hpp"
#include "tests/kel/scene_management/scene_doubles.hpp"

namespace SceneTests {
namespace {

using Engine::LogLevel;
using Kel::SceneManagement::BaseContext;

// Builds one scene data asset. For the scene "menu" the transition paths become
// transitions/enter_menu and transitions/exit_menu, the names SetUp writes. With withTemplates
// false the three prefab fields are left out altogether, not set to null.
std::string SceneDataJson(const std::string& scene, const std::string& type, bool withTemplates = true) {
  std::string fields = R"("_sceneName": ")" + scene + R"(", "_sceneType": ")" + type + "\"";
  if (withTemplates)
    fields += R"(, "_loadingScenePrefab": "loading/screen", "_enterTransitionPrefab": "transitions/enter_)" + scene +
              R"(", "_exitTransitionPrefab": "transitions/exit_)" + scene + "\"";
  return R"({"type": "Kel.SceneManagement.SceneData", "fields": {)" + fields + "}}";
}

// sceneData and extra go into the JSON as they are. sceneData must be a complete array, and extra
// must begin with a comma because it follows the last field.
std::string ContextRoot(const std::string& sceneData, const std::string& starting = "Tests.GameScene",
                        const std::string& extra = "") {
  return R"({"name": "Context", "components": [{"type": "Tests.GameContext", "fields": {"_startingScene": ")" +
         starting + R"(", "_sceneData": )" + sceneData + extra + "}}]}";
}

// Returns two root objects with no brackets around them, so the caller can join them to other
// roots in one array. The controller finds its presenter through the id "ui", so a second pair in
// the same scene would repeat that id.
std::string ControllerRoots(const std::string& type, const std::string& label) {
  return R"({"name": "Controller", "components": [{"type": ")" + type + R"(", "fields": {"label": ")" + label +
         R"(", "_scenePresenter": "ui"}}]}, {"name": "Canvas", "id": "ui", "components": [{"type": "Tests.GamePresenter"}]})";
}

class ContextTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The label ends up in the recorded calls: "enter game" shows as "enter game:Start" when that
    // transition starts.
    for (std::string scene : {"game", "menu"}) {
      Write("transitions/enter_" + scene + ".json",
            R"({"name": "Enter", "components": [{"type": "Tests.RecordingTransition", "fields": {"label": "enter )" +
                scene + R"("}}]})");
      Write("transitions/exit_" + scene + ".json",
            R"({"name": "Exit", "components": [{"type": "Tests.RecordingTransition", "fields": {"label": "exit )" +
                scene + R"("}}]})");
    }
    Write("loading/screen.json", R"({"name": "Loading", "components": [{"type": "Tests.RecordingLoadingScene"}]})");
    Write("data/game_scene.json", SceneDataJson("game", "Tests.GameScene"));
    Write("data/menu_scene.json", SceneDataJson("menu", "Tests.MenuScene"));
    Write("scenes/menu.json", "[" + ControllerRoots("Tests.MenuScene", "menu") + "]");
    Write("settings/a.json", R"({"type": "Tests.TestSettings", "fields": {"value": 1}})");
    Write("settings/c.json", R"({"type": "Tests.TestSettings", "fields": {"value": 3}})");
  }
  void WriteGame(const std::string& sceneData = R"(["data/game_scene", "data/menu_scene"])",
                 const std::string& starting = "Tests.GameScene") {
    Write("scenes/game.json",
          "[" + ContextRoot(sceneData, starting) + ", " + ControllerRoots("Tests.GameScene", "game") + "]");
  }
  // Loads the first scene and lets the entry run.
  GameContext& Boot() {
    EXPECT_TRUE(Engine::SceneManager::LoadScene("game"));
    StepFrames(1);
    auto context = BaseContext::Instance();
    EXPECT_TRUE(context);
    // The unchecked cast holds because ContextRoot puts a Tests.GameContext into the scene.
    return static_cast<GameContext&>(*context.Get());
  }
  // Steps until the context's loading routine has ended (bounded).
  int RunSceneChange() {
    auto& context = static_cast<GameContext&>(*BaseContext::Instance().Get());
    int frames = 0;
    // A routine that does not end gives 600, so a caller can test for less than 600 to tell a
    // finished change from a stuck one.
    while (context.LoadingRoutine() && frames < 600) {
      StepFrames(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(ContextTest, FirstSceneEntryRunsInTheFixedOrder) {
  WriteGame();
  GameContext& context = Boot();
  // The whole list is compared, so an extra or a missing call fails just as a wrong order does.
  EXPECT_EQ(Take(), (std::vector<std::string>{"context:PreInitialize", "context:Initialize", "game:RequestAssets",
                                              "presenter:Initialize", "game:AfterPresenterInitialization",
                                              "game:OnEnter", "enter game:Start", "context:OnLoadSceneComplete"}));
  EXPECT_TRUE(context.IsInitialized());
  auto* controller = context.CurrentSceneController();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->IsInitialized());
  EXPECT_TRUE(controller->IsEnter());
  // The enter transition was taken from the pool and, being done at once, went straight back.
  EXPECT_EQ(Services::pool->spawns, 1);
  EXPECT_EQ(Services::pool->despawns, 1);
  // The context survives scene loads.
  EXPECT_EQ(context.GetSceneObject().GetScene(), &Engine::Scene::Persistent());

  auto presenter = Engine::SceneObject::FindObjectOfType<GamePresenter>();
  // The count so far depends on the boot, so only the difference is checked: three frames, three
  // steps.
  const int before = presenter->executes;
  StepFrames(3);
  EXPECT_EQ(presenter->executes, before + 3);
}

TEST_F(ContextTest, SecondContextDestroysItsOwnObject) {
  // Two context roots in one scene: the second has to give way without starting an entry of its
  // own.
  Write("scenes/game.json", "[" + ContextRoot(R"(["data/game_scene"])") + ", " + ContextRoot(R"(["data/game_scene"])") +
                                ", " + ControllerRoots("Tests.GameScene", "game") + "]");
  Boot();
  // One more frame gives the duplicate time to show any late effect before the counts are read.
  StepFrames(1);
  EXPECT_EQ(Services::preInitializes, 1);
  EXPECT_EQ(Engine::SceneObject::FindObjectsOfType<GameContext>().size(), 1u);
  auto calls = Calls();
  // A second entry would have asked the same controller for its assets again.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "game:RequestAssets"), 1);
}

TEST_F(ContextTest, SceneDataTableSkipsBadEntriesAndKeepsTheFirstDuplicate) {
  Write("data/game_twin.json", SceneDataJson("game_twin", "Tests.GameScene", false));
  Write("data/unknown.json", SceneDataJson("nowhere", "Tests.NoSuchController", false));
  // Three of the five entries are bad in different ways: a null, a class that does not exist, and
  // a second entry for Tests.GameScene. Each has its own log line, and the good entries around
  // them must still work.
  WriteGame(R"(["data/game_scene", null, "data/unknown", "data/game_twin", "data/menu_scene"])");
  GameContext& context = Boot();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Scene mapping is misisng. Please check scene data"));
  EXPECT_TRUE(
      LogCapture().Contains(LogLevel::Error, "Scene Type is missing. Please check scene controller type of nowhere"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Duplicate scene data type between game and game_twin"));
  ASSERT_TRUE(context.CurrentSceneData());
  // Both game and game_twin name the starting class, so the name shows which one the table kept:
  // the earlier.
  EXPECT_EQ(context.CurrentSceneData()->SceneName(), "game");
  EXPECT_TRUE(context.IsInitialized());
}

TEST_F(ContextTest, FocusAndPauseWaitForInitialisationButQuitDoesNot) {
  // With autoInitialize off, the context is still uninitialised after Boot, and the test sets that
  // state by hand with MarkInitialized.
  Write("scenes/game.json",
        "[" + ContextRoot(R"(["data/game_scene"])", "Tests.GameScene", R"(, "autoInitialize": false)") + ", " +
            ControllerRoots("Tests.GameScene", "game") + "]");
  GameContext& context = Boot();
  Take();
  auto presenter = Engine::SceneObject::FindObjectOfType<GamePresenter>();
  const int executes = presenter->executes;
  Engine::Application::QueueFocus(false);
  Engine::Application::QueuePause(true);
  StepFrames(2);
  EXPECT_EQ(Take(), std::vector<std::string>{});
  EXPECT_EQ(presenter->executes, executes);  // not initialised: never stepped

  context.MarkInitialized(true);
  Engine::Application::QueueFocus(true);
  Engine::Application::QueuePause(false);
  StepFrames(1);
  // Only the events queued after MarkInitialized appear. The earlier focus loss and pause were
  // dropped, not held back for later delivery.
  EXPECT_EQ(Take(), (std::vector<std::string>{"context:OnFocus true", "presenter:Focus", "context:OnPause false"}));

  // Back to uninitialised, to show that quit gets through where focus and pause did not.
  context.MarkInitialized(false);
  Engine::Application::QueueQuit();
  StepFrames(1);
  EXPECT_EQ(Take(), std::vector<std::string>{"context:OnQuit"});
}

TEST_F(ContextTest, FirstRootControllerIsTakenWhateverClassIsNamed) {
  // The starting class is in the table but no root carries it: the game controller is found.
  Write("data/ghost_scene.json", SceneDataJson("ghost", "Tests.GhostScene", false));
  WriteGame(R"(["data/game_scene", "data/ghost_scene"])", "Tests.GhostScene");
  GameContext& context = Boot();
  auto* controller = context.CurrentSceneController();
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(dynamic_cast<GameScene*>(controller), nullptr);
  EXPECT_TRUE(controller->IsEnter());
}

TEST_F(ContextTest, MissingControllerOrTemplatesEndTheEntryWithALogLine) {
  Write("data/bare_scene.json", SceneDataJson("game", "Tests.GameScene", false));
  // The context is the only root here, so the entry finds no controller and stops before the
  // context counts as initialised. That must end in a log line and not in an exception.
  Write("scenes/game.json", "[" + ContextRoot(R"(["data/bare_scene"])") + "]");
  GameContext& context = Boot();
  StepFrames(2);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "No scene controller on a root object of scene game"));
  EXPECT_EQ(context.CurrentSceneController(), nullptr);
  EXPECT_FALSE(context.IsInitialized());
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 0u);
}

TEST_F(ContextTest, MissingTemplatesAreLoggedAndTheEntryGoesOn) {
  // The same scene and class as the normal data, only without the three prefab fields. Unlike a
  // missing controller, this does not stop the entry.
  Write("data/bare_scene.json", SceneDataJson("game", "Tests.GameScene", false));
  Write("scenes/game.json",
        "[" + ContextRoot(R"(["data/bare_scene"])") + ", " + ControllerRoots("Tests.GameScene", "game") + "]");
  GameContext& second = Boot();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Missing Loading Transition prefab in scene game"));
  EXPECT_TRUE(second.IsInitialized());
  ASSERT_NE(second.CurrentSceneController(), nullptr);
  EXPECT_TRUE(second.CurrentSceneController()->IsEnter());
}

TEST_F(ContextTest, SceneChangeReportsProgressFrameByFrame) {
  WriteGame();
  GameContext& context = Boot();
  Take();
  // Starts from a stopped clock, as in a paused game. LoadSceneAsync has to set the scale back to
  // 1 itself, before any frame is stepped.
  Engine::Time::SetTimeScale(0.0f);
  // Holds the scene file back so that the engine load does not finish at once and the first half
  // of the bar has time to report.
  Engine::Assets::TestTable().Delay("scenes/menu", 3);
  context.LoadSceneAsync<MenuScene>();
  EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(context.IsLoading());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "CheckTime LoadScene 1:  Execution Time:   "));
  // Exit before anything else; the null exit transition is done at once, the loading screen shows.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"game:Exit false", "presenter:Exit", "exit game:Start", "loading:Start"}));
  ASSERT_FALSE(RecordingLoadingScene::progress.empty());
  // No frame has been stepped yet, so this first report comes from within the LoadSceneAsync call.
  EXPECT_FLOAT_EQ(RecordingLoadingScene::progress.front(), 0.05f);

  // One list of calls per stepped frame. The index serves as the frame number in frameOf, and the
  // lists are joined in flat where only the order matters.
  std::vector<std::vector<std::string>> perFrame;
  int frames = 0;
  while (context.LoadingRoutine() && frames < 300) {
    StepFrames(1);
    perFrame.push_back(Take());
    ++frames;
  }
  ASSERT_LT(frames, 300);
  EXPECT_FALSE(context.IsLoading());

  // First half: the engine load, from 0.05 up to 0.5; the context hook sees the same values.
  const auto& p = RecordingLoadingScene::progress;
  // Splits the reports at the first value above 0.5; a report of exactly 0.5 still belongs to the
  // engine load.
  auto firstRamp = std::find_if(p.begin(), p.end(), [](float v) { return v > 0.5f; });
  std::vector<float> firstHalf(p.begin(), firstRamp);
  EXPECT_EQ(firstHalf, context.progress);
  for (float v : firstHalf) {
    EXPECT_GE(v, 0.05f);
    EXPECT_LE(v, 0.5f);
  }
  EXPECT_TRUE(std::is_sorted(firstHalf.begin(), firstHalf.end()));
  // Second half without requests: a one-second ramp in 1/60 s frames, ending at exactly 1 (the
  // summed frame times may fall a hair short of 1 after 60 frames, giving one more report).
  std::vector<float> ramp(firstRamp, p.end());
  ASSERT_GE(ramp.size(), 60u);
  ASSERT_LE(ramp.size(), 61u);
  // Entry 0 should be about 0.508 and entry 29 exactly halfway, 0.75. The loop stops after 59
  // entries because the last step may fall on the 60th or the 61st, and ramp.back() covers it.
  for (size_t i = 0; i < 59; ++i) EXPECT_NEAR(ramp[i], 0.5f + 0.5f * static_cast<float>(i + 1) / 60.0f, 1e-4f);
  EXPECT_FLOAT_EQ(ramp.back(), 1.0f);

  // Then: enter, a frame later the loading screen ends, then the enter transition after the
  // asset clean-up.
  std::vector<std::string> flat;
  for (auto& f : perFrame) flat.insert(flat.end(), f.begin(), f.end());
  // A call that was not recorded gives flat.size(), so a missing earlier call fails its
  // comparison. A missing last call would pass here, but frameOf gives -1 for it and the frame
  // check below fails.
  auto at = [&](const std::string& s) { return std::find(flat.begin(), flat.end(), s) - flat.begin(); };
  EXPECT_LT(at("context:OnLoadSceneComplete"), at("menu:RequestAssets"));
  EXPECT_LT(at("menu:RequestAssets"), at("menu:OnEnter"));
  EXPECT_LT(at("menu:OnEnter"), at("loading:End"));
  EXPECT_LT(at("loading:End"), at("enter menu:Start"));
  auto frameOf = [&](const std::string& s) {
    for (size_t i = 0; i < perFrame.size(); ++i)
      if (std::find(perFrame[i].begin(), perFrame[i].end(), s) != perFrame[i].end()) return static_cast<int>(i);
    return -1;
  };
  // If the menu is entered in frame n, the loading screen ends in n + 1 and the enter transition
  // starts in n + 3 at the earliest.
  EXPECT_EQ(frameOf("loading:End"), frameOf("menu:OnEnter") + 1);
  EXPECT_GE(frameOf("enter menu:Start"), frameOf("loading:End") + 2);

  ASSERT_TRUE(context.CurrentSceneData());
  EXPECT_EQ(context.CurrentSceneData()->SceneName(), "menu");
  auto* controller = context.CurrentSceneController();
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(dynamic_cast<MenuScene*>(controller), nullptr);
  EXPECT_TRUE(controller->IsEnter());
}

TEST_F(ContextTest, SceneChangeRulesForSameClassUnknownClassAndABusyLoad) {
  WriteGame();
  Write("scenes/game.json", "[" + ContextRoot(R"(["data/game_scene", "data/menu_scene"])") + ", " +
                                ControllerRoots("Tests.GameScene", "game") + "]");
  GameContext& context = Boot();
  Take();

  // GhostScene has no entry in this context's table, so there is nothing to load.
  context.LoadSceneAsync<GhostScene>();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Scene type does not exist"));
  EXPECT_FALSE(context.IsLoading());
  EXPECT_TRUE(context.CurrentSceneController()->IsEnter());  // refused before anything changed
  Take();

  // The game scene without its context: reload of the same class.
  Write("scenes/game.json", "[" + ControllerRoots("Tests.GameScene", "game again") + "]");
  context.LoadSceneAsync<GameScene>();
  // The flag passed to Exit is true when the same class is loaded again and false when another
  // class follows, as in the last check of this test.
  EXPECT_EQ(Take().front(), "game:Exit true");
  LogCapture().Clear();
  // The reload is still running because no frame has been stepped since it began.
  context.LoadSceneAsync<MenuScene>();  // ignored while loading, without a word
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(LogCapture().Entries().size(), 0u);
  RunSceneChange();
  Take();
  auto* controller = context.CurrentSceneController();
  ASSERT_NE(controller, nullptr);
  // The new label shows that the controller came from the rewritten scene file and is not the old
  // object kept alive.
  EXPECT_EQ(static_cast<GameScene*>(controller)->label, "game again");

  context.LoadSceneAsync<MenuScene>();
  EXPECT_EQ(Take().front(), "game again:Exit false");
}

TEST_F(ContextTest, PreloadedAssetsFillTheSecondHalfOfTheBar) {
  WriteGame();
  GameContext& context = Boot();
  // These become the menu scene's preload batch. No file is written for settings/missing, so the
  // second request has to fail.
  Wishes() = {{"a", "settings/a"}, {"b", "settings/missing"}, {"c", "settings/c"}};
  context.LoadSceneAsync<MenuScene>();
  RunSceneChange();
  const auto& p = RecordingLoadingScene::progress;
  std::vector<float> second;
  for (float v : p)
    if (v > 0.5f) second.push_back(v);
  ASSERT_FALSE(second.empty());
  EXPECT_FLOAT_EQ(second.back(), 1.0f);
  // Each finished request adds a third of the upper half: 0.5 + 0.5/3 is about 0.667, then about
  // 0.833, then 1. The failed request counts as finished too, or the bar would stop short of 1.
  for (float expected : {0.5f + 0.5f / 3.0f, 0.5f + 1.0f / 3.0f})
    EXPECT_TRUE(std::any_of(second.begin(), second.end(), [&](float v) { return std::fabs(v - expected) < 1e-5f; }))
        << expected;
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Asset Id:</b> b"));
  auto* menu = dynamic_cast<MenuScene*>(context.CurrentSceneController());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->IsEnter());
  ASSERT_TRUE(menu->HasRequestedAsset<TestSettings>("c"));
  EXPECT_EQ(menu->GetRequestedAsset<TestSettings>("c")->value, 3);
  EXPECT_FALSE(menu->HasRequestedAsset<TestSettings>("b"));
}

TEST_F(ContextTest, AKilledPreloadDoesNotHoldTheSceneChangeForever) {
  WriteGame();
  GameContext& context = Boot();
  Wishes() = {{"a", "settings/a"}, {"c", "settings/c"}};
  // Keeps the batch in flight long enough for the loop below to catch it while it loads.
  Engine::Assets::TestTable().Delay("settings/a", 30);
  context.LoadSceneAsync<MenuScene>();
  int frames = 0;
  while (!context.Preloader()->IsLoading() && frames++ < 200) StepFrames(1);
  ASSERT_TRUE(context.Preloader()->IsLoading());
  Engine::RoutineScheduler::KillAll();  // what a reset does
  EXPECT_FALSE(context.Preloader()->IsLoading());
  // A killed batch is neither loading nor done, so a scene change that waited for IsDone alone
  // would wait for good. The context's own loading routine outlives KillAll and has to notice
  // this.
  EXPECT_FALSE(context.Preloader()->IsDone());
  EXPECT_LT(RunSceneChange(), 600);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "Asset preloading stopped before it finished"));
  ASSERT_NE(context.CurrentSceneController(), nullptr);
  EXPECT_TRUE(context.CurrentSceneController()->IsEnter());
}

TEST_F(ContextTest, ResetTwiceInAFrameRunsOneFullMessengerCleanUp) {
  WriteGame();
  GameContext& context = Boot();
  const Kel::EventSystem::Callback<> handler([] {});
  Kel::EventSystem::Messenger::AddListener("normal", handler);
  Kel::EventSystem::Messenger::AddListener("kept", handler, true);
  // This routine does not end by itself, so a count of zero after Reset shows that it was killed.
  Engine::RoutineScheduler::Run([]() -> Engine::Routine {
    for (;;) co_yield nullptr;
  }());

  // Each Reset schedules its own clean-up in place of the one before: the first handle goes dead
  // and only the second is left to run. The pool, by contrast, is reset by both calls, hence the
  // count of 2.
  context.Reset();
  auto first = context.MessengerCleanupRoutine();
  context.Reset();
  auto second = context.MessengerCleanupRoutine();
  EXPECT_FALSE(first.IsValid());
  EXPECT_TRUE(second.IsValid());
  EXPECT_EQ(Services::pool->resets, 2);
  EXPECT_FALSE(context.IsInitialized());
  EXPECT_EQ(Engine::RoutineScheduler::Count(), 0);
  // Listeners stay until the end of the frame.
  EXPECT_EQ(Kel::EventSystem::Messenger::ListenerCount("kept", true), 1u);
  StepFrames(1);
  EXPECT_EQ(Kel::EventSystem::Messenger::ListenerCount("normal"), 0u);
  // The full clean-up also takes the listener added with true, which a controller's Exit leaves in
  // place.
  EXPECT_EQ(Kel::EventSystem::Messenger::ListenerCount("kept", true), 0u);
  EXPECT_FALSE(context.MessengerCleanupRoutine().IsValid());
}

TEST_F(ContextTest, ControllerExitDropsNormalListenersAndEveryScheduledRoutine) {
  WriteGame();
  GameContext& context = Boot();
  const Kel::EventSystem::Callback<> handler([] {});
  Kel::EventSystem::Messenger::AddListener("normal", handler);
  Kel::EventSystem::Messenger::AddListener("kept", handler, true);
  Engine::RoutineScheduler::Run([]() -> Engine::Routine {
    for (;;) co_yield nullptr;
  }());
  // Calls Exit directly, without a scene change, so the effects below belong to the controller
  // alone. The listeners go at once here; after a Reset they stay until the end of the frame.
  context.CurrentSceneController()->Exit(false);
  EXPECT_FALSE(context.CurrentSceneController()->IsEnter());
  EXPECT_EQ(Engine::RoutineScheduler::Count(), 0);
  EXPECT_EQ(Kel::EventSystem::Messenger::ListenerCount("normal"), 0u);
  EXPECT_EQ(Kel::EventSystem::Messenger::ListenerCount("kept", true), 1u);
  auto presenter = Engine::SceneObject::FindObjectOfType<GamePresenter>();
  const int executes = presenter->executes;
  StepFrames(2);
  EXPECT_EQ(presenter->executes, executes);  // exited: not stepped
}

}  // namespace
}  // namespace SceneTests
