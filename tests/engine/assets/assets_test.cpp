/*
 * Exercises asset loading as a caller sees it: shared requests and their counts, delayed and
 * failed loads, catalog addresses, parts of container assets, and the rules that keep paths inside
 * the content root. New asynchronous loads finish when frames are stepped, so the tests start a
 * load, step, and then read the handle. The test table counts loads and releases for an address,
 * which tells a shared request from a repeated one, and it can also delay an address or make it
 * fail. Where a load is refused, the tests look for the reason in the log or on the handle.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/templates/template.hpp"
#include "tests/engine/templates/content_fixture.hpp"

namespace ContentTests {
namespace {

using namespace Engine;

class AssetsTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Write("data/settings.json", R"({"type": "Tests.Settings", "fields": {"moves": 20, "title": "Forest"}})");
  }
};

TEST_F(AssetsTest, LoadsInOneFrameShareOneRequestAndCountReleases) {
  auto a = Assets::LoadAsync<Settings>("data/settings");
  auto b = Assets::LoadAsync<Settings>("data/settings");
  EXPECT_FALSE(a.IsDone());
  // Counted and not just flagged, so that a callback run twice would be noticed.
  int completed = 0;
  a.Completed([&](AsyncOperation& op) {
    EXPECT_EQ(op.Status(), AsyncStatus::Succeeded);
    ++completed;
  });
  StepFrames(1);
  ASSERT_TRUE(a.IsDone());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(a.Asset(), b.Asset());
  EXPECT_EQ(a.Asset()->title, "Forest");
  // Two handles but one load: the second call joined the request that was already waiting.
  EXPECT_EQ(Assets::TestTable().Loads("data/settings"), 1);
  // Already loaded: the next load is done at once, on the same request.
  auto c = Assets::LoadAsync<Settings>("data/settings");
  EXPECT_TRUE(c.IsDone());
  EXPECT_EQ(c.Asset(), a.Asset());

  Ref<Settings> held = a.Asset();
  // The request now has three references, from a, b and c. Releasing a and then its copy takes off
  // one, b takes off the second, and the asset must live until c gives up the third. The Ref does
  // not keep the asset alive, so it can show the moment of unloading.
  auto copyOfA = a;
  Assets::Release(a);
  Assets::Release(copyOfA);  // a copy of a released handle no longer counts
  Assets::Release(b);
  EXPECT_EQ(Assets::TestTable().Releases("data/settings"), 0);
  EXPECT_TRUE(held);
  Assets::Release(c);
  EXPECT_EQ(Assets::TestTable().Releases("data/settings"), 1);
  EXPECT_FALSE(held);  // unloaded with its last reference
  auto d = Assets::LoadAsync<Settings>("data/settings");
  StepFrames(1);
  EXPECT_EQ(Assets::TestTable().Loads("data/settings"), 2);
  EXPECT_TRUE(d.Asset());

  // The same address as another type is a separate request.
  auto text = Assets::LoadAsync<TextAsset>("data/settings.json");
  StepFrames(1);
  ASSERT_TRUE(text.Asset());
  EXPECT_NE(text.Asset()->Text().find("Forest"), std::string::npos);
}

TEST_F(AssetsTest, DelayedAndFailedLoadsReportAndRetry) {
  auto& table = Assets::TestTable();
  // An undelayed load is done after one stepped frame; with a delay of 2 it is still pending after
  // two frames and done after the third.
  table.Delay("data/settings", 2);
  auto slow = Assets::LoadAsync<Settings>("data/settings");
  StepFrames(2);
  EXPECT_FALSE(slow.IsDone());
  EXPECT_GT(slow.Progress(), 0.0f);
  StepFrames(1);
  EXPECT_TRUE(slow.IsDone());

  table.Fail("data/other", "server says no");
  auto failed = Assets::LoadAsync<Settings>("data/other");
  StepFrames(1);
  EXPECT_EQ(failed.Status(), AsyncStatus::Failed);
  EXPECT_EQ(failed.Error(), "server says no");
  EXPECT_EQ(failed.Asset(), nullptr);
  EXPECT_EQ(table.Releases("data/other"), 1);  // a failed request is dropped at once
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "data/other"));
  // The failed request has already been dropped, so releasing its handle must not count a second
  // time.
  Assets::Release(failed);
  EXPECT_EQ(table.Releases("data/other"), 1);

  // Clearing takes away the planned failure but not the counters: the load count below is 2
  // because the failed attempt is still in it.
  table.Clear("data/other");
  Write("data/other.json", R"({"type": "Tests.Settings", "fields": {"moves": 3}})");
  auto retry = Assets::LoadAsync<Settings>("data/other");
  EXPECT_FALSE(retry.IsDone());  // a new request, not the failed one
  StepFrames(1);
  ASSERT_TRUE(retry.Asset());
  EXPECT_EQ(retry.Asset()->moves, 3);
  EXPECT_EQ(table.Loads("data/other"), 2);

  // A missing file fails with a message; a release while loading fails the handle.
  auto missing = Assets::LoadAsync<Settings>("data/none");
  auto early = Assets::LoadAsync<Settings>("data/settings.json");
  Assets::Release(early);
  StepFrames(1);
  EXPECT_EQ(missing.Status(), AsyncStatus::Failed);
  EXPECT_NE(missing.Error().find("no asset at 'data/none'"), std::string::npos);
}

TEST_F(AssetsTest, CatalogSubAssetsAndUnusedUnload) {
  // The catalog maps an address to a file. The loaded asset reports the path of that file and not
  // the address it was asked for by.
  Write("addressables.json", R"({"config/main": "data/settings.json"})");
  auto viaCatalog = Assets::Load<Settings>("config/main");
  ASSERT_TRUE(viaCatalog);
  EXPECT_EQ(viaCatalog->moves, 20);
  EXPECT_EQ(viaCatalog->Path(), "data/settings.json");

  // A container asset type plugged in through the loader registry.
  struct Atlas : Asset {
    std::shared_ptr<Asset> part = std::make_shared<TextAsset>("part");
    std::shared_ptr<Asset> FindSubAsset(std::string_view name) const override {
      return name == "Part" ? part : nullptr;
    }
  };
  // Has to be registered before the file is asked for. The loader ignores the file's content, so a
  // single letter is enough to write below.
  Assets::RegisterLoader<Atlas>({".atlas"}, [](const Assets::LoadRequest&, std::string&) -> std::shared_ptr<Asset> {
    return std::make_shared<Atlas>();
  });
  Write("art/icons.atlas", "x");
  // The part before the bracket finds the container and the name inside goes to FindSubAsset. A
  // name it does not know gives null, which fails the handle.
  auto part = Assets::LoadAsync<TextAsset>("art/icons[Part]");
  auto none = Assets::LoadAsync<TextAsset>("art/icons[Nope]");
  StepFrames(1);
  ASSERT_TRUE(part.Asset());
  EXPECT_EQ(part.Asset()->Text(), "part");
  EXPECT_EQ(none.Status(), AsyncStatus::Failed);

  Ref<Settings> weak = viaCatalog;
  // Giving up the last pointer does not unload the asset by itself: it stays in the cache until
  // UnloadUnusedAssets is called, and that too completes only with the next frame.
  viaCatalog.reset();
  EXPECT_EQ(Assets::CachedResourceCount(), 1u);
  auto unload = Assets::UnloadUnusedAssets();
  EXPECT_FALSE(unload.IsDone());
  StepFrames(1);
  EXPECT_TRUE(unload.IsDone());
  EXPECT_EQ(Assets::CachedResourceCount(), 0u);
  EXPECT_FALSE(weak);
}

TEST_F(AssetsTest, PathsFromDataStayInsideTheContentRoot) {
  auto outsideDir = DataFolder() / "outside";
  std::filesystem::create_directories(outsideDir);
  // The file holds a valid asset type, so it can only be refused for where it lies.
  std::ofstream(outsideDir / "secret.json") << R"({"type": "Tests.Settings"})";
  std::filesystem::create_symlink(outsideDir, Root() / "link");
  // A catalog entry cannot point outside either.
  Write("addressables.json", R"({"evil": "../outside/secret.json"})");
  struct Case {
    std::string path;
    std::string error;
  };
  // "data/../data/settings" would end up inside the root and is refused all the same: the rule is
  // about the '..' step and not about the place it leads to. The "evil" row shows that a catalog
  // target goes through the same check as a path given directly.
  const std::vector<Case> cases = {
      {"/etc/passwd", "is absolute"},
      {"../x", "has a '..' step"},
      {"a/../../x", "has a '..' step"},
      {"data/../data/settings", "has a '..' step"},
      {"link/secret", "leads outside the content root"},
      {"link/secret.json", "leads outside the content root"},
      {"", "empty content path"},
      {"evil", "has a '..' step"},
      {"data\\settings", "forbidden character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Several rows expect the same message, so the log is emptied to keep one row's error from
    // satisfying the next.
    LogCapture().Clear();
    EXPECT_EQ(Assets::Load<Settings>(c.path), nullptr);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, c.error));
    auto handle = Assets::LoadAsync<Settings>(c.path);
    StepFrames(1);
    EXPECT_EQ(handle.Status(), AsyncStatus::Failed);
  }
  EXPECT_EQ(Assets::Load<Settings>("evil"), nullptr);
  // An ordinary path must still load after the refusals, which shows that they do not come from a
  // loader that refuses everything.
  EXPECT_NE(Assets::Load<Settings>("data/settings"), nullptr);
}

// A link swapped between the path check and the read must not let the read leave the root: the
// opened file itself is checked.
TEST_F(AssetsTest, ALinkSwappedDuringTheLoadCannotLeadOutside) {
  namespace fs = std::filesystem;
  const fs::path outside = DataFolder() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "secret";
  Write("inside.txt", "inside");
  fs::create_symlink(Root() / "inside.txt", Root() / "flip.txt");
  std::atomic<bool> stop{false};
  // Points the link outside and inside by turns. Each new link is made under another name and
  // renamed over flip.txt, which replaces it in one step, so readers do not find it missing.
  // Errors go into ec because an exception leaving the thread would end the process.
  std::thread flipper([&] {
    for (bool out = true; !stop.load(); out = !out) {
      std::error_code ec;
      fs::create_symlink(out ? outside / "secret.txt" : Root() / "inside.txt", Root() / "next.txt", ec);
      fs::rename(Root() / "next.txt", Root() / "flip.txt", ec);
    }
  });
  int leaks = 0, inside = 0;
  // Stops at the first leak. The checks wait until after the join, since an ASSERT returning early
  // here would destroy a thread that is still joinable and end the process.
  for (int i = 0; i < 20'000 && leaks == 0; ++i) {
    std::string error;
    // Rounds that meet the link while it points outside give null and are counted as neither leak
    // nor success.
    if (auto text = std::dynamic_pointer_cast<TextAsset>(Assets::LoadQuiet(typeid(TextAsset), "flip.txt", error))) {
      (text->Text() == "secret" ? leaks : inside)++;
      // The pointer must go first or the asset still counts as used. Unloading and one frame then
      // empty the cache, so that the next round opens the file again and does not get the earlier
      // text.
      text.reset();
      Assets::UnloadUnusedAssets();
      StepFrames(1);
    }
  }
  // Must be set before the join, which would otherwise wait forever.
  stop = true;
  flipper.join();
  EXPECT_EQ(leaks, 0);
  // Without some successful loads, zero leaks would prove nothing.
  EXPECT_GT(inside, 0);
}

TEST_F(AssetsTest, DataAssetsCheckTheirType) {
  Write("data/untyped.json", R"({"fields": {"moves": 4}})");
  Write("data/wrong.json", R"({"type": "Tests.Probe"})");
  Write("data/typo.json", R"({"type": "Tests.Settings", "fields": {"movez": 4}})");
  // A file without a type is read as the type asked for; a file that names another type is
  // refused.
  auto untyped = Assets::Load<Settings>("data/untyped");
  ASSERT_TRUE(untyped);
  EXPECT_EQ(untyped->moves, 4);
  EXPECT_EQ(Assets::Load<Settings>("data/wrong"), nullptr);
  EXPECT_TRUE(
      LogCapture().Contains(LogLevel::Error, "data/wrong.json: /: the data asset's type is not Tests.Settings"));
  EXPECT_EQ(Assets::Load<Settings>("data/typo"), nullptr);
  // The error gives the place in the JSON, so a misspelt field is reported and not silently
  // skipped.
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "data/typo.json: /fields/movez: unknown field 'movez'"));
}

}  // namespace
}  // namespace ContentTests
