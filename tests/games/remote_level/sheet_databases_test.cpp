/*
 * Checks keyed lookups over small in-memory tables of gifts, levels and shop items. Gifts take two
 * steps, from receive level to a row key and from key to row; levels and shop items are found
 * directly by address or id. A key without a row gives null and logs an error.
 */
#include "games/remote_level/sheet_databases.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::LogLevel;
using namespace Games;
using namespace Games::RemoteLevel;

std::shared_ptr<SheetGiftData> Gift(int receiveLevel, int amount) {
  auto gift = std::make_shared<SheetGiftData>();
  gift->ReceiveLevel = receiveLevel;
  gift->Amount = amount;
  return gift;
}

class SheetDatabasesTest : public GamesTest {};

TEST_F(SheetDatabasesTest, GiftsAreFoundThroughTheirReceiveLevel) {
  // Keys count the rows from 1, so the levels 5, 10 and 20 get the keys 1, 2 and 3.
  SheetGiftDatabase gifts({Gift(5, 1), Gift(10, 2), Gift(20, 3)});
  EXPECT_EQ(gifts.GetGiftIndexByReceiveLevel(5), 1);
  EXPECT_EQ(gifts.GetGiftIndexByReceiveLevel(20), 3);
  EXPECT_EQ(gifts.Get(10)->Amount, 2);
  // A level without a gift reads key 2, the second row.
  EXPECT_EQ(gifts.GetGiftIndexByReceiveLevel(7), 2);
  EXPECT_EQ(gifts.Get(7)->Amount, 2);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);

  // With one row there is no key 2, so the fallback for level 7 misses too. The error names the
  // key 2, not the level asked for.
  SheetGiftDatabase single({Gift(5, 1)});
  EXPECT_EQ(single.Get(7), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "data not exist 2"));

  // A repeated receive level keeps the first row and its key.
  LogCapture().Clear();
  SheetGiftDatabase repeated({Gift(5, 1), Gift(5, 9), Gift(8, 4)});
  EXPECT_EQ(repeated.Get(5)->Amount, 1);
  EXPECT_EQ(repeated.Get(8)->Amount, 4);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "two rows have the receive level 5"));
}

TEST_F(SheetDatabasesTest, LevelAndShopTables) {
  auto level = std::make_shared<SheetLevelData>();
  level->PrefabAddress = "levels/a";
  level->BgMusic = "m";
  SheetLevelDatabase levels({level});
  EXPECT_EQ(levels.Get("levels/a")->BgMusic, "m");
  EXPECT_EQ(levels.Get("levels/b"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Level prefab does not exist levels/b"));

  EXPECT_EQ(SheetShopDatabase({}).GetEraserNumber(), 0);
  auto pencil = std::make_shared<SheetShopData>();
  pencil->Id = 4;
  pencil->PrefabKey = "Pencil";
  // The copy keeps id 4, so the rows collide and PrefabKey alone tells which one was kept.
  auto twin = std::make_shared<SheetShopData>(*pencil);
  twin->PrefabKey = "Twin";
  SheetShopDatabase shop({pencil, twin});
  // Two rows went in, but a repeated id counts once.
  EXPECT_EQ(shop.GetEraserNumber(), 1);
  EXPECT_EQ(shop.Get(4)->PrefabKey, "Pencil");
  EXPECT_EQ(shop.Get(5), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Shop item does not exist 5"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "two rows have the id 4"));
}

}  // namespace
}  // namespace GamesTests
