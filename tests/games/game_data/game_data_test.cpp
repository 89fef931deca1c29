#include "games/game_data/game_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/runtime/process_state.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::Prefs;
using Games::GameData;

class GameDataTest : public GamesTest {
 protected:
  // A new run of the engine in the same process over the same data folder: the in-memory store
  // is forgotten without a save, as when the game is killed.
  static void Restart() {
    Engine::ResetProcessState();
    Engine::Log::SetConsoleOutput(false);
  }
};

TEST_F(GameDataTest, NewRecordHasTheDefaults) {
  auto data = GameData::New();
  EXPECT_TRUE(data->Vibration && data->Sound && data->Music && data->CanShowInter);
  EXPECT_EQ(data->CurrentSessionGameplayTime, Engine::TimeSpan::Zero());
  EXPECT_EQ(data->LastQuitTime, Engine::DateTime::MinValue());
  EXPECT_EQ(data->FirstSessionTime, Engine::DateTime::MinValue());
  for (int order :
       {data->CurrentLevelOrder(), data->CurrentPremiumLevelOrder(), data->LastCompletedLevelOrder(),
        data->LastCompletedPremiumLevelOrder(), data->LevelTop(), data->PremiumLevelTop(), data->PremiumTopUnlock()}) {
    EXPECT_EQ(order, 1);
  }
  EXPECT_EQ(data->CurrentGameMode(), "Normal");
  EXPECT_TRUE(data->GetUnlockLevels()->empty());
  EXPECT_FALSE(data->IsAdCoolDowning || data->Rated() || data->IsReceiveReward);
}

TEST_F(GameDataTest, SettersStoreAsGivenAndTheUnlockListIsShared) {
  auto data = GameData::New();
  data->SetCurrentLevelOrder(0);
  data->SetTopLevel(-3);
  data->SetPremiumTopUnlock(7);
  EXPECT_EQ(data->GetCurrentLevelOrder(), 0);
  EXPECT_EQ(data->LevelTop(), -3);
  EXPECT_EQ(data->PremiumTopUnlock(), 7);

  auto held = data->GetUnlockLevels();
  held->push_back(4);
  EXPECT_EQ(*data->GetUnlockLevels(), std::vector<int>{4});
}

// Every stored value under its exact key and type, read back by a new run of the engine. The
// flushed values survive a kill; the others are written when the application quits.
TEST_F(GameDataTest, PreferenceKeysReadBackAfterARestart) {
  GameData::SetInterstitialCount(3);
  GameData::SetRewardVideoCount(5);
  GameData::SetLtv(0.1);
  Restart();
  EXPECT_EQ(Prefs::GetInt("interstitial_count"), 3);
  EXPECT_EQ(Prefs::GetInt("rewardvideo_count"), 5);
  EXPECT_EQ(Prefs::GetFloat("ltv"), 0.1f);
  EXPECT_EQ(Prefs::GetInt("ltv", -1), -1) << "the lifetime value is stored as a float";
  EXPECT_EQ(GameData::Ltv(), 0.10000000149011612);

  GameData::SetCanShowResumeAds(true);
  GameData::SetLogStartLevel(12);
  GameData::SetLogCompletedLevel(11);
  Restart();
  EXPECT_FALSE(Prefs::HasKey("CanShowResumeAds")) << "not flushed: lost when the run is killed";
  EXPECT_FALSE(Prefs::HasKey("LogStartLevel"));

  GameData::SetCanShowResumeAds(true);
  GameData::SetLogStartLevel(12);
  GameData::SetLogCompletedLevel(11);
  Engine::Application::QueueQuit();
  StepFrames(1);
  Restart();
  EXPECT_EQ(Prefs::GetInt("CanShowResumeAds"), 1);
  EXPECT_EQ(Prefs::GetInt("LogStartLevel"), 12);
  EXPECT_EQ(Prefs::GetInt("LogCompleteLevel"), 11);
  EXPECT_TRUE(GameData::CanShowResumeAds());
  EXPECT_EQ(GameData::LogStartLevel(), 12);
  EXPECT_EQ(GameData::LogCompletedLevel(), 11);
  EXPECT_EQ(GameData::InterstitialCount(), 3);
  EXPECT_EQ(GameData::RewardVideoCount(), 5);
}

TEST_F(GameDataTest, ResumeAdsFlagIsTrueOnlyForAStoredOne) {
  EXPECT_FALSE(GameData::CanShowResumeAds());
  for (int stored : {0, 2, -1}) {
    Prefs::SetInt("CanShowResumeAds", stored);
    EXPECT_FALSE(GameData::CanShowResumeAds()) << stored;
  }
  GameData::SetCanShowResumeAds(false);
  EXPECT_EQ(Prefs::GetInt("CanShowResumeAds", -1), 0);
}

// Each impression adds its double revenue to the widened stored value; the sum is flushed, so it
// survives a killed run, and stays within single precision of the exact total.
TEST_F(GameDataTest, LifetimeValueAddsUpAndSurvivesARestart) {
  double exact = 0.0;
  for (double revenue : {0.0125, 0.3, 1e-5, 2.75}) {
    GameData::AddLtv(revenue);
    exact += revenue;
  }
  Restart();
  EXPECT_NEAR(GameData::Ltv(), exact, exact * 1e-6);
  EXPECT_EQ(GameData::Ltv(), static_cast<double>(Prefs::GetFloat("ltv")));
}

TEST_F(GameDataTest, LifetimeValueRefusesWhatAFloatCannotHold) {
  GameData::SetLtv(2.5);
  GameData::AddLtv(std::numeric_limits<double>::quiet_NaN());
  GameData::SetLtv(1e300);
  GameData::SetLtv(std::numeric_limits<double>::infinity());
  EXPECT_EQ(GameData::Ltv(), 2.5);
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 3u);
}

}  // namespace
}  // namespace GamesTests
