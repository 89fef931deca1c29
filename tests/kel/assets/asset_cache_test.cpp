/*
 * Exercises the resource cache and the sprite atlas cache: duplicate ids, wrong types, missing
 * ids, empty entries and what Clear drops. An entry is stored with a flag that makes it permanent
 * or temporary, and Clear removes just the temporary ones. Asynchronous loads report while frames
 * are stepped, so a test can drop, copy or overwrite a cache in between and then see whether the
 * callback ran and what was stored. Refusals show up in the captured error log.
 */
#include "kel/assets/asset_cache.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/assets/asset.hpp"
#include "engine/core/paths.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::LogLevel;
using Kel::Assets::ResourceAssetCache;
using Kel::Assets::SpriteAtlasCache;

// Derived is the type stored, Base is asked for as its parent, and Other stands for an unrelated
// type.
class Base : public Engine::Asset {};
class Derived : public Base {};
class Other : public Engine::Asset {};

class AssetCacheTest : public TestSupport::KelTest {};

TEST_F(AssetCacheTest, FirstCachingWinsAndClearDropsOnlyTemporaryEntries) {
  ResourceAssetCache cache;
  auto first = std::make_shared<Derived>();
  cache.CacheAsset("a", first, true);
  cache.CacheAsset("a", std::make_shared<Other>(), false);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Duplicate caching id a"));
  // The first entry is still there with its own type, although the second call offered an Other
  // under the same id.
  EXPECT_EQ(cache.GetCache<Derived>("a"), first);
  EXPECT_EQ(cache.TemporaryCount(), 0u);  // the refused call listed nothing

  cache.CacheAsset("b", std::make_shared<Other>(), false);
  cache.Clear();
  EXPECT_TRUE(cache.HasCache("a"));
  EXPECT_FALSE(cache.HasCache("b"));
  // A second Clear shows that "a" is permanent and was not merely spared once. The refused call
  // asked for a temporary entry and must not have changed that.
  cache.Clear();
  EXPECT_TRUE(cache.HasCache("a"));
}

// One lookup in the table: the cache to build, the id and type to ask for, and the expected
// outcome.
struct ReadCase {
  // Becomes part of the test's name, so gtest needs it to be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool atlas;
  const char* id;
  int as;  // 0 Base, 1 Derived, 2 Other
  bool found;
  const char* error;
};

class AssetCacheReadTest : public AssetCacheTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(AssetCacheReadTest, TypeTestsAndMisses) {
  const ReadCase& c = GetParam();
  // Both caches are used through one interface, so the same two entries and the same lookups serve
  // for either.
  std::unique_ptr<Kel::Assets::IAssetCache> cache;
  if (c.atlas) cache = std::make_unique<SpriteAtlasCache>(nullptr);
  else cache = std::make_unique<ResourceAssetCache>();
  cache->CacheAsset("hero", std::make_shared<Derived>(), true);
  cache->CacheAsset("empty", nullptr, true);
  EXPECT_TRUE(cache->HasCache("empty"));  // an empty entry counts

  bool found = false;
  // TryGetCache takes the wanted type from the out pointer at compile time, so the table's number
  // has to pick a branch.
  if (c.as == 0) {
    // Starts non-null so that a miss can be seen to empty it; an untouched pointer would still
    // hold this object.
    std::shared_ptr<Base> out = std::make_shared<Base>();
    found = cache->TryGetCache(c.id, out);
    EXPECT_EQ(out != nullptr, found);  // a miss leaves the out value empty
  } else if (c.as == 1) {
    std::shared_ptr<Derived> out;
    found = cache->TryGetCache(c.id, out);
  } else {
    std::shared_ptr<Other> out;
    found = cache->TryGetCache(c.id, out);
  }
  EXPECT_EQ(found, c.found);
  // A case that names an error must find it in the log; the others must log no error at all.
  if (*c.error) EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, c.error)) << c.error;
  else EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

