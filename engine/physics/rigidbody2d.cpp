/*
 * Keeps the settings of a 2D body in the component and passes them to a Box2D body while there is
 * one. Enabling and disabling only register the component with Physics2DWorld; body_ is not
 * assigned here, so each method must cope with it being null. Settings and velocities are then
 * just stored, whereas forces are dropped. MovePosition and MoveRotation never touch the body:
 * they leave targets for the physics step. Degrees become radians, and back, at the calls into
 * Box2D.
 */
#include "engine/physics/rigidbody2d.hpp"

#include <box2d/box2d.h>

#include "engine/core/transform.hpp"
#include "engine/physics/physics2d_world.hpp"

namespace Engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

b2BodyType ToBox2D(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}
}  // namespace

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::OnEnable() { Physics2DWorld::Instance().Register(*this); }

void Rigidbody2D::OnDisable() {
  // The world may already be gone when a component is disabled, so it is asked for without
  // assuming it exists.
  if (auto* w = Physics2DWorld::TryInstance()) w->Unregister(*this);
}

void Rigidbody2D::ApplySettings() {
  if (!body_) return;
  // A type or simulated change ends contacts without waking anything.
  if (auto* w = Physics2DWorld::TryInstance()) w->MarkContactsChanged();
  body_->SetType(ToBox2D(bodyType_));
  body_->SetGravityScale(gravityScale_);
  body_->SetLinearDamping(drag_);
  body_->SetAngularDamping(angularDrag_);
  body_->SetFixedRotation(freezeRotation_);
  body_->SetEnabled(simulated_);
  // Comes last because SetType makes Box2D recompute the mass from the fixtures, which would
  // replace mass_.
  if (auto* w = Physics2DWorld::TryInstance()) w->ApplyMass(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  ApplySettings();
}

// A single value is forwarded directly, without ApplySettings, so contacts are not marked as
// changed for it.
void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

Vector2 Rigidbody2D::Velocity() const {
  // Before there is a body, this returns what SetVelocity last stored.
  if (!body_) return pendingVelocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(const Vector2& velocity) {
  pendingVelocity_ = velocity;
  if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::AngularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : pendingAngularVelocity_;
}

// The pending value stays in degrees and only the body gets radians: 180 is stored as 180 and
// passed on as about 3.1416.
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  pendingAngularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::SetMass(float mass) {
  // Zero, negative and NaN masses all become 0.0001, so the mass stays positive.
  // Rigidbody::SetMass differs: it keeps its old value.
  mass_ = mass > 0.0f ? mass : 0.0001f;
  if (auto* w = Physics2DWorld::TryInstance()) w->ApplyMass(*this);
}

void Rigidbody2D::SetDrag(float drag) {
  drag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (body_) body_->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (body_) body_->SetFixedRotation(freeze);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  // Stored before the null check, so a body that comes later gets it through ApplySettings.
  simulated_ = simulated;
  if (!body_) return;
  body_->SetEnabled(simulated);
  if (auto* w = Physics2DWorld::TryInstance()) w->MarkContactsChanged();
}

Vector2 Rigidbody2D::Position() const {
  if (!body_) {
    const Vector3 p = GetTransform().Position();
    return {p.x, p.y};
  }
  const b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

float Rigidbody2D::Rotation() const { return body_ ? body_->GetAngle() * kRadToDeg : syncedAngle_; }

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
  // Without a dynamic body the force is lost, not queued. Otherwise the call wakes the body; an
  // impulse changes its velocity at once, while a force acts over the next step.
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  else
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

// The position is a world point. Away from the centre of mass, the force also turns the body.
void Rigidbody2D::AddForceAtPosition(const Vector2& force, const Vector2& position, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
  else
    body_->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

// Records a request even without a body. Of two calls before a step, the later point wins, yet the
// shared counter rises by 2; it only has to differ from the last step's count for targets to be
// looked for.
void Rigidbody2D::MovePosition(const Vector2& position) {
  hasMoveTarget_ = true;
  ++moveRequests_;
  moveTarget_ = position;
}

// Has its own flag and target, so a move and a turn can be requested for the same step.
void Rigidbody2D::MoveRotation(float degrees) {
  hasRotationTarget_ = true;
  ++moveRequests_;
  rotationTarget_ = degrees;
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
// Putting a Box2D body to sleep also zeroes its velocities and clears its pending forces, so a
// later WakeUp does not resume the motion.
void Rigidbody2D::Sleep() {
  if (body_) body_->SetAwake(false);
}

}  // namespace Engine
