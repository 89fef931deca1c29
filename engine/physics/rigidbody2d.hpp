#pragma once
#include "engine/core/component.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/pose_cache.hpp"

class b2Body;

namespace Engine {

class Physics2DWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// A Box2D body for the colliders on its object and its children. Dynamic bodies are moved by the
// simulation and their pose is written back to the transform after each step; kinematic and
// static ones follow their transform. A transform pose set by game code always wins (teleport).
// Angles are in degrees, angular velocity in degrees per second.
class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;
  bool WantsFrameSteps() const override { return false; }

  RigidbodyType2D BodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  bool IsKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic) {
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
  }
  float GravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  Vector2 Velocity() const;
  void SetVelocity(const Vector2& velocity);
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // Mass of a dynamic body, whatever its colliders' sizes (default 1).
  float Mass() const { return mass_; }
  void SetMass(float mass);
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool FreezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  // An unsimulated body takes part in nothing: no collisions, no queries, no motion.
  bool Simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  Vector2 Position() const;
  float Rotation() const;

  void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(const Vector2& force, const Vector2& position, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Moves the body to the point during the next physics step (through velocity, so contacts
  // along the way are seen).
  void MovePosition(const Vector2& position);
  void MoveRotation(float degrees);
  bool IsAwake() const;
  void WakeUp();
  void Sleep();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2DWorld;
  void ApplySettings();

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1.0f;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool simulated_ = true;
  Vector2 pendingVelocity_{0.0f};
  float pendingAngularVelocity_ = 0.0f;
  // Counts MovePosition and MoveRotation on every body (main thread): a step in which it did not
  // move since the last one reads no body for targets.
  inline static uint64_t moveRequests_ = 0;
  bool hasMoveTarget_ = false;
  Vector2 moveTarget_{0.0f};
  bool hasRotationTarget_ = false;
  float rotationTarget_ = 0.0f;

  b2Body* body_ = nullptr;
  WorldPoseCache seenPose_;  // beside the body pointer: a resting step's sync reads only these
  // Pose last written to or read from the transform, to tell game code's changes apart.
  Vector2 syncedPosition_{0.0f};
  float syncedAngle_ = 0.0f;
  Vector2 velocityBeforeMove_{0.0f};
  float angularBeforeMove_ = 0.0f;
  bool restoreVelocity_ = false;
  // The body's own pose (Box2D's numbers) when it was last written back or set from the
  // transform: a body that has not moved since writes nothing, though its angle read back through
  // the transform differs in the last bits.
  Vector2 bodyPosition_{0.0f};
  float bodyAngle_ = 0.0f;
  bool bodyPoseKnown_ = false;
};

}  // namespace Engine
