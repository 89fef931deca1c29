/*
 * Tests the path from raw list text to level rows: splitting into records and cells, matching
 * cells to columns by header name, converting numbers, and serving the rows from a table.
 * Splitting is checked with fixed cases and with generated text that has to read back unchanged.
 * Faulty cells are expected to log an error and fall back to a default while their row stays, so
 * most tests check the captured log as well as the values.
 */
#include "games/level_data/remote_level_text.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "games/level_data/level_repo_database.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::LogLevel;
using Games::RemoteLevelText;
using Records = std::vector<RemoteLevelText::Record>;

class RemoteLevelTextTest : public GamesTest {};

TEST_F(RemoteLevelTextTest, SplitsRecordsAndCellsWithQuotesCommasAndBlankLines) {
  struct Case {
    std::string text;
    Records records;
  };
  const std::vector<Case> cases = {
      {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"a,b\r\n\r\n\n\rc\n", {{"a", "b"}, {"c"}}},  // blank lines of every break kind are skipped
      {"", {}},
      {"\n\r\n", {}},
      {"a,,b,", {{"a", "", "b", ""}}},                        // empty cells keep their column
      {"\"x,y\",z", {{"x,y", "z"}}},                          // a comma inside quotes is text
      {"\"two\nlines\",b\nc", {{"two\nlines", "b"}, {"c"}}},  // so is a line break
      {"\"say \"\"hi\"\"\",b", {{"say \"hi\"", "b"}}},        // doubled quote
      {"\"a\\\"b\"", {{"a\"b"}}},                             // backslash quote
      {"\"a\\nb\"", {{"a\nb"}}},                              // backslash n
      {"\"\",x", {{"", "x"}}},
      {"\"a\",,b", {{"a", "", "b"}}},  // only the comma right after the closing quote is skipped
      {"\"a\",\"b\"\n\"c\"", {{"a", "b"}, {"c"}}},
      {"ab\"c,d\"", {{"abc,d"}}},  // a quote inside a plain cell opens quoting
  };
  for (const auto& c : cases) {
    // Prints the text with its line breaks escaped, since several rows differ only in those.
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(RemoteLevelText::ParseRecords(c.text), c.records);
  }
  // None of the cases above may warn; the unclosed quote below is the one that does, and its cell
  // is still returned.
  EXPECT_EQ(LogCapture().Count(LogLevel::Warning), 0u);

  EXPECT_EQ(RemoteLevelText::ParseRecords("a,\"open"), (Records{{"a", "open"}}));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "quoted cell is not closed"));
}

// Records of awkward cells (commas, quotes, line breaks, empty cells), written the way a list's
// author would quote them, read back as they were. A fixed seed keeps the run the same.
TEST_F(RemoteLevelTextTest, QuotedRecordsReadBackAsWritten) {
  std::mt19937 random(1234);
  const std::string alphabet = "ab1.,\"\n\r";
  const std::vector<std::string> breaks = {"\n", "\r\n", "\r", "\n\n"};
  // A plain remainder instead of a standard distribution, whose results may differ between
  // libraries even with the same seed.
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    // One to four records of one to four cells, each cell holding up to four characters.
    Records records(1 + pick(4));
    std::string text;
    for (auto& record : records) {
      record.resize(1 + pick(4));
      for (size_t j = 0; j < record.size(); ++j) {
        for (size_t k = pick(5); k > 0; --k) record[j] += alphabet[pick(alphabet.size())];
        // An empty cell has to be quoted: a record made of a single bare empty cell would be a
        // blank line, and the parser skips those.
        const bool plain = !record[j].empty() && record[j].find_first_of(",\"\r\n") == std::string::npos;
        if (j > 0) text += ',';
        // About half of the plain cells are quoted anyway, since quotes that are not needed must
        // not change the value.
        if (plain && pick(2) == 0) {
          text += record[j];
        } else {
          text += '"';
          // A quote inside the cell is doubled, so a"b is written as "a""b".
          for (char c : record[j]) text += c == '"' ? std::string("\"\"") : std::string(1, c);
          text += '"';
        }
      }
      // The "\n\n" break leaves a blank line, and the last record also ends in a break; neither
      // may add a record.
      text += breaks[pick(breaks.size())];
    }
    SCOPED_TRACE(::testing::PrintToString(text));
    // Stops at the first round that differs, with the trace above showing its text.
    ASSERT_EQ(RemoteLevelText::ParseRecords(text), records);
  }
}

