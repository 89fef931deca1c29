/*
 * Moves the enabled 3D bodies by integrating force into velocity and velocity into position. One
 * module holds the shared gravity and the list of bodies, which OnEnable and OnDisable keep up to
 * date, and its fixed-step hook calls Simulate on each. Forces wait in pendingForce_ for that
 * call, while impulses change velocity_ at once. Every write to velocity_ here passes through
 * Frozen, so a frozen axis holds no speed.
 */
#include "engine/physics/rigidbody.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace Engine {

namespace {

// The enabled 3D bodies, stepped together after the components' fixed steps, so forces those
// add in a step act in that step.
struct Rigidbody3DWorld : IEngineModule {
  Rigidbody3DWorld() {
    hook = Player::AddHook(FrameStage::FixedUpdate, [this] { Step(Time::FixedDeltaTime()); });
  }
  ~Rigidbody3DWorld() override { Shutdown(); }
  // May run twice, by hand and from the destructor; a hook of 0 means nothing is left to remove.
  // The hook captures this, so it must not outlive the module.
  void Shutdown() override {
    if (hook != 0) Player::RemoveHook(hook);
    hook = 0;
    bodies.clear();
  }
  void Step(float dt) {
    // A copy: a body's step may not change the list we walk.
    const std::vector<Rigidbody*> list = bodies;
    // A body disabled earlier in this step may already be destroyed, so its pointer is looked up
    // in the live list before use. Bodies enabled during the step wait for the next one.
    for (Rigidbody* body : list)
      if (std::find(bodies.begin(), bodies.end(), body) != bodies.end()) body->Simulate(dt);
  }

  std::vector<Rigidbody*> bodies;  // enabled, in enable order
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  Player::HookId hook = 0;
};

}  // namespace

Vector3 Rigidbody::Gravity() { return Player::Module<Rigidbody3DWorld>().gravity; }
void Rigidbody::SetGravity(const Vector3& gravity) {
  if (IsFinite(gravity)) Player::Module<Rigidbody3DWorld>().gravity = gravity;
}

void Rigidbody::OnEnable() { Player::Module<Rigidbody3DWorld>().bodies.push_back(this); }

void Rigidbody::OnDisable() {
  if (auto* w = Player::TryModule<Rigidbody3DWorld>()) std::erase(w->bodies, this);
}

void Rigidbody::SetMass(float mass) {
  // Written as a negated test so that NaN is refused too; mass_ is a divisor later.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Warning("Rigidbody mass must be above zero; kept " + std::to_string(mass_));
    return;
  }
  mass_ = mass;
}

void Rigidbody::SetDrag(float drag) {
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    Log::Warning("Rigidbody drag must be zero or more; kept " + std::to_string(drag_));
    return;
  }
  drag_ = drag;
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  // Stops motion along newly frozen axes; lifting the constraint later does not bring that speed
  // back.
  velocity_ = Frozen(velocity_);
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (!IsFinite(velocity)) return;
  velocity_ = Frozen(velocity);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!IsFinite(force)) return;
  if (mode == ForceMode::Impulse) {
    // An impulse of 6 on a mass of 2 adds 3 to the velocity.
    velocity_ = Frozen(velocity_ + force / mass_);
  } else {
    pendingForce_ += force;
  }
}

Vector3 Rigidbody::Frozen(Vector3 v) const {
  if (Has(constraints_, RigidbodyConstraints::FreezePositionX)) v.x = 0.0f;
  if (Has(constraints_, RigidbodyConstraints::FreezePositionY)) v.y = 0.0f;
  if (Has(constraints_, RigidbodyConstraints::FreezePositionZ)) v.z = 0.0f;
  return v;
}

void Rigidbody::Simulate(float dt) {
  const Vector3 force = pendingForce_;
  // Cleared before the early return, so forces added while kinematic do not pile up and act when
  // the body is released.
  pendingForce_ = Vector3(0.0f);
  if (isKinematic_ || !(dt > 0.0f)) return;
  Vector3 acceleration = force / mass_;
  if (useGravity_) acceleration += Gravity();
  // Dividing by 1 + drag * dt keeps the factor between 0 and 1, so strong drag cannot reverse the
  // motion. With velocity 10, drag 1, dt 0.25 and no acceleration, the result is 10 / 1.25 = 8.
  velocity_ = Frozen((velocity_ + acceleration * dt) * (1.0f / (1.0f + drag_ * dt)));
  Transform& t = GetSceneObject().GetTransform();
  t.SetPosition(t.Position() + velocity_ * dt);
}

}  // namespace Engine
