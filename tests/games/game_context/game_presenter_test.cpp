/*
 * Boots a presenter against a fresh game context and checks the screens, the boot-completed
 * message and the log. The fixture records how many presenters are registered each time the
 * message arrives, so one vector shows both how often it was sent and at what stage. Two tests
 * call StartLoadingScene themselves and step frames until its task ends; the last leaves that to
 * GameBoot and checks which screen is showing at the end.
 */
#include "games/presenter/game_presenter.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "games/messages/boot_game_completed.hpp"
#include "games/presenter/logging_screen_presenters.hpp"
#include "games/screens/logging_presenters.hpp"
#include "tests/games/game_context/game_context_test_support.hpp"

namespace GamesTests {
namespace {

using Quova::Events::AsyncBus::AsyncMessageBus;
using Quova::Events::AsyncBus::CompletedTask;

class GamePresenterTest : public GameContextTest {
 protected:
  void SetUp() override {
    GameContextTest::SetUp();
    // Has to follow the base SetUp, which selects Android, and come before any test calls
    // MakeContext.
    UsePlatform(Engine::RuntimePlatform::LinuxEditor);
    subscription = AsyncMessageBus::Default().Subscribe<Games::BootGameCompleted>(
        [this](const Games::BootGameCompleted&, Engine::CancellationToken) {
          // Dereferences the fixture's presenter, so a test must assign that field before its boot
          // can publish.
          presentersAtBootCompleted.push_back(presenter->Presenters().size());
          return CompletedTask();
        });
  }
  void TearDown() override {
    // The handler captures this and reads presenter, so the subscription ends before the presenter
    // is dropped; the base then releases the context.
    subscription.reset();
    presenter = {};
    GameContextTest::TearDown();
  }
  Games::GamePresenter& MakePresenter() {
    presenter = Engine::SceneObject::Create("GamePresenter")->AddComponent<Games::GamePresenter>();
    return *presenter;
  }

  Engine::Ref<Games::GamePresenter> presenter;
  std::shared_ptr<Engine::IDisposable> subscription;
  std::vector<std::size_t> presentersAtBootCompleted;
};

// The splash is registered and showing before the boot runs and still showing after it; the
// boot-completed message goes out once, before any screen is built; then the eight screens are
// registered in their order, initialised and not showing.
TEST_F(GamePresenterTest, BootRunsTheSplashThenPublishesThenBuildsTheEightScreensInOrder) {
  auto& c = MakeContext();
  auto& p = MakePresenter();
  auto boot = p.StartLoadingScene(c);
  // No frame has been stepped yet, so the splash must be registered within the StartLoadingScene
  // call itself.
  ASSERT_EQ(p.Presenters().size(), 1u);
  auto splash = std::dynamic_pointer_cast<Games::Screens::HeadlessSplashViewPresenter>(p.Presenters()[0]);
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->IsShowing());
  // Thirty seconds of game time is only an upper bound; a boot that hangs fails the next assertion
  // instead of blocking the run.
  StepUntil(boot, 30.0);
  ASSERT_TRUE(boot.IsCompletedSuccessfully());
  EXPECT_TRUE(c.IsInitialized());
  EXPECT_TRUE(splash->IsShowing());
  EXPECT_FLOAT_EQ(splash->Progress(), 1.0f);
  // A single element of 1 means one message, sent while only the splash was registered; a second
  // message would add an element, and a late one would record up to 9.
  EXPECT_EQ(presentersAtBootCompleted, std::vector<std::size_t>{1});

