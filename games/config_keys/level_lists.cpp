/*
 * Turns configuration texts into level lists and level catalogues, choosing at each step between
 * the remote value and a shipped substitute. The three named list steps share one routine, which
 * parses the key's text and, when no level results, parses the built-in default into the same
 * list. The catalogue step works in a fixed order: the level rows are settled first, because the
 * normal and the premium repository are both built over them.
 */
#include "games/config_keys/level_lists.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "games/config_keys/config_key.hpp"

namespace Games {

namespace {

// A key for which the provider gives no value reads as an empty text, so callers handle absent and
// empty alike.
std::string TextOf(const Quova::Configs::IConfigProvider& config, std::string_view key) {
  const auto value = config.GetValue(key);
  return value ? value->String() : std::string();
}

// True for an empty text too, since all_of holds over an empty range. InitLevels therefore tests
// for empty separately, which keeps that ordinary case out of the error log.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; });
}

}  // namespace

LevelSheets LevelSheets::From(const Kel::Sheet::RSDAsset& asset) {
  return LevelSheets{asset.GetSheet<LevelRepoData>("LevelRepoDev"), asset.GetSheet<SheetLevelOrderData>("LevelProduct"),
                     asset.GetSheet<SheetLevelOrderData>("PremiumLevelDev")};
}

void LevelListSetup::InitLevelList(LevelConfig& list, const Quova::Configs::IConfigProvider& config,
                                   std::string_view key) {
  const std::string text = TextOf(config, key);
  if (!IsBlank(text)) list.ParseConfig(text);
  // The blank test is needed again here: a blank text was not parsed, so levels the list held
  // before the call would otherwise pass for a good result.
  if (!IsBlank(text) && !list.IsEmpty()) return;
  // The default is read from a fresh blueprint and not from `config`, whose answer has just proved
  // unusable.
  const std::string fallback = ConfigKey::CreateBlueprint("")->GetString(key);
  Engine::Log::Error("[RemoteConfig] " + std::string(key) + " '" + Engine::Log::Escape(text) +
                     "' lists no level; using the default '" + fallback + "'");
  list.ParseConfig(fallback);
}

void LevelListSetup::InitRateConfig(LevelConfig& list, const Quova::Configs::IConfigProvider& config) {
  InitLevelList(list, config, ConfigKey::RateLevel);
}

void LevelListSetup::InitHintLevelConfig(LevelConfig& list, const Quova::Configs::IConfigProvider& config) {
  InitLevelList(list, config, ConfigKey::HintLevel);
}

void LevelListSetup::InitShowAdLevelConfig(LevelConfig& list, const Quova::Configs::IConfigProvider& config) {
  InitLevelList(list, config, ConfigKey::ShowAdLevels);
}

LevelCatalogues LevelListSetup::InitLevels(const Quova::Configs::IConfigProvider& config, const LevelSheets& sheets) {
  LevelCatalogues catalogues;
  const std::string repoText = TextOf(config, ConfigKey::LevelRepoProd);
  if (!repoText.empty() && IsBlank(repoText)) {
    Engine::Log::Error("[RemoteConfig] level_repo_prod holds only white space; using the sheet LevelRepoDev");
  } else if (!repoText.empty()) {
    // Built aside and moved into the result only if it has a row, so a null pointer afterwards
    // means "use the sheet" whatever the cause.
    auto remote = std::make_shared<RemoteLevelRepoDatabase>(repoText);
    if (!remote->GetAll().empty())
      catalogues.LevelRepoDatabase = std::move(remote);
    else
      Engine::Log::Error("[RemoteConfig] level_repo_prod gives no level row; using the sheet LevelRepoDev");
  }
  if (!catalogues.LevelRepoDatabase)
    catalogues.LevelRepoDatabase = std::make_shared<LevelRepoDatabase>(sheets.LevelRepoDev);
  // Taken only once the database is settled. The two fallbacks are independent: a usable
  // level_prod is still applied over the sheet's rows when level_repo_prod was turned down.
  const LevelRepoRows& rows = catalogues.LevelRepoDatabase->GetAll();

  const std::string orderText = TextOf(config, ConfigKey::LevelProduction);
  if (!orderText.empty() && IsBlank(orderText)) {
    Engine::Log::Error("[RemoteConfig] level_prod holds only white space; using the sheet LevelProduct");
  } else if (!orderText.empty()) {
    auto remote = std::make_shared<RemoteLevel::RemoteLevelRepository>(rows, orderText);
    if (remote->LevelNumber() > 0)
      catalogues.LevelRepository = std::move(remote);
    else
      Engine::Log::Error("[RemoteConfig] level_prod gives no level; using the sheet LevelProduct");
  }
  if (!catalogues.LevelRepository)
    catalogues.LevelRepository = std::make_shared<RemoteLevel::SheetLevelRepository>(rows, sheets.LevelProduct);
  catalogues.PremiumLevelRepository = std::make_shared<RemoteLevel::SheetLevelRepository>(rows, sheets.PremiumLevelDev);
  return catalogues;
}

}  // namespace Games
