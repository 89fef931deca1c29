/*
 * Enters the scene object steps in the type registry, each under a qualified string name, with
 * VisualAction as base and its data members paired with string keys. Each chain works on what its
 * own Register call returns, so a Field belongs to the Register above it. The function keeps no
 * state of its own and changes only the registry it is given.
 */
#include "visualflow/scene_objects/register_scene_object_types.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/registry/type_builder.hpp"
#include "visualflow/scene_objects/object_actions.hpp"
#include "visualflow/scene_objects/tween_scale.hpp"

namespace VisualFlow::SceneObjects {

void RegisterSceneObjectTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  r.Register<CopyPosition>("VisualFlow.SceneObjects.CopyPosition")
      .Base<VisualAction>()
      .Field("dest", &CopyPosition::dest)
      .Field("source", &CopyPosition::source);
  // The reference is keyed "target" here and in the position, rotation and scale steps, but "go"
  // in the activation step below; the strings follow the member names.
  r.Register<DestroySceneObject>("VisualFlow.SceneObjects.DestroySceneObject")
      .Base<VisualAction>()
      .Field("target", &DestroySceneObject::target);
  r.Register<SetActiveSceneObject>("VisualFlow.SceneObjects.SetActiveSceneObject")
      .Base<VisualAction>()
      .Field("go", &SetActiveSceneObject::go)
      .Field("active", &SetActiveSceneObject::active);
  r.Register<SetEnableComponent>("VisualFlow.SceneObjects.SetEnableComponent")
      .Base<VisualAction>()
      .Field("component", &SetEnableComponent::component)
      .Field("enable", &SetEnableComponent::enable);
  r.Register<SetLayerImage>("VisualFlow.SceneObjects.SetLayerImage")
      .Base<VisualAction>()
      .Field("image", &SetLayerImage::image)
      .Field("layer", &SetLayerImage::layer);
  r.Register<SetPosition>("VisualFlow.SceneObjects.SetPosition")
      .Base<VisualAction>()
      .Field("target", &SetPosition::target)
      .Field("position", &SetPosition::position);
  r.Register<SetRotation>("VisualFlow.SceneObjects.SetRotation")
      .Base<VisualAction>()
      .Field("target", &SetRotation::target)
      .Field("rotation", &SetRotation::rotation);
  // The key and the member differ here: `template` is a reserved word in C++, so the member
  // carries a trailing underscore while the key does not.
  r.Register<SpawnTemplate>("VisualFlow.SceneObjects.SpawnTemplate")
      .Base<VisualAction>()
      .Field("template", &SpawnTemplate::template_);
  // All six data members of the class are listed, so a member added to TweenScale needs its own
  // Field line to be known here.
  r.Register<TweenScale>("VisualFlow.SceneObjects.TweenScale")
      .Base<VisualAction>()
      .Field("target", &TweenScale::target)
      .Field("startScale", &TweenScale::startScale)
      .Field("endScale", &TweenScale::endScale)
      .Field("ease", &TweenScale::ease)
      .Field("duration", &TweenScale::duration)
      .Field("setStartValueOnInit", &TweenScale::setStartValueOnInit);
}

}  // namespace VisualFlow::SceneObjects
