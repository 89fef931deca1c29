#include "games/leve_loaders/level_loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "games/remote_level/level_repository.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::Assets;
using Engine::LogLevel;
using Engine::Task;
using Engine::Template;
using Games::LeveLoaders::AddressableLevelLoader;
using Games::LeveLoaders::LevelLoadException;
using Games::RemoteLevel::SheetLevelRepository;

using TemplateTask = Task<std::shared_ptr<Template>>;

class LevelLoaderTest : public GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    UseTempContentRoot();
    for (const char* name : {"a", "b", "c"})
      WriteContent(std::string("levels/") + name + ".json", std::string(R"({"name": "Level_)") + name + "\"}");
  }

  // Levels A, B, C at their own templates; X has no template file.
  std::shared_ptr<SheetLevelRepository> Catalogue(const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::vector<std::shared_ptr<Games::LevelRepoData>> content = {
        Content("A", "levels/a"), Content("B", "levels/b"), Content("C", "levels/c"), Content("X", "levels/missing")};
    for (const auto& [id, address] : extra) content.push_back(Content(id, address));
    std::vector<std::shared_ptr<Games::SheetLevelOrderData>> order;
    for (const auto& row : content) order.push_back(Order(row->PrefabAddress));
    return std::make_shared<SheetLevelRepository>(Rows(content), order);
  }

  // Steps frames until the task ends (at most `frames`).
  void Finish(const TemplateTask& task, int frames = 10) {
    for (int i = 0; i < frames && !task.IsCompleted(); ++i) StepFrames(1);
    ASSERT_TRUE(task.IsCompleted());
  }

  // The failure text of a task that must have failed as a level load.
  static std::string LoadFailure(const TemplateTask& task) {
    EXPECT_TRUE(task.IsFaulted());
    try {
      std::rethrow_exception(task.Exception());
    } catch (const LevelLoadException& e) {
      return e.what();
    } catch (...) {
      ADD_FAILURE() << "not a LevelLoadException";
    }
    return {};
  }
};

TEST_F(LevelLoaderTest, ALoadedLevelIsKeptAndAnsweredAtOnce) {
  AddressableLevelLoader loader(Catalogue());
  auto first = loader.Load("A");
  EXPECT_FALSE(first.IsCompleted());
  Finish(first);
  auto level = first.GetResult();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Roots().front().name, "Level_a");

  auto again = loader.Load("A");
  EXPECT_TRUE(again.IsCompleted());  // no frame needed
  EXPECT_EQ(again.GetResult(), level);
  EXPECT_EQ(Assets::TestTable().Loads("levels/a"), 1);

  // Release, then load: a second asset load, and the released template is unloaded.
  loader.Release("A");
  EXPECT_TRUE(level->IsUnloaded());
  EXPECT_FALSE(loader.IsHeld("levels/a"));
  auto reloaded = loader.Load("A");
  Finish(reloaded);
  EXPECT_NE(reloaded.GetResult(), level);
  EXPECT_EQ(Assets::TestTable().Loads("levels/a"), 2);

  // Releasing what was never loaded does nothing.
  loader.Release("B");
  EXPECT_TRUE(loader.IsHeld("levels/a"));
  EXPECT_EQ(Assets::TestTable().Releases("levels/b"), 0);

  // The asset system dropped everything behind the loader's back: the held entry is loaded afresh
  // instead of answering with an unloaded template.
  Assets::ReleaseAll();
  auto afterDrop = loader.Load("A");
  Finish(afterDrop);
  ASSERT_TRUE(afterDrop.IsCompletedSuccessfully());
  EXPECT_FALSE(afterDrop.GetResult()->IsUnloaded());
  EXPECT_EQ(Assets::TestTable().Loads("levels/a"), 3);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

TEST_F(LevelLoaderTest, OverlappingLoadsShareOneRequest) {
  Assets::TestTable().Delay("levels/a", 3);
  AddressableLevelLoader loader(Catalogue());
  auto first = loader.Load("A");
  auto second = loader.Load("A");
  StepFrames(1);
  EXPECT_FALSE(second.IsCompleted());
  Finish(first);
  Finish(second);
  ASSERT_NE(first.GetResult(), nullptr);
  EXPECT_EQ(second.GetResult(), first.GetResult());
  EXPECT_EQ(Assets::TestTable().Loads("levels/a"), 1);
  EXPECT_EQ(loader.HeldCount(), 1u);
}

