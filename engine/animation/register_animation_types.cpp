/*
 * Makes the animation types known to the engine: it ties a loader to the skeleton asset type and
 * registers names, properties and functions for the components, the clip record and the wrap
 * modes. Property access goes through the getters and setters, so their checks and side effects
 * apply there too.
 */
#include "engine/animation/register_animation_types.hpp"

#include "engine/animation/legacy_animation.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/registry/type_builder.hpp"

namespace Engine {

namespace {

// A null result leaves the reason in the error text, which ReadFile has filled in.
std::shared_ptr<Asset> LoadSkeletonData(const Assets::LoadRequest& request, std::string& error) {
  auto data = SkeletonDataAsset::ReadFile(request.relativePath, error);
  if (!data) return nullptr;
  return std::make_shared<SkeletonDataAsset>(std::move(data));
}

}  // namespace

void RegisterAnimationTypes(TypeRegistry& r) {
  Assets::RegisterLoader<SkeletonDataAsset>({".json"}, LoadSkeletonData);
  r.Register<SkeletonDataAsset>("Engine.SkeletonDataAsset").NoFactory();
  r.Register<SkeletonAnimation>("Engine.SkeletonAnimation")
      .Base<Renderer>()
      .Property("skeletonDataAsset", &SkeletonAnimation::GetSkeletonDataAsset, &SkeletonAnimation::SetSkeletonDataAsset)
      .Property("initialSkinName", &SkeletonAnimation::InitialSkinName, &SkeletonAnimation::SetInitialSkinName)
      .Property("timeScale", &SkeletonAnimation::TimeScale, &SkeletonAnimation::SetTimeScale);

  r.RegisterEnum<WrapMode>("Engine.WrapMode", {{"Default", WrapMode::Default},
                                               {"Once", WrapMode::Once},
                                               {"Loop", WrapMode::Loop},
                                               {"PingPong", WrapMode::PingPong},
                                               {"ClampForever", WrapMode::ClampForever}});
  r.Register<AnimationClip>("Engine.AnimationClip")
      .Field("name", &AnimationClip::name)
      .Field("length", &AnimationClip::length)
      .Field("wrapMode", &AnimationClip::wrapMode)
      .Field("legacy", &AnimationClip::legacy);
  // Setting "clips" goes through SetClips, which builds new states and so ends any playback. The
  // Play wrapper drops the bool result, so a refused clip shows only in the log. The Stop wrapper
  // calls the overload that stops every clip.
  r.Register<LegacyAnimation>("Engine.LegacyAnimation")
      .Base<Component>()
      .Property("clips", &LegacyAnimation::Clips, &LegacyAnimation::SetClips)
      .Function<std::string>("Play", [](LegacyAnimation& a, std::string name) { a.Play(name); })
      .Function("Stop", [](LegacyAnimation& a) { a.Stop(); });
}

}  // namespace Engine
