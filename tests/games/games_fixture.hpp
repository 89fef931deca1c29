/*
 * Gives game tests a fixture that registers the game types, plus builders that turn a few literals
 * into content rows, order rows and the row container a catalogue is built from.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "games/level_data/level_repo_data.hpp"
#include "games/level_data/level_repo_database.hpp"
#include "games/level_data/sheet_records.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace GamesTests {

// The service-package fixture with every game type declared.
class GamesTest : public TestSupport::QuovaTest {
 protected:
  void SetUp() override {
    // The base set-up comes first; a derived fixture with its own SetUp has to call this one
    // before it builds game objects.
    QuovaTest::SetUp();
    Games::RegisterGameTypes();
  }
};

inline std::shared_ptr<Games::LevelRepoData> Content(std::string id, std::string address, int step = 0, int live = 0,
                                                     float countDown = 0.0f) {
  auto row = std::make_shared<Games::LevelRepoData>();
  row->Id = std::move(id);
  row->PrefabAddress = std::move(address);
  // Built from row->Id because id has been moved from by now; "A" gives "A_icon".
  row->IconName = row->Id + "_icon";
  row->HintAddress = row->Id + "_hint";
  row->BgMusic = row->Id + "_music";
  row->CountDownTime = countDown;
  row->Step = step;
  row->Live = live;
  return row;
}

// The catalogue joins on the address, so the id can stay at its default.
inline std::shared_ptr<Games::SheetLevelOrderData> Order(std::string address, std::string id = "unused") {
  auto row = std::make_shared<Games::SheetLevelOrderData>();
  row->Id = std::move(id);
  row->PrefabAddress = std::move(address);
  return row;
}

inline Games::LevelRepoRows Rows(const std::vector<std::shared_ptr<Games::LevelRepoData>>& rows) {
  return Games::LevelRepoRows(rows.begin(), rows.end());
}

}  // namespace GamesTests
