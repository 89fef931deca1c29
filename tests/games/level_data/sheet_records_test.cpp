/*
 * Loads a single sheet asset holding eight kinds of record and checks that each sheet comes back
 * as typed rows. The asset is given its sheet descriptions and cached JSON first, then Init is
 * called with the strict reader, and after that sheets are fetched by name with the record type as
 * template argument. A second test feeds those rows into the content table and the catalogue,
 * which covers the way from sheet text to playing order.
 */
#include "games/level_data/sheet_records.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "games/level_data/level_repo_database.hpp"
#include "games/remote_level/level_repository.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::LogLevel;
using namespace Games;
using Kel::Sheet::RSDAsset;
using Kel::Sheet::RSDSheetDesc;

// Every record type in one sheet asset, as the game's sheet file carries them: cells as text,
// enums by name in any letter case, target classes by full or short name.
const char* kSheets = R"({
  "LevelProduct": [{"Id": "x", "PrefabAddress": "levels/b"}, {"Id": "y", "PrefabAddress": "levels/a"}],
  "LevelRepoDev": [
    {"Id": "A", "PrefabAddress": "levels/a", "IconName": "ia", "HintAddress": "ha", "BgMusic": "ma",
     "CountDownTime": "45.5", "Step": "3", "Live": "1"},
    {"Id": "B", "PrefabAddress": "levels/b", "IconName": "ib", "CountDownTime": "", "Step": "0", "Live": "0"}
  ],
  "LevelData": [{"Id": "L", "PrefabAddress": "levels/l", "IconName": "i", "HintAddress": "h", "BgMusic": "m",
                 "CountDownTime": "12.25"}],
  "Bonus": [{"Id": "bonus", "PrefabAddress": "levels/bonus"}],
  "Gifts": [{"Id": "1", "ReceiveLevel": "5", "GiftType": "hint", "Amount": "3"},
            {"Id": "2", "ReceiveLevel": "10", "GiftType": "Coin", "Amount": "50"}],
  "Maps": [{"Id": "forest", "BackgroundKey": "bg_forest", "StatueKey": "statue", "Capacity": "12"}],
  "Shop": [{"Id": "7", "PrefabKey": "Pencil", "IconKey": "icon_pencil", "Price": "1.5", "ItemType": "ADS"}],
  "Zorv": [{"Id": "3", "Name": "Zed", "Sex": "m"}]
})";

// Prepares the asset but does not initialize it; a test calls Init itself so that it can assert
// the result before fetching sheets.
class SheetRecordsTest : public GamesTest {
 protected:
  // The game's strict reader with its converter.
  static std::shared_ptr<Kel::Sheet::IRSDSerializer> GameReader() {
    return std::make_shared<Kel::Sheet::RSDSerializerDefaultMini>(std::make_shared<Kel::Sheet::RSDConverterAOT>());
  }
  static std::shared_ptr<RSDAsset> MakeAsset() {
    auto asset = std::make_shared<RSDAsset>();
    // Each entry ties a sheet name to the record class its rows become. "SheetLevelData" and
    // "SheetShopData" are given without their namespace, which covers lookup by short name.
    asset->SetSheetDescriptions({
        RSDSheetDesc("LevelProduct", "Games.SheetLevelOrderData"),
        RSDSheetDesc("LevelRepoDev", "Games.LevelRepoData"),
        RSDSheetDesc("LevelData", "SheetLevelData"),
        RSDSheetDesc("Bonus", "Games.SheetLevelBonusData"),
        RSDSheetDesc("Gifts", "Games.SheetGiftData"),
        RSDSheetDesc("Maps", "Games.SheetMapConfig"),
        RSDSheetDesc("Shop", "SheetShopData"),
        RSDSheetDesc("Zorv", "Games.SheetShopZorv"),
    });
    // The names above have to match the top-level keys of this text, because that is how a
    // description finds its rows.
    asset->SetCachedJsonData(kSheets);
    return asset;
  }
};

