/*
 * Runs a comma-separated level list through LevelConfig and checks membership, the highest level
 * and the number of logged errors. Membership goes by the trimmed text of an item while the
 * maximum goes by its number, so "+7" is listed as "+7", not as "7", yet gives a maximum of 7.
 */
#include "games/level_data/level_config.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Games::LevelConfig;

class LevelConfigTest : public GamesTest {};

TEST_F(LevelConfigTest, ParseTable) {
  // maxLevel never drops below 0: "-4" is listed but leaves it at 0. An empty item costs one
  // error, so "2,,4" logs one and keeps both numbers.
  struct Case {
    std::string text;
    std::vector<std::string> listed;
    std::vector<std::string> notListed;
    int maxLevel;
    size_t errors;
  };
  const std::vector<Case> cases = {
      {"5,10,15,20", {"5", "10", "20"}, {"11", "0", ""}, 20, 0},
      {"20,5", {"20", "5"}, {}, 20, 0},
      // Items are trimmed on purpose: a blank after a comma must not hide a level.
      {"5, 10", {"5", "10"}, {" 10"}, 10, 0},
      {" 3 ,\t29 , 59\n", {"3", "29", "59"}, {" 3 "}, 59, 0},
      {"-4", {"-4"}, {"4"}, 0, 0},
      {"+7", {"+7"}, {"7"}, 7, 0},
      // Bad items are logged and left out; the rest of the list still counts.
      {"1,x,3", {"1", "3"}, {"x"}, 3, 1},
      {"", {}, {""}, 0, 1},
      {"2,,4", {"2", "4"}, {""}, 4, 1},
      {"99999999999,8", {"8"}, {"99999999999"}, 8, 1},
      {"1.5,+-2,0x10", {}, {"1.5", "+-2", "0x10"}, 0, 3},
  };
  for (const auto& c : cases) {
    // The log is shared by the rows, so it is emptied first to make the count belong to this row.
    LogCapture().Clear();
    LevelConfig config;
    config.ParseConfig(c.text);
    for (const auto& level : c.listed) EXPECT_TRUE(config.HasLevel(level)) << "'" << c.text << "' lists " << level;
    for (const auto& level : c.notListed) EXPECT_FALSE(config.HasLevel(level)) << "'" << c.text << "' " << level;
    EXPECT_EQ(config.MaxLevel(), c.maxLevel) << c.text;
    EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), c.errors) << c.text;
  }
}

// The second parse replaces both results: "29" is gone and the maximum falls from 59 to 1. Before
// any parse the list is empty and the maximum is 0.
TEST_F(LevelConfigTest, ParsingAgainForgetsTheFirstList) {
  LevelConfig config;
  EXPECT_EQ(config.MaxLevel(), 0);
  EXPECT_FALSE(config.HasLevel("1"));
  config.ParseConfig("3,29,59");
  config.ParseConfig("1");
  EXPECT_FALSE(config.HasLevel("29"));
  EXPECT_TRUE(config.HasLevel("1"));
  EXPECT_EQ(config.MaxLevel(), 1);
}

}  // namespace
}  // namespace GamesTests
