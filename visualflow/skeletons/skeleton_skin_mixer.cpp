/*
 * Dresses a skeleton from one mixed skin and steps through lists of skins or animations. SetSlot
 * and RemoveSkin share a path: FindSkin resolves the skeleton and the named skin, the mix gains or
 * loses that skin's entries, and Dress puts the result on the skeleton. The two increment
 * components advance an index and pass on the name found there.
 */
#include "visualflow/skeletons/skeleton_skin_mixer.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "visualflow/skeletons/skeleton_access.hpp"

namespace VisualFlow::Skeletons {

namespace {

std::string OutOfRange(std::size_t count, const char* what, int index) {
  return "Out of range: There are " + std::to_string(count) + " " + what + " but index is " + std::to_string(index);
}

// Whether the index can move to the next element; logs the out-of-range error when it cannot.
bool CanAdvance(std::size_t count, const char* what, int index) {
  // Compared as signed wide values because the index starts at -1. With three elements, index 1
  // gives 2 < 3 and may advance, while index 2 gives 3 < 3 and may not; an empty list refuses -1,
  // as 0 < 0 is false.
  if (static_cast<long long>(index) + 1 < static_cast<long long>(count)) return true;
  Engine::Log::Error(OutOfRange(count, what, index));
  return false;
}

}  // namespace

std::shared_ptr<Engine::Skin> SkeletonSkinMixer::FindSkin(const char* operation, const std::string& skinName,
                                                          std::shared_ptr<Engine::Skeleton>& skeleton) const {
  const std::string prefix = std::string("[SkeletonSkinMixer] ") + operation + " : ";
  if (!skeletonAnimation || !skeletonAnimation->GetSkeleton()) {
    Engine::Log::Error(prefix + "no skeleton to dress on '" + GetSceneObject().Name() + "'");
    return nullptr;
  }
  skeleton = skeletonAnimation->GetSkeleton();
  auto skin = skeleton->Data().FindSkin(skinName);
  // The skeleton is already set at this point, so callers must test the returned skin.
  if (!skin) Engine::Log::Error(prefix + "the skeleton has no skin named '" + skinName + "'");
  return skin;
}

void SkeletonSkinMixer::Dress(Engine::Skeleton& skeleton) {
  // A local share: Apply raises events whose handlers may destroy the skeleton's component.
  const auto state = skeletonAnimation->GetAnimationState();
  // The skin goes first, or the slots would be reset from the previous one; Apply goes last, or
  // the reset would wipe what the animations set.
  skeleton.SetSkin(mixedSkin);
  skeleton.SetSlotsToSetupPose();
  if (state) state->Apply(skeleton);
}

void SkeletonSkinMixer::SetSlot(const std::string& skinName) {
  std::shared_ptr<Engine::Skeleton> skeleton;
  const auto skin = FindSkin("SetSlot", skinName, skeleton);
  if (!skin) return;
  mixedSkin->AddSkin(*skin);
  Dress(*skeleton);
}

void SkeletonSkinMixer::RemoveSkin(const std::string& skinName) {
  std::shared_ptr<Engine::Skeleton> skeleton;
  const auto skin = FindSkin("RemoveSkin", skinName, skeleton);
  if (!skin) return;
  // If skins A and B both have the key (3, "hat") and B was added last, removing A takes B's hat
  // away.
  for (const auto& entry : skin->GetAttachments()) mixedSkin->RemoveAttachment(entry.slotIndex, entry.name);
  Dress(*skeleton);
}

void SkeletonMixSkinIncrement::NextSkin() {
  if (!CanAdvance(skins.size(), "skins", currentIndex)) return;
  // Moves before the skin is looked up, so a name the data lacks is skipped by the next call, not
  // retried.
  ++currentIndex;
  skinMixer->SetSlot(skins[static_cast<std::size_t>(currentIndex)]);
}

void PlaySkeletonAnimIncrement::NextAnimation() {
  if (!CanAdvance(animations.size(), "animations", currentIndex)) return;
  ++currentIndex;
  RequireState(skeletonAnimation, "PlaySkeletonAnimIncrement")
      ->SetAnimation(track, animations[static_cast<std::size_t>(currentIndex)], loop);
}

}  // namespace VisualFlow::Skeletons
