/*
 * Tells the sheet reader which column fills which struct member, and which spellings the enums
 * have. The enums go into the registry passed in, while the row types are registered through the
 * static RSDRowTypes without it. Each Property ties a column name to a member pointer, so the
 * member's own type travels with the name.
 */
#include "games/level_data/register_level_data_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/level_data/level_repo_data.hpp"
#include "games/level_data/sheet_records.hpp"
#include "kel/sheet/rsd_row_builder.hpp"

namespace Games {

void RegisterLevelDataTypes(Engine::TypeRegistry& registry) {
  using Kel::Sheet::RSDRowTypes;
  // The quoted names are what the registry receives, so renaming an enumerator in C++ leaves the
  // spelling used in data unchanged as long as the string stays.
  registry.RegisterEnum<GiftType>("Games.GiftType",
                                  {{"Eraser", GiftType::Eraser}, {"Coin", GiftType::Coin}, {"Hint", GiftType::Hint}});
  // ItemType is an alias of the event system's enum, which is why its registered name carries that
  // prefix and not "Games".
  registry.RegisterEnum<ItemType>("Kel.EventSystem.ItemType", {{"Coin", ItemType::Coin}, {"Ads", ItemType::Ads}});

  RSDRowTypes::Register<SheetLevelOrderData>("Games.SheetLevelOrderData")
      .Property("Id", &SheetLevelOrderData::Id)
      .Property("PrefabAddress", &SheetLevelOrderData::PrefabAddress);
  // This record stops at CountDownTime; Step and Live are declared only for LevelRepoData below.
  RSDRowTypes::Register<SheetLevelData>("Games.SheetLevelData")
      .Property("Id", &SheetLevelData::Id)
      .Property("PrefabAddress", &SheetLevelData::PrefabAddress)
      .Property("IconName", &SheetLevelData::IconName)
      .Property("HintAddress", &SheetLevelData::HintAddress)
      .Property("BgMusic", &SheetLevelData::BgMusic)
      .Property("CountDownTime", &SheetLevelData::CountDownTime);
  RSDRowTypes::Register<SheetLevelBonusData>("Games.SheetLevelBonusData")
      .Property("Id", &SheetLevelBonusData::Id)
      .Property("PrefabAddress", &SheetLevelBonusData::PrefabAddress);
  // Id is an integer here, unlike the text Id of the level and map records. In the GiftType entry
  // the pointer refers to the member, which shares its name with the enum.
  RSDRowTypes::Register<SheetGiftData>("Games.SheetGiftData")
      .Property("Id", &SheetGiftData::Id)
      .Property("ReceiveLevel", &SheetGiftData::ReceiveLevel)
      .Property("GiftType", &SheetGiftData::GiftType)
      .Property("Amount", &SheetGiftData::Amount);
  RSDRowTypes::Register<SheetMapConfig>("Games.SheetMapConfig")
      .Property("Id", &SheetMapConfig::Id)
      .Property("BackgroundKey", &SheetMapConfig::BackgroundKey)
      .Property("StatueKey", &SheetMapConfig::StatueKey)
      .Property("Capacity", &SheetMapConfig::Capacity);
  RSDRowTypes::Register<SheetShopData>("Kel.EventSystem.SheetShopData")
      .Property("Id", &SheetShopData::Id)
      .Property("PrefabKey", &SheetShopData::PrefabKey)
      .Property("IconKey", &SheetShopData::IconKey)
      .Property("Price", &SheetShopData::Price)
      .Property("ItemType", &SheetShopData::ItemType);
  RSDRowTypes::Register<SheetShopZorv>("Games.SheetShopZorv")
      .Property("Id", &SheetShopZorv::Id)
      .Property("Name", &SheetShopZorv::Name)
      .Property("Sex", &SheetShopZorv::Sex);
  // The same struct is also filled from remote text, where ReadLevelRepoRows lists these eight
  // column names in a table of its own. A new column must be added in both places to be read from
  // both sources.
  RSDRowTypes::Register<LevelRepoData>("Games.LevelRepoData")
      .Property("Id", &LevelRepoData::Id)
      .Property("PrefabAddress", &LevelRepoData::PrefabAddress)
      .Property("IconName", &LevelRepoData::IconName)
      .Property("HintAddress", &LevelRepoData::HintAddress)
      .Property("BgMusic", &LevelRepoData::BgMusic)
      .Property("CountDownTime", &LevelRepoData::CountDownTime)
      .Property("Step", &LevelRepoData::Step)
      .Property("Live", &LevelRepoData::Live);
}

}  // namespace Games
