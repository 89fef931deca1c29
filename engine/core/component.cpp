/*
 * Carries out the parts of a component's life that depend on its owner and the world: reaching the
 * owner, switching on and off, and destruction. A switch or a destroy request is first checked
 * against the component's own flags, and the world then runs the matching callbacks.
 */
#include "engine/core/component.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace Engine {

Component::Component() = default;
void Component::Update() { lacksStep_[Index(StepKind::Update)] = true; }
void Component::LateUpdate() { lacksStep_[Index(StepKind::LateUpdate)] = true; }
void Component::FixedUpdate() { lacksStep_[Index(StepKind::FixedUpdate)] = true; }
Component::~Component() = default;

SceneObject& Component::GetSceneObject() const {
  if (!owner_) throw NullReferenceException("The component is not attached to a scene object.");
  return *owner_;
}

Ref<SceneObject> Component::SceneObjectRef() const {
  if (!owner_) return {};
  return Ref<SceneObject>(owner_);
}

Transform& Component::GetTransform() const { return GetSceneObject().GetTransform(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && owner_ && !IsDestroyed() && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, but no callback runs for a component that is destroyed,
  // unattached, inactive in the hierarchy or not yet awake.
  if (IsDestroyed() || !owner_ || !owner_->ActiveInHierarchy() || !awoken_) return;
  auto& world = Player::CurrentWorld();
  if (enabled)
    world.RunEnable(*this);
  else
    world.RunDisable(*this);
}

void Component::OnDestroyRequested() {
  if (!owner_) {
    MarkDestroyed();
    return;
  }
  if (static_cast<Component*>(&owner_->GetTransform()) == this) {
    Log::Error("Destroying the Transform component is not permitted; destroy the scene object instead.");
    return;
  }
  // The callbacks and the erase below may drop the last other reference, and members are still
  // used after them.
  auto keepAlive = SharedFromThis();
  auto& world = Player::CurrentWorld();
  // Disable comes before destroy, and each runs only if its counterpart ran earlier. Both come
  // before MarkDestroyed.
  if (enabledCalled_) world.RunDisable(*this);
  if (awoken_) world.RunDestroyCallback(*this);
  world.Unregister(*this);
  MarkDestroyed();
  // Searched only after the callbacks, since they may have changed the list.
  auto& list = owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [this](const std::shared_ptr<Component>& c) { return c.get() == this; });
  if (it == list.end()) return;
  // The pointer is moved out first, so erasing does not free the component; the world takes over
  // that reference.
  auto held = std::move(*it);
  list.erase(it);
  world.Retire(std::move(held));
}

}  // namespace Engine