TEST_F(SheetRecordsTest, EveryRecordTypeReadsBySheetName) {
  auto asset = MakeAsset();
  // The sheets below depend on this step, so a failure ends the test here.
  ASSERT_TRUE(asset->Init({}, GameReader()));

  auto order = asset->GetSheet<SheetLevelOrderData>("LevelProduct");
  ASSERT_EQ(order.size(), 2u);
  // Rows keep the order of the sheet: "levels/b" stays first. The playing order in the next test
  // rests on this.
  EXPECT_EQ(order[0]->PrefabAddress, "levels/b");
  EXPECT_EQ(order[1]->Id, "y");

  auto content = asset->GetSheet<LevelRepoData>("LevelRepoDev");
  ASSERT_EQ(content.size(), 2u);
  EXPECT_EQ(content[0]->HintAddress, "ha");
  EXPECT_FLOAT_EQ(content[0]->CountDownTime, 45.5f);
  EXPECT_EQ(content[0]->Step, 3);
  EXPECT_EQ(content[0]->Live, 1);
  // Two kinds of absent value: CountDownTime is present but empty and reads as 0, while BgMusic
  // has no key at all in row B and reads as an empty string.
  EXPECT_EQ(content[1]->CountDownTime, 0.0f);
  EXPECT_EQ(content[1]->BgMusic, "");

  auto level = asset->GetSheet<SheetLevelData>("LevelData");
  ASSERT_EQ(level.size(), 1u);
  EXPECT_EQ(level[0]->BgMusic, "m");
  EXPECT_FLOAT_EQ(level[0]->CountDownTime, 12.25f);

  auto bonus = asset->GetSheet<SheetLevelBonusData>("Bonus");
  ASSERT_EQ(bonus.size(), 1u);
  EXPECT_EQ(bonus[0]->PrefabAddress, "levels/bonus");

  auto gifts = asset->GetSheet<SheetGiftData>("Gifts");
  ASSERT_EQ(gifts.size(), 2u);
  // The sheet says "hint" in lower case; the second row's "Coin" matches the enum's own spelling.
  EXPECT_EQ(gifts[0]->GiftType, GiftType::Hint);
  EXPECT_EQ(gifts[0]->ReceiveLevel, 5);
  EXPECT_EQ(gifts[1]->GiftType, GiftType::Coin);
  EXPECT_EQ(gifts[1]->Amount, 50);

  auto maps = asset->GetSheet<SheetMapConfig>("Maps");
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps[0]->StatueKey, "statue");
  EXPECT_EQ(maps[0]->Capacity, 12);

  auto shop = asset->GetSheet<SheetShopData>("Shop");
  ASSERT_EQ(shop.size(), 1u);
  // Here the Id is a number, converted from the text "7", unlike the text ids of the level sheets.
  EXPECT_EQ(shop[0]->Id, 7);
  EXPECT_EQ(shop[0]->PrefabKey, "Pencil");
  EXPECT_EQ(shop[0]->IconKey, "icon_pencil");
  EXPECT_FLOAT_EQ(shop[0]->Price, 1.5f);
  // Written "ADS" in the sheet, so the letter case differs in the other direction.
  EXPECT_EQ(shop[0]->ItemType, ItemType::Ads);

  auto zorv = asset->GetSheet<SheetShopZorv>("Zorv");
  ASSERT_EQ(zorv.size(), 1u);
  EXPECT_EQ(zorv[0]->Name, "Zed");
  EXPECT_EQ(zorv[0]->Sex, "m");

  // The empty and missing cells above count as ordinary defaults, so even they may not log an
  // error.
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

TEST_F(SheetRecordsTest, SheetRowsBuildTheContentTableAndTheCatalogue) {
  auto asset = MakeAsset();
  ASSERT_TRUE(asset->Init({}, GameReader()));
  LevelRepoDatabase content(asset->GetSheet<LevelRepoData>("LevelRepoDev"));
  // The catalogue joins the two sheets by PrefabAddress. The first order row names "levels/b", so
  // content row B becomes level 1 although it is second in its own sheet.
  RemoteLevel::SheetLevelRepository catalogue(content.GetAll(), asset->GetSheet<SheetLevelOrderData>("LevelProduct"));
  // Asserted before the lookups, whose results are dereferenced straight away.
  ASSERT_EQ(catalogue.LevelNumber(), 2);
  // Playing order is the order list's; content comes by address; the order row's own id is unused.
  EXPECT_EQ(catalogue.GetByOrder(1)->Id(), "B");
  EXPECT_EQ(catalogue.GetByOrder(2)->Id(), "A");
  EXPECT_EQ(catalogue.GetByOrder(2)->Step(), 3);
  // "x" is the id of the order row for "levels/b"; the catalogue knows that level as "B" only.
  EXPECT_EQ(catalogue.GetById("x"), nullptr);
}

}  // namespace
}  // namespace GamesTests
