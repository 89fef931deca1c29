#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/disposable.hpp"
#include "engine/render/sprite.hpp"
#include "engine/tasks/async.hpp"
#include "quova/assets/asset_loader.hpp"

namespace Games::AtlasRepository {

// Sprites of one atlas by sprite name.
class ISpriteRepository : public Engine::IDisposable {
 public:
  virtual Engine::Task<Engine::Ref<Engine::Sprite>> Get(std::string_view spriteAddress) = 0;
};

// Loads "<atlas>[<sprite>]", the asset system's address of one sprite inside an atlas, through the
// asset loader it was given; a failed load gives an empty Ref, reported by that loader.
class AtlasSpriteRepository final : public ISpriteRepository {
 public:
  AtlasSpriteRepository(std::string atlasAddress,
                        std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader> assetLoader);
  Engine::Task<Engine::Ref<Engine::Sprite>> Get(std::string_view spriteAddress) override;
  // Disposes the loader, which releases every sprite it loaded.
  void Dispose() override;

  static std::string SpriteAddress(std::string_view atlasAddress, std::string_view spriteAddress);

 private:
  std::string atlasAddress_;
  std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader> assetLoader_;
};

}  // namespace Games::AtlasRepository
