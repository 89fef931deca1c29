/*
 * Builds small level catalogues and checks how they number levels, find them by order or id, and
 * step to neighbours. A catalogue has two inputs: an order list, whose positions become the orders
 * 1, 2, 3 and so on, and content rows, which are joined to those positions by prefab address. The
 * sheet catalogue takes its order as row objects, the remote one as comma-separated text with a
 * header. Log checks read one capture per test, so a check for no errors must come before a lookup
 * that logs one.
 */
#include "games/remote_level/level_repository.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::LogLevel;
using Games::RemoteLevel::LevelPtr;
using Games::RemoteLevel::RemoteLevelRepository;
using Games::RemoteLevel::SheetLevelRepository;

class LevelRepositoryTest : public GamesTest {
 protected:
  // Levels L1..Ln at levels/1..n, in that order.
  static SheetLevelRepository Catalogue(int n) {
    std::vector<std::shared_ptr<Games::LevelRepoData>> content;
    std::vector<std::shared_ptr<Games::SheetLevelOrderData>> order;
    for (int i = 1; i <= n; ++i) {
      content.push_back(Content("L" + std::to_string(i), "levels/" + std::to_string(i), i));
      order.push_back(Order("levels/" + std::to_string(i)));
    }
    return SheetLevelRepository(Rows(content), order);
  }
  // Orders start at 1, so 0 is free to stand for a null level and the table below can compare
  // plain numbers.
  static int OrderOf(const LevelPtr& level) { return level ? level->Order() : 0; }
};

TEST_F(LevelRepositoryTest, NeighboursClampAtBothEnds) {
  auto catalogue = Catalogue(10);
  ASSERT_EQ(catalogue.LevelNumber(), 10);
  struct Case {
    const char* what;
    LevelPtr level;
    int expectedOrder;  // 0: none
  };
  // The two directions differ at the ends: stepping on from 10 gives 10 again, while stepping back
  // from 1 gives none. Stepping back from 50 lands on 10, not on 49 or on null.
  const std::vector<Case> cases = {
      {"next of the last is the last", catalogue.GetNextLevel(10), 10},
      {"next of 0 is the first", catalogue.GetNextLevel(0), 1},
      {"previous of the first is none", catalogue.GetPreviousLevel(1), 0},
      {"previous far past the end is the last", catalogue.GetPreviousLevel(50), 10},
      {"next below 0 is none", catalogue.GetNextLevel(-3), 0},
      {"next in the middle", catalogue.GetNextLevel(4), 5},
      {"previous in the middle", catalogue.GetPreviousLevel(5), 4},
      {"previous of 0 is none", catalogue.GetPreviousLevel(0), 0},
      {"next of the largest order", catalogue.GetNextLevel(INT_MAX), 10},
      {"previous of the smallest order", catalogue.GetPreviousLevel(INT_MIN), 0},
      {"next by id of the last", catalogue.GetNextLevel("L10"), 10},
      {"next by id", catalogue.GetNextLevel("L3"), 4},
      {"previous by id of the first", catalogue.GetPreviousLevel("L1"), 0},
      {"previous by id", catalogue.GetPreviousLevel("L2"), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(OrderOf(c.level), c.expectedOrder) << c.what;
  EXPECT_TRUE(catalogue.IsNextLevel(4, 5));
  EXPECT_FALSE(catalogue.IsNextLevel(5, 4));
  EXPECT_FALSE(catalogue.IsNextLevel(4, 4));
  EXPECT_FALSE(catalogue.IsNextLevel(INT_MAX, INT_MIN));  // no wrap-around
  // Running off an end is a normal answer, so none of the lookups above may log, not even those
  // that return null.
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);

  // An id the catalogue does not hold is logged, not a crash.
  EXPECT_EQ(catalogue.GetNextLevel("nope"), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "GetNextLevel: no level has the id 'nope'"));
}

TEST_F(LevelRepositoryTest, AnEmptyCatalogueFindsNothing) {
  auto catalogue = Catalogue(0);
  EXPECT_EQ(catalogue.LevelNumber(), 0);
  EXPECT_TRUE(catalogue.GetAll().empty());
  EXPECT_EQ(catalogue.First(), nullptr);
  // First() is null here too, so a plain pointer comparison would answer true; a null level has to
  // be refused first.
  EXPECT_FALSE(catalogue.IsFirst(nullptr));
  EXPECT_EQ(catalogue.GetByOrder(1), nullptr);
  EXPECT_EQ(catalogue.GetById("L1"), nullptr);
  EXPECT_EQ(catalogue.GetNextLevel(0), nullptr);
  EXPECT_EQ(catalogue.GetPreviousLevel(1), nullptr);
}

