#include "visualflow/scene_objects/object_actions.hpp"

#include <string>

#include "engine/templates/instantiate.hpp"

namespace VisualFlow::SceneObjects {

namespace {

// The live target of a reference field, or a failure that names the step and the field.
template <class T>
T& Require(const Engine::Ref<T>& field, const char* step, const char* name) {
  T* target = field.TryGet();
  if (!target) throw Engine::NullReferenceException(std::string(step) + ": " + name + " is not set or was destroyed");
  return *target;
}

}  // namespace

Engine::Task<> CopyPosition::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  const Engine::Vector3 position = Require(source, "CopyPosition", "source").Position();
  Require(dest, "CopyPosition", "dest").SetPosition(position);
  co_return;
}

Engine::Task<> DestroySceneObject::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  Require(target, "DestroySceneObject", "target");
  Engine::Object::Destroy(target);
  co_return;
}

Engine::Task<> SetActiveSceneObject::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  Require(go, "SetActiveSceneObject", "go").SetActive(active);
  co_return;
}

Engine::Task<> SetEnableComponent::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  Require(component, "SetEnableComponent", "component").SetEnabled(enable);
  co_return;
}

Engine::Task<> SetLayerImage::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  Require(image, "SetLayerImage", "image").SetSortingLayerID(layer);
  co_return;
}

Engine::Task<> SetPosition::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  Require(target, "SetPosition", "target").SetPosition(position);
  co_return;
}

Engine::Task<> SetRotation::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  Require(target, "SetRotation", "target").SetRotation(rotation);
  co_return;
}

Engine::Task<> SpawnTemplate::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  if (!template_) throw Engine::NullReferenceException("SpawnTemplate: template is not set");
  // A local copy: the spawn runs the copy's creation code, which may change this step's fields.
  const std::shared_ptr<Engine::Template> source = template_;
  Engine::Instantiate(*source);
  co_return;
}

}  // namespace VisualFlow::SceneObjects
