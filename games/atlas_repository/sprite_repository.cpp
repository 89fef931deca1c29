/*
 * Fetches the sprites of one atlas by building a bracketed address and passing it to a shared
 * asset loader. Nothing is cached here, so each Get goes to the loader, and Dispose acts on the
 * loader itself, which affects other holders of it too.
 */
#include "games/atlas_repository/sprite_repository.hpp"

#include <utility>

#include "engine/core/log.hpp"

namespace Games::AtlasRepository {

AtlasSpriteRepository::AtlasSpriteRepository(std::string atlasAddress,
                                             std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader> assetLoader)
    : atlasAddress_(std::move(atlasAddress)), assetLoader_(std::move(assetLoader)) {}

std::string AtlasSpriteRepository::SpriteAddress(std::string_view atlasAddress, std::string_view spriteAddress) {
  std::string address;
  // The extra 2 is for the brackets: "ui" and "star" give "ui[star]", 2 + 4 + 2 = 8 characters.
  address.reserve(atlasAddress.size() + spriteAddress.size() + 2);
  address.append(atlasAddress).append("[").append(spriteAddress).append("]");
  return address;
}

Engine::Task<Engine::Ref<Engine::Sprite>> AtlasSpriteRepository::Get(std::string_view spriteAddress) {
  if (!assetLoader_) {
    Engine::Log::Error("AtlasSpriteRepository '" + Engine::Log::Escape(atlasAddress_) +
                       "': no asset loader; the sprite '" + Engine::Log::Escape(spriteAddress) + "' is not loaded.");
    return Engine::Task<Engine::Ref<Engine::Sprite>>::FromResult(Engine::Ref<Engine::Sprite>());
  }
  return assetLoader_->LoadAsync<Engine::Sprite>(SpriteAddress(atlasAddress_, spriteAddress));
}

void AtlasSpriteRepository::Dispose() {
  // The constructor accepts a null loader, hence the test.
  if (assetLoader_) assetLoader_->Dispose();
}

}  // namespace Games::AtlasRepository
