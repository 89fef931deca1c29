/*
 * Prepares the game's configuration: it builds a table of defaults, gives it to the provider,
 * fetches, and then fills the ad level config from the provider. The defaults are awaited before
 * the fetch begins, and the success handler is attached before it too, so a success raised during
 * the fetch is logged. The level config comes last so that it reads what the provider holds once
 * the fetch has ended.
 */
#include "games/config_keys/config_key.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "games/config_keys/level_lists.hpp"

namespace Games {

// The setter chosen fixes each default's type. Level lists are single comma-separated texts, so
// "3,29,59" is one string value, not three numbers.
std::shared_ptr<Quova::Configs::ConfigBlueprint> ConfigKey::CreateBlueprint(std::string_view clientVersion) {
  auto blueprint = std::make_shared<Quova::Configs::ConfigBlueprint>();
  blueprint->SetString(LevelDevelopment, "")
      .SetString(LevelProduction, "")
      .SetString(LevelBonus, "")
      .SetString(ClientVersion, clientVersion)
      .SetInt(AdLevel, -1)
      .SetFloat(AdCooldown, 40.0f)
      .SetString(RateLevel, "3,29,59")
      .SetString(HintLevel, "1")
      .SetFloat(BrainHintCost, 50.0f)
      .SetFloat(BrainRewardAdWin, 50.0f)
      .SetFloat(BrainPlayAgainCost, 100.0f)
      .SetInt(LockLevel, 5)
      .SetInt(LockBrush, -1)
      .SetBool(IsShowAOA, true)
      .SetBool(RequireInternet, false)
      .SetInt(RequiredInternetLevel, 5)
      .SetFloat(InternetFailedDelay, 7.0f)
      .SetString(ShowAdLevels, "5,10,15,20")
      .SetBool(CanShowPlayOnAds, true)
      .SetFloat(CollapsibleCooldown, 30.0f)
      .SetBool(ShowCollapAd, true)
      .SetInt(RatingLocation, 3)
      .SetBool(RatingPopup, true)
      .SetString(LevelRepoDev, "")
      .SetString(LevelRepoProd, "")
      .SetFloat(ReviveTime, 60.0f)
      .SetInt(TutorialLevel, 5)
      .SetBool(ShowTutorial, true)
      .SetInt(InterCooldownAfterShowReward, 60)
      .SetBool(UseMediationAoa, true)
      // Declared a second time; the later value is the one kept, and both are true.
      .SetBool(IsShowAOA, true);
  return blueprint;
}

void ConfigKey::LogFetchedValues(const Quova::Configs::IConfigProvider& config) {
  // Each pair is a label and the key to look up, so logging another key takes just one more row.
  static constexpr std::pair<std::string_view, std::string_view> Lines[] = {
      {"[RemoteConfig] Client version: ", ClientVersion},
      {"[RemoteConfig] Level Dev: ", LevelDevelopment},
      {"[RemoteConfig] Level Prod: ", LevelProduction},
      {"[RemoteConfig] Level Bonus: ", LevelBonus},
      {"[RemoteConfig] Ad Level: ", AdLevel},
      {"[RemoteConfig] Ad Cooldown ", AdCooldown},
      {"[RemoteConfig] Rate Level ", RateLevel},
      {"[RemoteConfig] Hint Level ", HintLevel},
      {"[RemoteConfig] Show Ad Level ", ShowAdLevels},
      {"[RemoteConfig] use max AOA ", UseMediationAoa},
  };
  for (const auto& [text, key] : Lines) {
    // A key without a value logs its label alone.
    const auto value = config.GetValue(key);
    Engine::Log::Error(std::string(text) + (value ? value->String() : std::string()));
  }
}

// Parameters are taken by value because a coroutine keeps its own copies across each co_await,
// where a reference could outlive its target. config must not be null; showAdLevelConfig may be,
// and then the last step is skipped.
Engine::Task<> ConfigKey::InitConfigService(std::shared_ptr<Quova::Configs::IConfigProvider> config,
                                            std::string clientVersion, std::shared_ptr<LevelConfig> showAdLevelConfig) {
  co_await config->SetDefaultValues(CreateBlueprint(clientVersion));
  // The handler lives in the provider's own event, so the provider outlives every call of it.
  Quova::Configs::IConfigProvider* provider = config.get();
  // Captures a raw pointer because a shared one, stored in the provider's own event, would form a
  // cycle that keeps the provider alive.
  config->OnFetchSuccess() += [provider] { LogFetchedValues(*provider); };
  try {
    co_await config->Fetch();
  } catch (const std::out_of_range& error) {
    // An out_of_range from the fetch is logged and the level config is still filled. Another
    // exception type leaves the coroutine before that step.
    Engine::Log::Exception(error);
  }
  if (showAdLevelConfig) LevelListSetup::InitShowAdLevelConfig(*showAdLevelConfig, *config);
}

}  // namespace Games
