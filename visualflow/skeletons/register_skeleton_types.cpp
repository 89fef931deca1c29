/*
 * Enters the skeleton components, steps and hint graphic in the type registry, so that each has a
 * string name, a base and a list of keyed data members. Three components also expose methods by
 * name, while the steps expose data only. The steps refer to the components through members such
 * as skinMixer, and the mixer's two methods do the work of the MixSkinAdditive and RemoveSkin
 * steps. Run-time members are left out on purpose, so a new member needs a decision on whether it
 * is data.
 */
#include "visualflow/skeletons/register_skeleton_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "visualflow/skeletons/hold_to_play_skeleton_animation.hpp"
#include "visualflow/skeletons/skeleton_actions.hpp"
#include "visualflow/skeletons/skeleton_event_actions.hpp"
#include "visualflow/skeletons/skeleton_hint_graphic.hpp"
#include "visualflow/skeletons/skeleton_skin_mixer.hpp"

namespace VisualFlow::Skeletons {

// Three kinds of base appear below: Engine::Component for the parts that sit on scene objects,
// VisualAction for the steps, and a more specific class where a type extends one. The base must
// match the C++ inheritance, as the keys of a derived type do not repeat those of its base.
void RegisterSkeletonTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  // The mix and the indices are run-time state, not data.
  r.Register<SkeletonSkinMixer>("VisualFlow.Skeletons.SkeletonSkinMixer")
      .Base<Engine::Component>()
      .Field("skeletonAnimation", &SkeletonSkinMixer::skeletonAnimation)
      .Method("SetSlot", &SkeletonSkinMixer::SetSlot)
      .Method("RemoveSkin", &SkeletonSkinMixer::RemoveSkin);
  // NextSkin is registered by name beside the data, as SetSlot and RemoveSkin are for the mixer
  // this component refers to.
  r.Register<SkeletonMixSkinIncrement>("VisualFlow.Skeletons.SkeletonMixSkinIncrement")
      .Base<Engine::Component>()
      .Field("skinMixer", &SkeletonMixSkinIncrement::skinMixer)
      .Field("skins", &SkeletonMixSkinIncrement::skins)
      .Method("NextSkin", &SkeletonMixSkinIncrement::NextSkin);
  // A component and not a step, although its keys resemble those of PlaySkeletonAnim: it holds a
  // list under "animations" and moves on through NextAnimation, where the step has a single
  // "animation".
  r.Register<PlaySkeletonAnimIncrement>("VisualFlow.Skeletons.PlaySkeletonAnimIncrement")
      .Base<Engine::Component>()
      .Field("skeletonAnimation", &PlaySkeletonAnimIncrement::skeletonAnimation)
      .Field("track", &PlaySkeletonAnimIncrement::track)
      .Field("loop", &PlaySkeletonAnimIncrement::loop)
      .Field("animations", &PlaySkeletonAnimIncrement::animations)
      .Method("NextAnimation", &PlaySkeletonAnimIncrement::NextAnimation);

