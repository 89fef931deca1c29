#pragma once
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/math/vector.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/templates/template.hpp"

namespace Engine {

// Copies of templates and of live objects. The copy is built inactive, its fields set and its
// internal references resolved, then it is switched on: Awake and OnEnable of an active copy run
// inside the call, depth first. A copy's root is named "<name>(Clone)". Failures log and give null.
//
// parent + worldPositionStays=false: the source's local pose is kept under the parent;
// worldPositionStays=true: its world position and rotation are kept (a template's pose counts as
// world). Position/rotation overloads set the copy's world position and rotation.
Ref<SceneObject> Instantiate(const Template& source);
Ref<SceneObject> Instantiate(const Template& source, Transform* parent, bool worldPositionStays = false);
Ref<SceneObject> Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);

// Clone of a live tree: every registered field copied; references into the copied tree point to
// the copy, references outside it are kept. Unregistered component types make the clone fail.
Ref<SceneObject> Instantiate(const Ref<SceneObject>& source);
Ref<SceneObject> Instantiate(const Ref<SceneObject>& source, Transform* parent, bool worldPositionStays = false);
Ref<SceneObject> Instantiate(const Ref<SceneObject>& source, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);

// Clone of a component's object; gives the copy's counterpart of the component.
template <class T>
requires std::is_base_of_v<Component, T> Ref<T> Instantiate(const Ref<T>& source, Transform* parent = nullptr,
                                                            bool worldPositionStays = false) {
  T* original = source.TryGet();
  if (!original) return {};
  const auto& list = original->GetSceneObject().Components();
  size_t index = 0;
  while (index < list.size() && list[index].get() != original) ++index;
  auto copy = Instantiate(original->SceneObjectRef(), parent, worldPositionStays);
  if (!copy || index >= copy->Components().size()) return {};
  auto& c = copy->Components()[index];
  return Ref<T>(std::weak_ptr<Object>(c), dynamic_cast<T*>(c.get()));
}

// The root objects of a scene template, created at the root of the active scene in file order.
std::vector<Ref<SceneObject>> InstantiateRoots(const Template& scene);

// The template form of a live tree (the format Template::Parse reads). References to objects
// outside the tree are written as null.
OrderedJson SerializeTree(const SceneObject& root);

}  // namespace Engine