// The caches differ on parent types: the resource cache hands out a Derived as a Base, while the
// atlas cache accepts the exact type only. In both, an entry stored as null is a miss on reading,
// although HasCache reports it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetCacheReadTest,
    ::testing::Values(
        ReadCase{"ResourceExact", false, "hero", 1, true, ""},
        ReadCase{"ResourceBaseType", false, "hero", 0, true, ""},
        ReadCase{"ResourceWrongType", false, "hero", 2, false,
                 "Cached asset id hero expects type of (anonymous namespace)::Derived but being casted to (anonymous namespace)::Other"},
        ReadCase{"ResourceMissing", false, "nope", 1, false, "nope"},
        ReadCase{"ResourceEmpty", false, "empty", 1, false, "Cached asset does not exist empty"},
        ReadCase{"AtlasExact", true, "hero", 1, true, ""},
        ReadCase{"AtlasBaseTypeRefused", true, "hero", 0, false, "Wrong type of cached asset id hero"},
        ReadCase{"AtlasEmptyLikeMissing", true, "empty", 1, false, "empty"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(AssetCacheTest, AtlasDuplicateTextAndNoAsyncLoads) {
  SpriteAtlasCache cache(nullptr);
  cache.CacheAsset("x", std::make_shared<Other>(), false);
  cache.CacheAsset("x", std::make_shared<Other>(), false);
  // This cache words its duplicate error differently from the resource cache, and the text is
  // matched as written.
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Dupplicate caching id x"));
  bool called = false;
  // The atlas cache drops an asynchronous request: no callback and no entry, even after several
  // frames.
  cache.CacheAssetAsync<Other>("y", [&](std::shared_ptr<Other>) { called = true; }, false);
  StepFrames(3);
  EXPECT_FALSE(called);
  EXPECT_FALSE(cache.HasCache("y"));
}

TEST_F(AssetCacheTest, AsyncLoadCachesTheResultOrAnEmptyEntry) {
  std::ofstream(DataFolder() / "greeting.txt") << "hello";
  // The content root is the folder just written to, so greeting.txt can be found there and
  // missing.txt cannot.
  Engine::Paths::SetContentRoot(DataFolder());
  ResourceAssetCache cache;
  std::shared_ptr<Engine::TextAsset> got;
  int calls = 0;
  cache.CacheAssetAsync<Engine::TextAsset>("greeting.txt", [&](std::shared_ptr<Engine::TextAsset> a) {
    got = a;
    ++calls;
  }, false);
  cache.CacheAssetAsync<Engine::TextAsset>("missing.txt", [&](std::shared_ptr<Engine::TextAsset> a) {
    EXPECT_EQ(a, nullptr);
    ++calls;
  }, true);
  StepFrames(3);
  // A failed load calls back too, with null, so a caller waiting for its asset is not left
  // hanging.
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(got);
  EXPECT_EQ(cache.GetCache<Engine::TextAsset>("greeting.txt"), got);
  EXPECT_TRUE(cache.HasCache("missing.txt"));  // failed load: empty entry, permanent as asked
  cache.Clear();
  EXPECT_FALSE(cache.HasCache("greeting.txt"));
  EXPECT_TRUE(cache.HasCache("missing.txt"));
}

TEST_F(AssetCacheTest, CacheDroppedBeforeTheLoadEndsIsNotTouched) {
  std::ofstream(DataFolder() / "late.txt") << "x";
  Engine::Paths::SetContentRoot(DataFolder());
  bool called = false;
  {
    // Destroyed at the end of this block, before a frame is stepped, so the load has not yet
    // reported when its cache goes.
    ResourceAssetCache cache;
    cache.CacheAssetAsync<Engine::TextAsset>("late.txt", [&](std::shared_ptr<Engine::TextAsset>) { called = true; }, false);
  }
  StepFrames(3);
  EXPECT_FALSE(called);
}

// A copy is a cache of its own: the loads the original started report to the original only, so
// dropping the original while a copy lives leaves nothing writing into freed memory.
TEST_F(AssetCacheTest, ACopyMadeDuringALoadOutlivesTheOriginalSafely) {
  std::ofstream(DataFolder() / "late.txt") << "x";
  Engine::Paths::SetContentRoot(DataFolder());
  bool called = false;
  auto original = std::make_unique<ResourceAssetCache>();
  original->CacheAssetAsync<Engine::TextAsset>("late.txt", [&](std::shared_ptr<Engine::TextAsset>) { called = true; }, false);
  ResourceAssetCache copy = *original;
  original.reset();
  StepFrames(3);
  EXPECT_FALSE(called);
  // The copy was taken before the load ended, so it has no such entry and does not receive one
  // later.
  EXPECT_FALSE(copy.HasCache("late.txt"));

  // Assigning over a cache keeps its own loads reporting to it.
  std::ofstream(DataFolder() / "later.txt") << "y";
  ResourceAssetCache target;
  target.CacheAssetAsync<Engine::TextAsset>("later.txt", [&](std::shared_ptr<Engine::TextAsset>) { called = true; }, false);
  // The load must still be pending at the assignment, or the checks after it would prove nothing.
  ASSERT_FALSE(called);
  target = copy;
  StepFrames(3);
  EXPECT_TRUE(called);
  EXPECT_TRUE(target.HasCache("later.txt"));
}

}  // namespace
