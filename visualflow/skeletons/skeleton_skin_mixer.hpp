#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/animation/skin.hpp"
#include "engine/core/component.hpp"

namespace VisualFlow::Skeletons {

// Keeps one composite skin, "Mix", that whole skins of the skeleton's data are layered into by
// (slot index, name) key. Every change dresses the skeleton from the mix at once: slots take their
// setup attachments from it and the running animations are applied again on top.
class SkeletonSkinMixer : public Engine::Component {
 public:
  static constexpr const char* kMixSkinName = "Mix";

  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;

  // Adds every entry of the named skin to the mix (shared keys take the new skin's attachment).
  // A name the data lacks, or a skeleton without data, is logged and changes nothing.
  void SetSlot(const std::string& skinName);
  // Drops from the mix every key the named skin has, whichever skin put it there; bones stay.
  // A name the data lacks is logged and changes nothing.
  void RemoveSkin(const std::string& skinName);

  const std::shared_ptr<Engine::Skin>& MixedSkin() const { return mixedSkin; }

 protected:
  bool WantsFrameSteps() const override { return false; }

 private:
  // The skeleton and the named skin of its data, or nulls after logging why.
  std::shared_ptr<Engine::Skin> FindSkin(const char* operation, const std::string& skinName,
                                         std::shared_ptr<Engine::Skeleton>& skeleton) const;
  void Dress(Engine::Skeleton& skeleton);

  std::shared_ptr<Engine::Skin> mixedSkin = std::make_shared<Engine::Skin>(kMixSkinName);
};

// Steps through `skins` one call at a time (meant for buttons and template events); the index
// only moves forward, and a call past the end logs and applies nothing.
class SkeletonMixSkinIncrement : public Engine::Component {
 public:
  Engine::Ref<SkeletonSkinMixer> skinMixer;
  std::vector<std::string> skins;
  int currentIndex = -1;

  void NextSkin();

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// As SkeletonMixSkinIncrement, setting the next of `animations` on `track`.
class PlaySkeletonAnimIncrement : public Engine::Component {
 public:
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnimation;
  int track = 0;
  bool loop = false;
  std::vector<std::string> animations;
  int currentIndex = -1;

  void NextAnimation();

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace VisualFlow::Skeletons
