#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "games/level_data/level_config.hpp"
#include "games/level_data/level_repo_database.hpp"
#include "games/level_data/sheet_records.hpp"
#include "games/remote_level/level_repository.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "quova/configs/config_provider.hpp"

namespace Games {

// The shipped sheets the level catalogues fall back to.
struct LevelSheets {
  std::vector<std::shared_ptr<LevelRepoData>> LevelRepoDev;
  std::vector<std::shared_ptr<SheetLevelOrderData>> LevelProduct;
  std::vector<std::shared_ptr<SheetLevelOrderData>> PremiumLevelDev;

  // The sheets "LevelRepoDev", "LevelProduct" and "PremiumLevelDev" of the game's sheet asset; a
  // sheet the asset lacks is an empty list, logged by the asset.
  static LevelSheets From(const Kel::Sheet::RSDAsset& asset);
};

struct LevelCatalogues {
  std::shared_ptr<ILevelRepoDatabase> LevelRepoDatabase;
  std::shared_ptr<RemoteLevel::ILevelRepository> LevelRepository;
  std::shared_ptr<RemoteLevel::ILevelRepository> PremiumLevelRepository;
};

// Start-up steps that turn configuration values into level lists and catalogues. None of them
// stops the boot: a value that gives nothing usable is logged and the built-in default (or the
// shipped sheet) takes its place.
struct LevelListSetup {
  // Parses the text of `key` into `list` as `LevelConfig` does. A text that keeps no level (empty,
  // only white space, no item a number) is logged and the key's built-in default is parsed
  // instead; a list with some bad items keeps the good ones.
  static void InitLevelList(LevelConfig& list, const Quova::Configs::IConfigProvider& config, std::string_view key);
  static void InitRateConfig(LevelConfig& list, const Quova::Configs::IConfigProvider& config);
  static void InitHintLevelConfig(LevelConfig& list, const Quova::Configs::IConfigProvider& config);
  static void InitShowAdLevelConfig(LevelConfig& list, const Quova::Configs::IConfigProvider& config);

  // The catalogues from "level_repo_prod" and "level_prod" (spaces separate records), or from the
  // shipped sheets when a text is empty. A text that is only white space, or gives no content
  // row or no level, is logged and its sheet used instead. Premium levels always come from the
  // sheet.
  static LevelCatalogues InitLevels(const Quova::Configs::IConfigProvider& config, const LevelSheets& sheets);
};

}  // namespace Games