// Exact halves go to the even neighbour: 2.5 lies between 2 and 3 and gives 2, while 3.5 gives 4.
// Other values go to the nearest integer, and an empty cell reads as 0 without an error.
TEST_F(RemoteLevelTextTest, RoundsDecimalsInIntegerColumnsHalfToEven) {
  struct Case {
    const char* cell;
    int expected;
  };
  const std::vector<Case> cases = {
      {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"-3.5", -4}, {"0.5", 0}, {"1.5", 2},   {"1.49", 1}, {"1.51", 2},
      {"7", 7},   {"+4", 4},  {"-0.4", 0},  {"1e1", 10},  {"", 0},    {" 12 ", 12}, {"4.0", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    auto rows =
        RemoteLevelText::ReadLevelRepoRows(std::string("PrefabAddress,Step,Live\nL,") + c.cell + "," + c.cell, "test");
    // The same cell fills Step and Live, so both integer columns are checked; the address "L"
    // keeps the row free of a missing-address error.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Step, c.expected);
    EXPECT_EQ(rows[0].Live, c.expected);
  }
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);

  // Starts at a value no check expects, so the result must have been written by the call. The two
  // rejected values lie just one beyond either end of the int range.
  int out = 99;
  EXPECT_TRUE(RemoteLevelText::RoundHalfToEven(2147483647.0, out));
  EXPECT_EQ(out, INT_MAX);
  EXPECT_FALSE(RemoteLevelText::RoundHalfToEven(2147483648.0, out));
  EXPECT_FALSE(RemoteLevelText::RoundHalfToEven(-2147483649.0, out));
}

TEST_F(RemoteLevelTextTest, ReadsContentRowsByHeaderName) {
  // Columns in another order, one the table does not know, one missing (BgMusic) and a short row.
  const char* text =
      "Extra,PrefabAddress,Id,CountDownTime,Step,Live,IconName,HintAddress\n"
      "x,\"levels/one\",one,30.5,3,1,\"icon,1\",hint1\n"
      "\n"
      "y,levels/two,two\n";
  auto rows = RemoteLevelText::ReadLevelRepoRows(text, "level_repo_prod");
  // The blank line between the two levels adds no row.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Id, "one");
  EXPECT_EQ(rows[0].PrefabAddress, "levels/one");
  EXPECT_FLOAT_EQ(rows[0].CountDownTime, 30.5f);
  EXPECT_EQ(rows[0].Step, 3);
  EXPECT_EQ(rows[0].Live, 1);
  // The quoted comma stays in the cell; if it split there, HintAddress would receive "1" instead
  // of "hint1".
  EXPECT_EQ(rows[0].IconName, "icon,1");
  EXPECT_EQ(rows[0].HintAddress, "hint1");
  EXPECT_EQ(rows[0].BgMusic, "");
  // This record ends after its third cell, so the remaining columns keep their defaults and no
  // error is logged.
  EXPECT_EQ(rows[1].Id, "two");
  EXPECT_EQ(rows[1].CountDownTime, 0.0f);
  EXPECT_EQ(rows[1].IconName, "");
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);

  // A header alone is an empty list, not an error.
  EXPECT_TRUE(RemoteLevelText::ReadLevelRepoRows("Id,PrefabAddress", "level_repo_prod").empty());
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

TEST_F(RemoteLevelTextTest, FaultyDataIsLoggedAndKeepsEveryLevel) {
  auto rows = RemoteLevelText::ReadLevelRepoRows(
      "Id,PrefabAddress,Step,CountDownTime,Id\n"
      "a,levels/a,lots,nan,second\n"
      "b,,2,inf\n",
      "level_repo_prod");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Id, "a");  // the first of two Id columns
  EXPECT_EQ(rows[0].Step, 0);
  EXPECT_EQ(rows[0].CountDownTime, 0.0f);
  // The missing address does not drop the row, and its good Step cell is still read. The "inf"
  // beside it falls back to 0, as "nan" does in the first row.
  EXPECT_EQ(rows[1].Step, 2);
  EXPECT_EQ(rows[1].CountDownTime, 0.0f);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "the header names 'Id' twice"));
  // Records are counted from 1 with the header included, so the first level is record 2.
  EXPECT_TRUE(
      LogCapture().Contains(LogLevel::Error, "level_repo_prod: record 2, column Step: 'lots' is not an integer"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "record 2, column CountDownTime: 'nan' is not a number"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "record 3 has no PrefabAddress"));

  // Nothing at all (a text of spaces): no header, so no table.
  LogCapture().Clear();
  // This table treats spaces as record breaks, so three spaces are only blank lines and no header
  // is found.
  Games::RemoteLevelRepoDatabase empty("   ");
  EXPECT_TRUE(empty.GetAll().empty());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "level_repo_prod: the text has no header record"));
}

TEST_F(RemoteLevelTextTest, RemoteContentTableTakesSpacesAsRecordBreaksAndKeysRowsInOrder) {
  Games::RemoteLevelRepoDatabase table(
      "Id,PrefabAddress,IconName,HintAddress,BgMusic,CountDownTime,Step,Live "
      "a,levels/a,ia,ha,ma,10,2,1 b,levels/b,ib,hb,mb,0,0,0");
  // The spaces split the text into three records: the header, then levels a and b.
  ASSERT_EQ(table.GetAll().size(), 2u);
  EXPECT_EQ(table.Get(1)->Id, "a");
  EXPECT_EQ(table.Get(1)->BgMusic, "ma");
  EXPECT_EQ(table.Get(2)->PrefabAddress, "levels/b");
  // Keys are positions counted from 1, so key 1 is the first row of GetAll(). Keys 0 and 3 lie
  // just outside the two rows and give null with a logged error.
  EXPECT_EQ(table.Get(1), table.GetAll()[0]);
  EXPECT_EQ(table.Get(0), nullptr);
  EXPECT_EQ(table.Get(3), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Level does not exist 0"));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Level does not exist 3"));
}

}  // namespace
}  // namespace GamesTests