TEST_F(LevelLoaderTest, AReleaseDuringALoadFailsItsWaitersAndTheNextLoadStartsAfresh) {
  Assets::TestTable().Delay("levels/a", 3);
  AddressableLevelLoader loader(Catalogue());
  auto first = loader.Load("A");
  auto waiting = loader.Load("A");
  loader.Release("A");
  EXPECT_FALSE(loader.IsHeld("levels/a"));
  // Both waiters learn at once that their template will not come.
  ASSERT_TRUE(first.IsCompleted());
  ASSERT_TRUE(waiting.IsCompleted());
  // The next load must not wait on the released handle: it starts its own.
  auto next = loader.Load("A");
  EXPECT_FALSE(next.IsCompleted());
  EXPECT_NE(LoadFailure(first).find("released before it finished"), std::string::npos);
  EXPECT_NE(LoadFailure(waiting).find("Level 'A' (address 'levels/a') could not be loaded"), std::string::npos);
  EXPECT_TRUE(loader.IsHeld("levels/a"));
  Finish(next);
  ASSERT_TRUE(next.IsCompletedSuccessfully());
  ASSERT_NE(next.GetResult(), nullptr);
  EXPECT_FALSE(next.GetResult()->IsUnloaded());
  // And it is the held one.
  auto cached = loader.Load("A");
  EXPECT_TRUE(cached.IsCompleted());
  EXPECT_EQ(cached.GetResult(), next.GetResult());
}

TEST_F(LevelLoaderTest, AFailedLoadIsReportedAndNotKept) {
  AddressableLevelLoader loader(Catalogue());
  auto missing = loader.Load("X");
  Finish(missing);
  EXPECT_NE(LoadFailure(missing).find("Level 'X' (address 'levels/missing') could not be loaded"), std::string::npos);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Level 'X' (address 'levels/missing') could not be loaded"));
  EXPECT_FALSE(loader.IsHeld("levels/missing"));
  // Nothing kept, so once the template exists the next load finds it.
  WriteContent("levels/missing.json", R"({"name": "Late"})");
  auto retry = loader.Load("X");
  Finish(retry);
  EXPECT_EQ(retry.GetResult()->Roots().front().name, "Late");

  // An id the catalogue does not know fails at once; so does the empty id of a level without one.
  for (const char* id : {"nope", ""}) {
    auto unknown = loader.Load(id);
    ASSERT_TRUE(unknown.IsCompleted());
    EXPECT_NE(LoadFailure(unknown).find("the catalogue has no level with this id"), std::string::npos);
  }
}

TEST_F(LevelLoaderTest, AddressesCannotLeaveTheContentRoot) {
  // Templates that exist outside the content root, so a loader that followed the address would load them.
  const auto outside = DataFolder() / "outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "level.json") << R"({"name": "Outside"})";
  std::filesystem::create_symlink(outside, ContentRoot() / "link");
  WriteContent("addressables.json", R"({"catalogued": "../outside/level.json"})");
  const std::vector<std::pair<std::string, std::string>> addresses = {
      {"up", "../outside/level"},
      {"deep", "levels/../../outside/level.json"},
      {"absolute", (outside / "level.json").string()},
      {"linked", "link/level"},
      {"catalogued", "catalogued"},
  };
  AddressableLevelLoader loader(Catalogue(addresses));
  for (const auto& [id, address] : addresses) {
    SCOPED_TRACE(address);
    auto load = loader.Load(id);
    Finish(load);
    EXPECT_NE(LoadFailure(load).find("could not be loaded"), std::string::npos);
    EXPECT_EQ(loader.HeldCount(), 0u);
  }
}

TEST_F(LevelLoaderTest, ReleasingAllButOneOrAll) {
  AddressableLevelLoader loader(Catalogue());
  std::vector<TemplateTask> loads = {loader.Load("A"), loader.Load("B"), loader.Load("C")};
  for (const auto& load : loads) Finish(load);
  loader.ReleaseAllExcept("A");
  EXPECT_EQ(loader.HeldCount(), 1u);
  EXPECT_TRUE(loader.IsHeld("levels/a"));
  EXPECT_FALSE(loads[0].GetResult()->IsUnloaded());
  EXPECT_TRUE(loads[1].GetResult()->IsUnloaded());
  EXPECT_TRUE(loads[2].GetResult()->IsUnloaded());

  loader.ReleaseAllExcept("nope");  // an unknown id is logged and releases nothing
  EXPECT_TRUE(
      LogCapture().Contains(LogLevel::Error, "ReleaseAllExcept: the catalogue has no level with the id 'nope'"));
  EXPECT_EQ(loader.HeldCount(), 1u);

  loader.ReleaseAll();
  EXPECT_EQ(loader.HeldCount(), 0u);
  EXPECT_TRUE(loads[0].GetResult()->IsUnloaded());
}

TEST_F(LevelLoaderTest, ALoaderGoneWhileALoadRunsFailsTheLoad) {
  Assets::TestTable().Delay("levels/a", 3);
  auto loader = std::make_unique<AddressableLevelLoader>(Catalogue());
  auto load = loader->Load("A");
  loader.reset();
  Finish(load);
  EXPECT_NE(LoadFailure(load).find("could not be loaded"), std::string::npos);
  EXPECT_EQ(Assets::ActiveRequestCount(), 0u);
}

}  // namespace
}  // namespace GamesTests