  r.Register<PlaySkeletonAnim>("VisualFlow.Skeletons.PlaySkeletonAnim")
      .Base<VisualAction>()
      .Field("skeletonAnimation", &PlaySkeletonAnim::skeletonAnimation)
      .Field("animation", &PlaySkeletonAnim::animation)
      .Field("track", &PlaySkeletonAnim::track)
      .Field("loop", &PlaySkeletonAnim::loop);
  // No fields of its own: the class adds only a different OnExecuting, and its skeleton,
  // animation, track and loop are the members registered for PlaySkeletonAnim.
  r.Register<WaitSkeletonAnim>("VisualFlow.Skeletons.WaitSkeletonAnim").Base<PlaySkeletonAnim>();
  // Derives from VisualAction directly, not from PlaySkeletonAnim, so animation, track and loop
  // have to be listed again. The skeleton key is plural because the member is a list.
  r.Register<PlayMultipleSkeletonAnimation>("VisualFlow.Skeletons.PlayMultipleSkeletonAnimation")
      .Base<VisualAction>()
      .Field("skeletonAnimations", &PlayMultipleSkeletonAnimation::skeletonAnimations)
      .Field("animation", &PlayMultipleSkeletonAnimation::animation)
      .Field("track", &PlayMultipleSkeletonAnimation::track)
      .Field("loop", &PlayMultipleSkeletonAnimation::loop);
  // This speed belongs to the whole skeleton component. The hold step further down sets the time
  // scale of a single track entry instead, which is a separate value.
  r.Register<SetTimeScale>("VisualFlow.Skeletons.SetTimeScale")
      .Base<VisualAction>()
      .Field("skeletonAnimation", &SetTimeScale::skeletonAnimation)
      .Field("timeScale", &SetTimeScale::timeScale);
  r.Register<SetSkin>("VisualFlow.Skeletons.SetSkin")
      .Base<VisualAction>()
      .Field("skeletonAnimation", &SetSkin::skeletonAnimation)
      .Field("skin", &SetSkin::skin);
  // The skin's key is "skinName" here but "skin" in SetSkin and RemoveSkin; the keys are not
  // interchangeable between the steps.
  r.Register<MixSkinAdditive>("VisualFlow.Skeletons.MixSkinAdditive")
      .Base<VisualAction>()
      .Field("skinMixer", &MixSkinAdditive::skinMixer)
      .Field("skinName", &MixSkinAdditive::skinName);
  // The step class shares its name with the method SkeletonSkinMixer::RemoveSkin, registered
  // above, which it calls with `skin`.
  r.Register<RemoveSkin>("VisualFlow.Skeletons.RemoveSkin")
      .Base<VisualAction>()
      .Field("skinMixer", &RemoveSkin::skinMixer)
      .Field("skin", &RemoveSkin::skin);

  // The first of three steps that pair a skeleton with an "eventName". Their other keys differ:
  // "noLoop" is missing from ShowBoxTextSkeleton, "logDebugMessage" from ShowTextSkeleton, and
  // "outPlaysound" belongs to this one alone.
  r.Register<PlaySoundSkeleton>("VisualFlow.Skeletons.PlaySoundSkeleton")
      .Base<VisualAction>()
      .Field("skeletonAnimation", &PlaySoundSkeleton::skeletonAnimation)
      .Field("eventName", &PlaySoundSkeleton::eventName)
      .Field("nameMusic", &PlaySoundSkeleton::nameMusic)
      .Field("noLoop", &PlaySoundSkeleton::noLoop)
      .Field("logDebugMessage", &PlaySoundSkeleton::logDebugMessage)
      .Field("outPlaysound", &PlaySoundSkeleton::outPlaysound);
  r.Register<ShowBoxTextSkeleton>("VisualFlow.Skeletons.ShowBoxTextSkeleton")
      .Base<VisualAction>()
      .Field("skeletonAnimation", &ShowBoxTextSkeleton::skeletonAnimation)
      .Field("eventName", &ShowBoxTextSkeleton::eventName)
      .Field("nameMusic", &ShowBoxTextSkeleton::nameMusic)
      .Field("logDebugMessage", &ShowBoxTextSkeleton::logDebugMessage);
  r.Register<ShowTextSkeleton>("VisualFlow.Skeletons.ShowTextSkeleton")
      .Base<VisualAction>()
      .Field("skeletonAnimation", &ShowTextSkeleton::skeletonAnimation)
      .Field("eventName", &ShowTextSkeleton::eventName)
      .Field("showText", &ShowTextSkeleton::showText)
      .Field("noLoop", &ShowTextSkeleton::noLoop);

  // currentLerpTime and the path are run-time state.
  r.Register<HoldToPlaySkeletonAnimation>("VisualFlow.Skeletons.HoldToPlaySkeletonAnimation")
      .Base<TapHold::BaseTapHold>()
      .Field("skeletonAnimation", &HoldToPlaySkeletonAnimation::skeletonAnimation)
      .Field("animation", &HoldToPlaySkeletonAnimation::animation)
      .Field("track", &HoldToPlaySkeletonAnimation::track)
      .Field("completeAnimDuration", &HoldToPlaySkeletonAnimation::completeAnimDuration);
  // Neither a step nor registered directly as a Component: its base is the hint graphic class, and
  // only the skeleton reference is added.
  r.Register<SkeletonHintGraphic>("VisualFlow.Skeletons.SkeletonHintGraphic")
      .Base<Hints::BaseHintGraphic>()
      .Field("skeletonAnimation", &SkeletonHintGraphic::skeletonAnimation);
}

}  // namespace VisualFlow::Skeletons
