/*
 * Forwards each address to the asset loader. A null loader becomes a logged error and an already
 * completed task holding an empty Ref, so callers await the result the same way in both cases.
 */
#include "games/skeletons/skeleton_repository.hpp"

#include <utility>

#include "engine/core/log.hpp"

namespace Games::Skeletons {

SkeletonRepository::SkeletonRepository(std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader> assetLoader)
    : assetLoader_(std::move(assetLoader)) {}

Engine::Task<Engine::Ref<Engine::SkeletonDataAsset>> SkeletonRepository::GetSkeletonData(std::string address) {
  if (!assetLoader_) {
    Engine::Log::Error("SkeletonRepository: no asset loader; '" + Engine::Log::Escape(address) + "' is not loaded.");
    return Engine::Task<Engine::Ref<Engine::SkeletonDataAsset>>::FromResult(Engine::Ref<Engine::SkeletonDataAsset>());
  }
  return assetLoader_->LoadAsync<Engine::SkeletonDataAsset>(std::move(address));
}

void SkeletonRepository::Release() {
  // The loader is held by shared pointer, so disposing it affects every other holder too.
  if (assetLoader_) assetLoader_->Dispose();
}

}  // namespace Games::Skeletons