  const auto& all = p.Presenters();
  ASSERT_EQ(all.size(), 9u);
  // The null pointer argument only carries the type to test for. The cast also accepts derived
  // classes.
  auto is = [&](std::size_t i, auto* type) {
    using T = std::remove_pointer_t<decltype(type)>;
    return std::dynamic_pointer_cast<T>(all[i]) != nullptr;
  };
  EXPECT_TRUE(is(1, static_cast<Games::Screens::GameplayViewPresenter*>(nullptr)));
  EXPECT_TRUE(is(2, static_cast<Games::LoggingSettingViewPresenter*>(nullptr)));
  EXPECT_TRUE(is(3, static_cast<Games::LoggingPauseViewPresenter*>(nullptr)));
  EXPECT_TRUE(is(4, static_cast<Games::LoggingSelectLevelPresenter*>(nullptr)));
  EXPECT_TRUE(is(5, static_cast<Games::Screens::WinViewPresenter*>(nullptr)));
  EXPECT_TRUE(is(6, static_cast<Games::Screens::LoseViewPresenter*>(nullptr)));
  EXPECT_TRUE(is(7, static_cast<Games::Screens::HomeViewPresenter*>(nullptr)));
  EXPECT_TRUE(is(8, static_cast<Games::LoggingPremiumViewPresenter*>(nullptr)));
  // Starts at 1 because entry 0 is the splash, which is still showing here.
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_TRUE(all[i]->Initialized()) << i;
    EXPECT_FALSE(all[i]->IsShowing()) << i;
  }
  EXPECT_TRUE(p.HasViewPresenter<Games::LoggingPremiumViewPresenter>());
  EXPECT_FALSE(LogCapture().Contains("Duplicate adding view presenter"));
}

// A boot step that fails is logged and shown to the player in an error dialog, and the boot ends
// with the error: no boot-completed message, no screens.
TEST_F(GamePresenterTest, AFailedBootIsLoggedShownAndBuildsNoScreens) {
  // Awaits one real context step before throwing, so the error surfaces from inside a running boot
  // and not from its very first statement.
  struct FailingSplash final : Games::Screens::SplashViewPresenter {
    using SplashViewPresenter::SplashViewPresenter;
    Engine::Task<> Load(Games::Screens::IBootContext& context) override {
      co_await context.CheckForUpdate();
      throw std::runtime_error("save folder unreadable");
    }

   protected:
    void AddViews() override {}
    void AddChildren() override {}
  };
  auto& c = MakeContext();
  auto& p = MakePresenter();
  // Must be set before StartLoadingScene, which creates the splash.
  p.SetSplashMaker(
      [](const auto& scene, const auto& transform) { return std::make_shared<FailingSplash>(scene, transform); });
  auto boot = p.StartLoadingScene(c);
  StepUntil(boot, 5.0);
  ASSERT_TRUE(boot.IsFaulted());
  EXPECT_FALSE(c.IsInitialized());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "[GamePresenter] The boot sequence failed"));
  EXPECT_TRUE(LogCapture().Contains("save folder unreadable"));
  EXPECT_TRUE(
      LogCapture().Contains(std::string("[NotificationOkDialog] title ") + Games::GamePresenter::kBootFailedTitle));
  EXPECT_TRUE(
      LogCapture().Contains(std::string("[NotificationOkDialog] content ") + Games::GamePresenter::kBootFailedContent));
  EXPECT_TRUE(presentersAtBootCompleted.empty());
  // Only the splash is left, as none of the eight screens was added.
  EXPECT_EQ(p.Presenters().size(), 1u);
}

// Where no scene controller enters the game scene, the boot component runs the whole boot and
// ends on the home screen.
TEST_F(GamePresenterTest, TheBootComponentBootsToTheHomeScreen) {
  MakeContext();
  auto object = Engine::SceneObject::Create("Game");
  // Kept in the fixture's field because the subscription reads it when the boot completes.
  presenter = object->AddComponent<Games::GamePresenter>();
  auto boot = object->AddComponent<Games::GameBoot>();
  // Gives up after 1800 frames, so an endless boot fails the assertion below.
  for (int frame = 0; frame < 60 * 30 && !boot->Finished(); ++frame) StepFrames(1);
  ASSERT_TRUE(boot->Finished());
  EXPECT_TRUE(boot->Succeeded());
  auto home = Games::Screens::FindViewPresenter<Games::Screens::HomeViewPresenter>(*presenter);
  auto splash = Games::Screens::FindViewPresenter<Games::Screens::SplashViewPresenter>(*presenter);
  ASSERT_TRUE(home && splash);
  EXPECT_TRUE(home->IsShowing());
  EXPECT_FALSE(splash->IsShowing());
}

}  // namespace
}  // namespace GamesTests