TEST_F(LevelRepositoryTest, LevelsJoinTheirContentRowByAddress) {
  // Two rows claim levels/a. Step 3 further down, rather than 9, shows that row A was taken and
  // not A2.
  auto content = Rows({Content("A", "levels/a", 3, 1, 30.0f), Content("A2", "levels/a", 9),  // the first row wins
                       Content("B", "levels/b")});
  // Five order rows give five levels: the repeated address and the two without content keep their
  // places instead of being dropped.
  SheetLevelRepository catalogue(content, {Order("levels/b", "ignored"), Order("levels/a"), Order("levels/a"),
                                           Order("levels/none"), Order("levels/other")});
  ASSERT_EQ(catalogue.LevelNumber(), 5);
  const auto& all = catalogue.GetAll();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(all[static_cast<size_t>(i)]->Order(), i + 1);

  auto a = catalogue.GetByOrder(2);
  EXPECT_EQ(a->Id(), "A");
  EXPECT_EQ(a->PrefabAddress(), "levels/a");
  EXPECT_EQ(a->IconName(), "A_icon");
  EXPECT_EQ(a->HintAddress(), "A_hint");
  EXPECT_EQ(a->BgMusic(), "A_music");
  EXPECT_EQ(a->CountDownTime(), 30.0f);
  EXPECT_EQ(a->Step(), 3);
  EXPECT_EQ(a->Live(), 1);
  // Two order rows with one address share its content row; the id finds the earlier one.
  EXPECT_EQ(catalogue.GetByOrder(3)->Id(), "A");
  // Compares pointers, so this must be the very level at order 2, not its twin at order 3.
  EXPECT_EQ(catalogue.GetById("A"), a);
  EXPECT_EQ(catalogue.GetById("B")->Order(), 1);  // the order row's own id is not used
  EXPECT_EQ(catalogue.GetById("ignored"), nullptr);

  // No content row: a level with nothing but its address and order.
  auto bare = catalogue.GetByOrder(4);
  EXPECT_EQ(bare->Id(), "");
  EXPECT_EQ(bare->PrefabAddress(), "levels/none");
  EXPECT_EQ(bare->IconName(), "");
  EXPECT_EQ(bare->BgMusic(), "");
  EXPECT_EQ(bare->CountDownTime(), 0.0f);
  EXPECT_EQ(bare->Step(), 0);
  EXPECT_EQ(bare->Live(), 0);

  // Deliberately not "the first id-less level": were missing ids equal, every id-less level would
  // resolve to the first one and load its template. An empty id names no level.
  EXPECT_EQ(catalogue.GetById(""), nullptr);
  EXPECT_NE(catalogue.GetByOrder(5), nullptr);
  EXPECT_EQ(catalogue.GetById(catalogue.GetByOrder(5)->Id()), nullptr);

  EXPECT_TRUE(catalogue.IsFirst(catalogue.First()));
  EXPECT_FALSE(catalogue.IsFirst(a));
  // Equal data is not the same level.
  auto copy = std::make_shared<const Games::LevelRuntime>(*catalogue.First());
  EXPECT_FALSE(catalogue.IsFirst(copy));
}

TEST_F(LevelRepositoryTest, RemoteOrderListOnOneLine) {
  auto content = Rows({Content("idA", "TemplateA"), Content("idB", "TemplateB")});
  // Spaces stand where line breaks would be, so this reads as a header and the rows b,TemplateB
  // and a,TemplateA. The content rows are in the opposite order, which shows that the list alone
  // sets the numbering.
  RemoteLevelRepository catalogue(content, "Id,PrefabAddress b,TemplateB a,TemplateA");
  ASSERT_EQ(catalogue.LevelNumber(), 2);
  EXPECT_EQ(catalogue.GetByOrder(1)->PrefabAddress(), "TemplateB");
  EXPECT_EQ(catalogue.GetByOrder(1)->Id(), "idB");
  EXPECT_EQ(catalogue.GetByOrder(2)->PrefabAddress(), "TemplateA");
  EXPECT_EQ(catalogue.GetById("idA")->Order(), 2);

  // Quoted addresses with commas, and the address column first.
  RemoteLevelRepository quoted(Rows({Content("odd", "odd,name")}), "PrefabAddress,Id\n\"odd,name\",x\n\nTemplateB,y");
  // The quoted comma does not split its address and the blank line makes no level, so two rows
  // remain. Columns are matched by header name, not by position.
  ASSERT_EQ(quoted.LevelNumber(), 2);
  EXPECT_EQ(quoted.GetByOrder(1)->Id(), "odd");
  // TemplateB has no content row in this catalogue, and the list's own id y does not fill the gap.
  EXPECT_EQ(quoted.GetByOrder(2)->Id(), "");
}

}  // namespace
}  // namespace GamesTests
