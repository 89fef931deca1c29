/*
 * Drives a skeleton repository over a temporary content folder with one small skeleton in it,
 * through a load that succeeds, a load that fails and a release. The repository works through the
 * AssetLoader handed to it, so the test listens for failures on that loader. Loads are awaited by
 * stepping frames in Finish before a result is read.
 */
#include "games/skeletons/skeleton_repository.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quova/assets/addressable_asset_request.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Games::Skeletons::SkeletonRepository;
using Quova::Games::AssetManagement::AddressableRequestFactory;
using Quova::Games::AssetManagement::AssetLoader;
using Quova::Games::AssetManagement::LoadError;

class SkeletonRepositoryTest : public GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    UseTempContentRoot();
    // The file has an extension, but the repository is asked for "chars/hero" without one.
    WriteContent("chars/hero.json",
                 R"({"bones": [{"name": "root"}], "animations": [{"name": "idle", "duration": 1}]})");
  }
  template <class T>
  void Finish(const Engine::Task<T>& task) {
    // Ten frames at most, so a load that never completes fails the test instead of hanging it.
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) StepFrames(1);
    ASSERT_TRUE(task.IsCompleted());
  }
};

TEST_F(SkeletonRepositoryTest, LoadsThroughItsLoaderAndReleasesEverythingItLoaded) {
  auto loader = std::make_shared<AssetLoader>(std::make_shared<AddressableRequestFactory>());
  std::string failedAddress;
  loader->OnLoadFailed() += [&](const LoadError& error) { failedAddress = error.Address(); };
  SkeletonRepository repository(loader);

  auto hero = repository.GetSkeletonData("chars/hero");
  Finish(hero);
  // Held across Release on purpose: the reference has to turn false once the asset is unloaded,
  // even though the test still keeps it.
  Engine::Ref<Engine::SkeletonDataAsset> asset = hero.GetResult();
  ASSERT_TRUE(asset);
  ASSERT_NE(asset->GetSkeletonData(), nullptr);
  EXPECT_NE(asset->GetSkeletonData()->FindAnimation("idle"), nullptr);

  // A failure reaches the caller as the loader reports it: no asset, and the loader's event.
  auto missing = repository.GetSkeletonData("chars/nobody");
  Finish(missing);
  EXPECT_FALSE(missing.GetResult());
  EXPECT_EQ(failedAddress, "chars/nobody");

  repository.Release();
  EXPECT_FALSE(asset);  // unloaded with the loader's requests
}

}  // namespace
}  // namespace GamesTests
