/*
 * Backs the record's static accessors with the stored preferences, so these values are shared by
 * all records and do not depend on one being alive. Reads fall back to zero or false when a key is
 * absent. Ad revenue passes through a range check on its way in, and its running total is always
 * rebuilt from the store, with no copy kept in memory.
 */
#include "games/game_data/game_data.hpp"

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"

namespace Games {

namespace {

// Renaming a key orphans the value stored under the old name, and its reads start again from the
// default.
constexpr const char* kCanShowResumeAds = "CanShowResumeAds";
constexpr const char* kInterstitialCount = "interstitial_count";
constexpr const char* kRewardVideoCount = "rewardvideo_count";
constexpr const char* kLtv = "ltv";
constexpr const char* kLogStartLevel = "LogStartLevel";
constexpr const char* kLogCompleteLevel = "LogCompleteLevel";

// Tests magnitude only, not precision: 1e39 is refused, while 1e-50 passes and becomes zero when
// narrowed.
bool FitsFloat(double value) {
  return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

std::shared_ptr<GameData> GameData::New() { return std::make_shared<GameData>(); }

bool GameData::CanShowResumeAds() { return Engine::Prefs::GetInt(kCanShowResumeAds, 0) == 1; }
void GameData::SetCanShowResumeAds(bool value) { Engine::Prefs::SetInt(kCanShowResumeAds, value ? 1 : 0); }

int GameData::InterstitialCount() { return Engine::Prefs::GetInt(kInterstitialCount, 0); }
void GameData::SetInterstitialCount(int value) {
  Engine::Prefs::SetInt(kInterstitialCount, value);
  Engine::Prefs::Save();
}

int GameData::RewardVideoCount() { return Engine::Prefs::GetInt(kRewardVideoCount, 0); }
void GameData::SetRewardVideoCount(int value) {
  Engine::Prefs::SetInt(kRewardVideoCount, value);
  Engine::Prefs::Save();
}

double GameData::Ltv() { return static_cast<double>(Engine::Prefs::GetFloat(kLtv, 0.0f)); }

void GameData::SetLtv(double value) {
  // Narrowing a double outside the float range is undefined, and a NaN would stay for good.
  if (!FitsFloat(value)) {
    Engine::Log::Error("GameData: refused a lifetime value that does not fit a float; the stored value stays");
    return;
  }
  Engine::Prefs::SetFloat(kLtv, static_cast<float>(value));
  Engine::Prefs::Save();
}

double GameData::AddLtv(double revenue) {
  // Stops a NaN or an infinity before it reaches the sum. A negative revenue is finite, so it
  // passes and lowers the total.
  if (!std::isfinite(revenue)) {
    Engine::Log::Error("GameData: refused an ad revenue that is not a finite number");
    return Ltv();
  }
  SetLtv(Ltv() + revenue);
  // Reading back returns what the store holds, not the double sum: with 16777216 stored, adding 1
  // gives 16777216 again after rounding to float. If the sum was refused, this is the old total.
  return Ltv();
}

int GameData::LogStartLevel() { return Engine::Prefs::GetInt(kLogStartLevel, 0); }
void GameData::SetLogStartLevel(int value) { Engine::Prefs::SetInt(kLogStartLevel, value); }

int GameData::LogCompletedLevel() { return Engine::Prefs::GetInt(kLogCompleteLevel, 0); }
void GameData::SetLogCompletedLevel(int value) { Engine::Prefs::SetInt(kLogCompleteLevel, value); }

}  // namespace Games
