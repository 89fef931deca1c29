/*
 * Plays and queries skeleton animations by name, working on track 0 of the component's animation
 * state. The calls lock the reference they are given and treat a missing component or state as an
 * ordinary case with a neutral answer: false, an empty list or name, or "complete".
 * ChangeAnimation relies on IsPlaying to leave a running animation alone, and the name searches
 * read the skeleton data behind the state.
 */
#include "games/framework/skeleton_animation_extension.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace Games::Framework {

namespace {

// Null stands for three cases that callers need not tell apart: the component is gone, it has no
// animation state, or track 0 is empty.
std::shared_ptr<Engine::TrackEntry> Track0(const Engine::Ref<Engine::SkeletonAnimation>& component) {
  auto animation = component.Lock();
  if (!animation || !animation->GetAnimationState()) return nullptr;
  return animation->GetAnimationState()->GetCurrent(0);
}

}  // namespace

void SkeletonAnimationExtension::Reload(const Engine::Ref<Engine::SkeletonAnimation>& animation) {
  auto component = animation.Lock();
  if (!component) return;
  // Cleared before Initialize, so the component is set up from freshly read data; the other order
  // would drop the data it had just been built on.
  if (const auto& asset = component->GetSkeletonDataAsset()) asset->Clear();
  component->Initialize(true);
}

bool SkeletonAnimationExtension::IsPlaying(const Engine::Ref<Engine::SkeletonAnimation>& state,
                                           std::string_view animationName) {
  // Only the name is compared, so an animation that has run out but still sits on track 0 counts
  // as playing; IsCurrentAnimationComplete tells the two apart.
  auto entry = Track0(state);
  return entry && entry->Animation().Name() == animationName;
}

bool SkeletonAnimationExtension::ChangeAnimation(const Engine::Ref<Engine::SkeletonAnimation>& state,
                                                 std::string_view animationName, bool loop, bool restart) {
  auto component = state.Lock();
  if (!component || !component->GetAnimationState()) return false;
  // False means that nothing was changed, which is not always a failure: the animation may already
  // be the current one.
  if (!restart && IsPlaying(state, animationName)) return false;
  auto animationState = component->GetAnimationState();
  // Names come from level data: a missing one is a log line, not the engine's misuse error.
  auto animation = animationState->Data().FindAnimation(animationName);
  if (!animation) {
    Engine::Log::Error("ChangeAnimation: '" + Engine::Log::Escape(component->GetSceneObject().Name()) +
                       "' has no animation '" + Engine::Log::Escape(animationName) + "'.");
    return false;
  }
  animationState->SetAnimation(0, std::move(animation), loop);
  return true;
}

// With `restart` false, the answer tells whether the animation was already current, not whether
// the change worked. The call that starts "walk" returns false, and the next one returns true
// while "walk" is still on track 0.
bool SkeletonAnimationExtension::EnsureSetAnimation(const Engine::Ref<Engine::SkeletonAnimation>& state,
                                                    std::string_view animationName, bool loop, bool restart) {
  if (!restart && IsPlaying(state, animationName)) return true;
  ChangeAnimation(state, animationName, loop, false);
  return false;
}

std::vector<std::string> SkeletonAnimationExtension::GetAnimationNamesContainString(
    const Engine::Ref<Engine::SkeletonAnimation>& skeleton, std::string_view text) {
  std::vector<std::string> names;
  auto component = skeleton.Lock();
  if (!component || !component->GetAnimationState()) return names;
  // The match is case-sensitive and may lie anywhere in the name: "idle" finds "idle_2" but not
  // "Idle". An empty text matches every name.
  for (const auto& animation : component->GetAnimationState()->Data().Animations())
    if (animation->Name().find(text) != std::string::npos) names.push_back(animation->Name());
  return names;
}

std::optional<std::string> SkeletonAnimationExtension::GetAnimationNameContainString(
    const Engine::Ref<Engine::SkeletonAnimation>& animation, std::string_view text) {
  // The first match in the skeleton data's own order wins: among "run", "walk_a" and "walk_b", the
  // text "walk" gives "walk_a".
  auto names = GetAnimationNamesContainString(animation, text);
  if (names.empty()) return std::nullopt;
  return names.front();
}

bool SkeletonAnimationExtension::IsCurrentAnimationComplete(const Engine::Ref<Engine::SkeletonAnimation>& state) {
  auto entry = Track0(state);
  // No entry counts as complete, so code that waits for the end is not held up by a component that
  // is gone or plays nothing.
  return !entry || entry->IsComplete();
}

std::string SkeletonAnimationExtension::CurrentAnimationName(const Engine::Ref<Engine::SkeletonAnimation>& state) {
  auto entry = Track0(state);
  return entry ? entry->Animation().Name() : std::string();
}

}  // namespace Games::Framework
