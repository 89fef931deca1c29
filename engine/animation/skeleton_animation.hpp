#pragma once
#include <memory>
#include <string>

#include "engine/animation/animation_state.hpp"
#include "engine/animation/skeleton.hpp"
#include "engine/animation/skeleton_data.hpp"
#include "engine/assets/asset.hpp"
#include "engine/core/event.hpp"
#include "engine/render/renderer.hpp"

namespace Engine {

// A skeleton file loaded through Engine::Assets (type SkeletonDataAsset, ".json" files of the
// format SkeletonData describes). The parsed data is shared by every skeleton made from it.
class SkeletonDataAsset : public Asset {
 public:
  SkeletonDataAsset() = default;
  explicit SkeletonDataAsset(std::shared_ptr<SkeletonData> data) : data_(std::move(data)) {}

  // The data; after Clear, read again from the asset's file (null, logged, when that fails).
  std::shared_ptr<SkeletonData> GetSkeletonData();
  // Drops the parsed data, so the next GetSkeletonData reads the file again.
  void Clear() { data_.reset(); }

  // Reads and checks a content file (size first, then the reader's limits), sprites included.
  // Null with `error` naming the file on any fault.
  static std::shared_ptr<SkeletonData> ReadFile(const std::string& relativePath, std::string& error);

 private:
  std::shared_ptr<SkeletonData> data_;
};

// The animated skeleton of a scene object: builds a Skeleton and an AnimationState from its data
// asset when it wakes, advances the state on the scaled frame time in Update, poses the
// skeleton, raises the state's events, then OnUpdateLocal (bones hold their animated local
// values; a handler may override them), then computes the bones' world values. As a Renderer it
// carries the sorting the software renderer draws it by (each slot's sprite at its bone, slots in
// order); disabling it stops both the animation and the drawing.
class SkeletonAnimation : public Renderer {
 public:
  using UpdateBonesEvent = Event<SkeletonAnimation&>;

  bool WantsFrameSteps() const override { return true; }

  const std::shared_ptr<SkeletonDataAsset>& GetSkeletonDataAsset() const { return dataAsset_; }
  // Rebuilds the skeleton when the component has already woken.
  void SetSkeletonDataAsset(std::shared_ptr<SkeletonDataAsset> asset);
  // Skin set when the skeleton is built (empty: the default skin); an unknown name is logged.
  const std::string& InitialSkinName() const { return initialSkinName_; }
  void SetInitialSkinName(std::string name) { initialSkinName_ = std::move(name); }

  // Null until the component has valid data.
  const std::shared_ptr<Skeleton>& GetSkeleton() const { return skeleton_; }
  const std::shared_ptr<AnimationState>& GetAnimationState() const { return state_; }
  bool IsValid() const { return skeleton_ && state_; }

  // Playback speed of this component (times the state's and each entry's own).
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale);

  // Builds skeleton and state from the data asset; with `overwrite` false an existing valid
  // skeleton is kept. Without data both are cleared.
  void Initialize(bool overwrite);

  UpdateBonesEvent& OnUpdateLocal() { return onUpdateLocal_; }

  Bounds LocalBounds() const override;
  bool HasContent() const override { return skeleton_ != nullptr; }

 protected:
  void Awake() override { Initialize(false); }
  void Update() override;

 private:
  std::shared_ptr<SkeletonDataAsset> dataAsset_;
  std::string initialSkinName_;
  float timeScale_ = 1.0f;
  std::shared_ptr<Skeleton> skeleton_;
  std::shared_ptr<AnimationState> state_;
  UpdateBonesEvent onUpdateLocal_;
};

}  // namespace Engine
