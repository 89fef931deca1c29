#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/date_time.hpp"

namespace Games {

// The live record of the player's progress and settings; one per run, made by the game context
// and filled by the save loader. It holds no logic: setters assign as given and whoever changes a
// saved value asks the save service to write afterwards. A few values bypass the save file and
// live in the stored preferences, behind the class-level accessors at the end.
class GameData {
 public:
  // The only way the game makes a record: every default below.
  static std::shared_ptr<GameData> New();

  bool Vibration = true;
  bool Sound = true;
  bool Music = true;
  // False from the end of a rewarded video until the after-reward interstitial delay ran out.
  bool CanShowInter = true;
  Engine::TimeSpan CurrentSessionGameplayTime = Engine::TimeSpan::Zero();
  // Universal time of the last pause of the application.
  Engine::DateTime LastQuitTime = Engine::DateTime::MinValue();

  int CurrentLevelOrder() const { return currentLevelOrder_; }
  int CurrentPremiumLevelOrder() const { return currentPremiumLevelOrder_; }
  // "Normal" or "Premium": the kind of the level last loaded.
  const std::string& CurrentGameMode() const { return currentGameMode_; }
  int LastCompletedLevelOrder() const { return lastCompletedLevelOrder_; }
  int LastCompletedPremiumLevelOrder() const { return lastCompletedPremiumLevelOrder_; }
  int LevelTop() const { return levelTop_; }
  void SetLevelTop(int level) { levelTop_ = level; }
  int PremiumLevelTop() const { return premiumLevelTop_; }
  void SetPremiumLevelTop(int level) { premiumLevelTop_ = level; }
  int PremiumTopUnlock() const { return premiumTopUnlock_; }
  void SetPremiumTopUnlock(int level) { premiumTopUnlock_ = level; }
  bool Rated() const { return rated_; }

  bool IsAdCoolDowning = false;
  bool IsReceiveReward = false;
  // Local time of the very first start.
  Engine::DateTime FirstSessionTime = Engine::DateTime::MinValue();

  int GetCurrentLevelOrder() const { return currentLevelOrder_; }
  int GetLastCompletedLevelOrder() const { return lastCompletedLevelOrder_; }
  void SetCurrentLevelOrder(int level) { currentLevelOrder_ = level; }
  void SetLastCompletedLevelOrder(int level) { lastCompletedLevelOrder_ = level; }
  void SetTopLevel(int level) { levelTop_ = level; }
  void SetCurrentPremiumLevelOrder(int level) { currentPremiumLevelOrder_ = level; }
  void SetTopPremiumLevel(int level) { premiumLevelTop_ = level; }
  void SetLastCompletedPremiumLevelOrder(int level) { lastCompletedPremiumLevelOrder_ = level; }
  void SetRated(bool rated) { rated_ = rated; }
  void SetCurrentGameMode(std::string mode) { currentGameMode_ = std::move(mode); }

  // The live list itself, which the save record shares; `SetUnlockLevel` replaces it.
  const std::shared_ptr<std::vector<int>>& GetUnlockLevels() const { return unlockLevels_; }
  void SetUnlockLevel(std::shared_ptr<std::vector<int>> levels) { unlockLevels_ = std::move(levels); }

  // Stored preferences. "Flush" below means the store is written to disk at once.
  // "CanShowResumeAds": true only when the stored int is exactly 1; written as 1 or 0, no flush.
  static bool CanShowResumeAds();
  static void SetCanShowResumeAds(bool value);
  // "interstitial_count", flushed.
  static int InterstitialCount();
  static void SetInterstitialCount(int value);
  // "rewardvideo_count", flushed.
  static int RewardVideoCount();
  static void SetRewardVideoCount(int value);
  // "ltv": the lifetime ad revenue, stored in single precision and widened back on read; flushed.
  // A value that is not finite or lies outside the float range is refused with a log line and
  // the stored value stays.
  static double Ltv();
  static void SetLtv(double value);
  // Adds one impression's revenue: the sum is taken in double before it is stored, so each
  // addition rounds once. A revenue that is not finite is refused with a log line.
  static double AddLtv(double revenue);
  // "LogStartLevel", no flush.
  static int LogStartLevel();
  static void SetLogStartLevel(int value);
  // "LogCompleteLevel", no flush.
  static int LogCompletedLevel();
  static void SetLogCompletedLevel(int value);

 private:
  int currentLevelOrder_ = 1;
  int currentPremiumLevelOrder_ = 1;
  std::string currentGameMode_ = "Normal";
  int lastCompletedLevelOrder_ = 1;
  int lastCompletedPremiumLevelOrder_ = 1;
  int levelTop_ = 1;
  int premiumLevelTop_ = 1;
  int premiumTopUnlock_ = 1;
  std::shared_ptr<std::vector<int>> unlockLevels_ = std::make_shared<std::vector<int>>();
  bool rated_ = false;
};

}  // namespace Games
