#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/tasks/async.hpp"
#include "games/level_data/level_config.hpp"

#include "quova/configs/config_blueprint.hpp"
#include "quova/configs/config_provider.hpp"

namespace Games {

// The remote-configuration keys of the game. Every key the game reads is declared by
// `CreateBlueprint` with its built-in default, except the two marked below.
struct ConfigKey {
  static constexpr std::string_view LevelDevelopment = "level_dev";
  static constexpr std::string_view LevelProduction = "level_prod";
  static constexpr std::string_view LevelBonus = "level_bonus";
  static constexpr std::string_view ClientVersion = "client_version";
  static constexpr std::string_view AdLevel = "ad_level";
  static constexpr std::string_view AdCooldown = "ads_interval";
  static constexpr std::string_view RateLevel = "level_rate";
  static constexpr std::string_view HintLevel = "level_hint";
  static constexpr std::string_view BrainHintCost = "brain_hint_cost";
  static constexpr std::string_view BrainRewardAdWin = "brain_reward_win";
  static constexpr std::string_view BrainPlayAgainCost = "brain_playagain_cost";
  static constexpr std::string_view LockLevel = "lock_level";
  static constexpr std::string_view LockBrush = "lock_bursh";
  static constexpr std::string_view IsShowAOA = "is_show_aoa";
  static constexpr std::string_view RequireInternet = "require_internet";
  static constexpr std::string_view RequiredInternetLevel = "required_internet_level";
  static constexpr std::string_view InternetFailedDelay = "internet_failed_delay";
  static constexpr std::string_view ShowAdLevels = "show_ad_levels";
  static constexpr std::string_view CanShowPlayOnAds = "can_show_play_on_ads";
  static constexpr std::string_view CollapsibleCooldown = "time_reload_collap_ad";
  static constexpr std::string_view ShowCollapAd = "show_collap_ad";
  static constexpr std::string_view RatingLocation = "rating_location";
  static constexpr std::string_view RatingPopup = "rating_popup";
  static constexpr std::string_view LevelRepoDev = "level_repo_dev";
  static constexpr std::string_view LevelRepoProd = "level_repo_prod";
  static constexpr std::string_view ReviveTime = "revive_time";
  static constexpr std::string_view TutorialLevel = "tutorial_level";
  static constexpr std::string_view ShowTutorial = "show_tutorial";
  static constexpr std::string_view InterCooldownAfterShowReward = "inter_cooldown_after_show_reward";
  static constexpr std::string_view UseMediationAoa = "use_mediation_aoa";
  // Not declared: they read whatever the provider gives a key without a default.
  static constexpr std::string_view BrainRewardAdInGame = "brain_reward_ingame";
  static constexpr std::string_view UseInterAOA = "use_inter_aoa";

  // A blueprint holding every declared key with its built-in default, in the table's order;
  // "client_version" defaults to `clientVersion`, the application's own version.
  static std::shared_ptr<Quova::Configs::ConfigBlueprint> CreateBlueprint(std::string_view clientVersion);

  // The lines written after a successful fetch: each fixed text followed by its key's value as
  // text, at error level so they show in release logs.
  static void LogFetchedValues(const Quova::Configs::IConfigProvider& config);

  // The configuration step of start-up over `config`: the key table as defaults (overlaid by
  // the values cached from the last good fetch), the fetch log on success, one fetch, then the
  // show-ad level list. A failed fetch keeps the values in force; an argument-out-of-range error
  // from the fetch is logged and the step goes on; any other error ends the step.
  static Engine::Task<> InitConfigService(std::shared_ptr<Quova::Configs::IConfigProvider> config,
                                          std::string clientVersion, std::shared_ptr<LevelConfig> showAdLevelConfig);
};

}  // namespace Games
