/*
 * Binds string names to the members of three types through chained builder calls, one chain per
 * type, each naming the base it extends. The strings are separate from the C++ names, so a renamed
 * member keeps its registered name only while its string here stays the same.
 */
#include "games/mechanics/skeletal/register_skeletal_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/mechanics/skeletal/skeleton_drag.hpp"

namespace Games::Mechanics {

void RegisterSkeletalTypes(Engine::TypeRegistry& r) {
  using VisualFlow::Actions::VisualAction;
  // startDrag and isComplete are run state bound beside the settings, so a value set through the
  // registry has an effect: with isComplete true the run's completion test holds from the start,
  // and with startDrag true a finger update scrubs without a finger down in the start area. A
  // value for camera is replaced in OnInitializing.
  r.Register<DragSkeletonAnim>("Games.Mechanics.DragSkeletonAnim")
      .Base<VisualAction>()
      .Field("startArea", &DragSkeletonAnim::startArea)
      .Field("endArea", &DragSkeletonAnim::endArea)
      .Field("orientation", &DragSkeletonAnim::orientation)
      .Field("skeletonAnimation", &DragSkeletonAnim::skeletonAnimation)
      .Field("animation", &DragSkeletonAnim::animation)
      .Field("isLoop", &DragSkeletonAnim::isLoop)
      .Field("track", &DragSkeletonAnim::track)
      .Field("camera", &DragSkeletonAnim::camera)
      .Field("isComplete", &DragSkeletonAnim::isComplete)
      .Field("startDrag", &DragSkeletonAnim::startDrag)
      .Field("reachTarget", &DragSkeletonAnim::reachTarget);
  r.Register<CheckTimeAnim>("Games.Mechanics.CheckTimeAnim")
      .Base<VisualAction>()
      .Field("skeletonAnimationStart", &CheckTimeAnim::skeletonAnimationStart)
      .Field("skeletonAnimationNextStep", &CheckTimeAnim::skeletonAnimationNextStep);
  // The bone is the runtime's, found again before the first frame; it is no template value.
  r.Register<IKSkeleton>("Games.Mechanics.IKSkeleton")
      .Base<Engine::Component>()
      .Field("skeletonAnimation", &IKSkeleton::skeletonAnimation)
      .Field("ikBoneName", &IKSkeleton::ikBoneName)
      .Field("target", &IKSkeleton::target)
      .Field("skeletonTrans", &IKSkeleton::skeletonTrans)
      .Field("active", &IKSkeleton::active)
      .Method("SetIKActive", &IKSkeleton::SetIKActive);
}

}  // namespace Games::Mechanics
