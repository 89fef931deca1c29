/*
 * Gives objects physics bodies and pushes, and raises the sorting order of touched sprites.
 * TransformEffect builds a JumpThenDrop in Awake and drives it from FixedUpdate; that object
 * counts its pushes down and, after the last, starts a delayed removal of the body. AddRigidbody
 * is a single step of a level, and UpdateOrderLayer works from finger-down events.
 */
#include "games/mechanics/physics_effects/physics_effects.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "games/mechanics/feedback.hpp"

namespace Games::Mechanics {

// ---- JumpThenDrop ----

JumpThenDrop::JumpThenDrop(std::uint8_t time, const Engine::Vector2& force,
                           const Engine::Ref<Engine::SceneObject>& object)
    : jumpTime(time), jumForce(force), currentObject(object) {
  if (auto o = object.Lock()) myRigidbody2D = o->GetComponent<Engine::Rigidbody2D>();
}

// With `jumpTime` 2, the first two calls push, the second also starts the countdown, and later
// calls return at the first test. A count of 0 from the start gives no push and no removal.
void JumpThenDrop::JumpAction() {
  if (jumpTime == 0) return;
  --jumpTime;
  if (auto body = myRigidbody2D.Lock())
    body->AddForce(jumForce * Engine::Time::DeltaTime(), Engine::ForceMode2D::Force);
  if (jumpTime != 0) return;
  const auto object = currentObject.Lock();
  const auto effect = object ? object->GetComponent<TransformEffect>().Lock() : nullptr;
  // This class is no component, so the routine runs on the object's TransformEffect; without one
  // the body is not removed.
  if (effect) StartMechanicRoutine(*effect, CountdownToDestruction());
}

Engine::Routine JumpThenDrop::CountdownToDestruction() {
  // The values are copied: the routine may outlive this object's owner's field.
  const auto object = currentObject;
  // After this wait only the local reference is used, never a member, so the jump itself may be
  // gone by then.
  co_yield Engine::Routines::WaitForSeconds(kDropDelay);
  if (auto o = object.Lock())
    if (auto body = o->GetComponent<Engine::Rigidbody2D>()) Engine::Object::Destroy(body);
}

// ---- TransformEffect ----

void TransformEffect::Awake() {
  GenerateValue();
  CheckTransformEffect();
}

void TransformEffect::GenerateValue() {
  currentObject = SceneObjectRef();
  myRigidbody2D = GetComponent<Engine::Rigidbody2D>();
}

void TransformEffect::CheckTransformEffect() {
  if (!isJumpEffect) return;
  // The clamp must precede the cast to a byte, which would turn 300 into 44; here 300 becomes 255
  // and -4 becomes 0.
  const int steps = std::clamp(jumpTime, 0, 255);
  if (steps != jumpTime)
    Engine::Log::Warning("TransformEffect on '" + GetSceneObject().Name() + "': jumpTime " + std::to_string(jumpTime) +
                         " outside 0..255, taken as " + std::to_string(steps));
  jumpThenDrop = std::make_shared<JumpThenDrop>(static_cast<std::uint8_t>(steps), jumForce, SceneObjectRef());
}

void TransformEffect::FixedUpdate() { DoTransformEffect(); }

void TransformEffect::DoTransformEffect() {
  // The jump exists only if the flag was set when Awake ran, so setting the flag later does not
  // start one.
  if (!isJumpEffect || !jumpThenDrop) return;
  const auto jump = jumpThenDrop;  // kept: the jump may start a routine that reaches back here
  jump->JumpAction();
}

// ---- AddRigidbody ----

Engine::Task<> AddRigidbody::OnExecuting(Engine::CancellationToken /*token*/) {
  const auto object = target.Lock();
  if (!object) {
    Engine::Log::Error("AddRigidbody on '" + GetSceneObject().Name() + "' has no target");
    co_return;
  }
  // Each branch looks only for the kind of body it is about to add.
  if (is2DGameObject) {
    if (object->GetComponent<Engine::Rigidbody2D>()) {
      Engine::Log::Warning("AddRigidbody: '" + object->Name() + "' already has a 2D body, kept as it is");
      co_return;
    }
    object->AddComponent<Engine::Rigidbody2D>();
  } else {
    if (object->GetComponent<Engine::Rigidbody>()) {
      Engine::Log::Warning("AddRigidbody: '" + object->Name() + "' already has a 3D body, kept as it is");
      co_return;
    }
    object->AddComponent<Engine::Rigidbody>()->SetConstraints(Engine::RigidbodyConstraints::FreezePositionZ);
  }
}

// ---- UpdateOrderLayer ----

FingerHandlers UpdateOrderLayer::EnabledHandlers() {
  FingerHandlers handlers;
  handlers.down = Handler(this, &UpdateOrderLayer::FingerDownHandler);
  return handlers;
}

void UpdateOrderLayer::OnEnable() {
  ReactiveComponent::OnEnable();
  // Zero stands for "not set" and becomes 5, so 0 cannot be chosen as the default. The line after
  // it restarts the count at each enable.
  if (defaultOrderIndex == 0) defaultOrderIndex = kDefaultOrder;
  orderIndex = defaultOrderIndex;
}

void UpdateOrderLayer::FingerDownHandler(Engine::Finger& finger) {
  // Advanced before the ray is cast, so a touch that hits nothing still uses up a number.
  ++orderIndex;
  // With a default of 5, the orders run from 6 to 39, then 5, then 6 again.
  if (orderIndex >= kOrderLimit) orderIndex = defaultOrderIndex;
  const auto camera = Engine::Camera::Main();
  const Engine::Camera* eye = camera.TryGet();
  if (!eye) return;
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(eye->ScreenPointToRay(finger.ScreenPosition()), hit)) return;
  const auto collider = hit.collider.Lock();
  if (!collider) return;
  if (auto sprite = collider->GetSceneObject().GetComponent<Engine::SpriteRenderer>())
    sprite->SetSortingOrder(orderIndex);
}

}  // namespace Games::Mechanics
