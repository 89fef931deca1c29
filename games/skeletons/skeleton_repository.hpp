#pragma once
#include <memory>
#include <string>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/tasks/async.hpp"
#include "quova/assets/asset_loader.hpp"

namespace Games::Skeletons {

// Skeletal-animation data by address.
class ISkeletonRepository {
 public:
  virtual ~ISkeletonRepository() = default;
  virtual Engine::Task<Engine::Ref<Engine::SkeletonDataAsset>> GetSkeletonData(std::string address) = 0;
  virtual void Release() = 0;

 protected:
  ISkeletonRepository() = default;
  ISkeletonRepository(const ISkeletonRepository&) = default;
  ISkeletonRepository& operator=(const ISkeletonRepository&) = default;
};

// Loads through the asset loader it was given; a failed load gives an empty Ref, reported by that
// loader.
class SkeletonRepository final : public ISkeletonRepository {
 public:
  explicit SkeletonRepository(std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader> assetLoader);
  Engine::Task<Engine::Ref<Engine::SkeletonDataAsset>> GetSkeletonData(std::string address) override;
  // Disposes the loader, which releases everything it loaded.
  void Release() override;

 private:
  std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader> assetLoader_;
};

}  // namespace Games::Skeletons
