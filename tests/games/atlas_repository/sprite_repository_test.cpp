/*
 * Checks how a sprite request becomes a loader call, using a loader that records requests and
 * answers at once. The repository combines its atlas name and the sprite name into one address,
 * passes the loaded sprite back and disposes the loader when it is disposed itself. The same
 * request is then made with no loader at all.
 */
#include "games/atlas_repository/sprite_repository.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Games::AtlasRepository::AtlasSpriteRepository;

// Records what the repository asks of its loader.
class RecordingLoader final : public Quova::Games::AssetManagement::IAssetLoader {
 public:
  using IAssetLoader::LoadAsync;
  // Returns a finished task whatever the address, so Get completes without stepping frames.
  Engine::Task<Engine::Ref<Engine::Object>> LoadAsync(std::type_index assetType, std::string address,
                                                      Engine::CancellationToken) override {
    loads.emplace_back(assetType, std::move(address));
    return Engine::Task<Engine::Ref<Engine::Object>>::FromResult(Engine::Ref<Engine::Object>(sprite));
  }
  void Unload(std::type_index, const std::string&) override {}
  // Counted rather than flagged, so a second disposal would show as 2.
  void Dispose() override { ++disposed; }

  std::shared_ptr<Engine::Sprite> sprite = std::make_shared<Engine::Sprite>();
  std::vector<std::pair<std::type_index, std::string>> loads;
  int disposed = 0;
};

class SpriteRepositoryTest : public GamesTest {};

TEST_F(SpriteRepositoryTest, LoadsTheSpriteInsideTheAtlasAndDisposesItsLoader) {
  auto loader = std::make_shared<RecordingLoader>();
  AtlasSpriteRepository repository("SA_CurrencyIcon", loader);
  auto icon = repository.Get("Icon_Brain");
  ASSERT_TRUE(icon.IsCompletedSuccessfully());
  // Comparing addresses proves that the loader's own sprite came through, not an equal one.
  EXPECT_EQ(icon.GetResult().Get(), loader->sprite.get());
  ASSERT_EQ(loader->loads.size(), 1u);
  EXPECT_EQ(loader->loads[0].first, std::type_index(typeid(Engine::Sprite)));
  // Atlas name, then the sprite name in square brackets: one address names both.
  EXPECT_EQ(loader->loads[0].second, "SA_CurrencyIcon[Icon_Brain]");
  repository.Dispose();
  EXPECT_EQ(loader->disposed, 1);

  // Without a loader: logged, an empty sprite, nothing to dispose.
  AtlasSpriteRepository bare("SA_CurrencyIcon", nullptr);
  auto none = bare.Get("Icon_Brain");
  // A missing loader is not a failed task: it succeeds with an empty result, and the log carries
  // the error.
  ASSERT_TRUE(none.IsCompletedSuccessfully());
  EXPECT_FALSE(none.GetResult());
  bare.Dispose();
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "no asset loader"));
}

}  // namespace
}  // namespace GamesTests
