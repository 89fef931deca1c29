#pragma once
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/renderer.hpp"
#include "engine/templates/template.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::SceneObjects {

// One-frame steps: each does its one thing within the call and completes, whatever the token
// says (so they also run under a cancelled timeline). A missing reference fails the step with a
// NullReferenceException naming the step and the field; the references are borrowed, never owned.

// The world position of `dest` becomes that of `source`.
class CopyPosition : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> dest;
  Engine::Ref<Engine::Transform> source;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Destroys `target` at the end of the frame; its actions are disposed then.
class DestroySceneObject : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SceneObject> target;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Switches `go` on or off; switching on an object for the first time creates its actions.
class SetActiveSceneObject : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SceneObject> go;
  bool active = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

class SetEnableComponent : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::Component> component;
  bool enable = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Moves `image` to the sorting layer with the id `layer` (an unknown id is the engine's Default,
// with its warning); the order within the layer stays.
class SetLayerImage : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::SpriteRenderer> image;
  int32_t layer = 0;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// World position.
class SetPosition : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> target;
  Engine::Vector3 position{0.0f};

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// World rotation.
class SetRotation : public Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> target;
  Engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// A copy of the template at the scene's root, with the template's own pose; not pooled, kept or
// tracked. Each run makes another copy.
class SpawnTemplate : public Actions::VisualAction {
 public:
  std::shared_ptr<Engine::Template> template_;  // "template" in data

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::SceneObjects
