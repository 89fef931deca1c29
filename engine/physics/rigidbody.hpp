#pragma once

#include "engine/core/component.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

// Axes along which a 3D body does not move. Rotation is not simulated, so there are no rotation
// constraints.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool Has(RigidbodyConstraints set, RigidbodyConstraints axis) {
  return (static_cast<int>(set) & static_cast<int>(axis)) != 0;
}

enum class ForceMode { Force, Impulse };

// A 3D point body: once per fixed step, after the components' FixedUpdate, gravity (when used)
// and the forces added since the last step change its velocity, which moves its transform; the
// frozen axes neither move nor keep velocity. It has no collisions and no rotation: levels use it
// for objects that fall or are pushed in their plane. Kinematic bodies stay where game code puts
// them. It may be added and destroyed at run time; a position set by game code is where the
// next step starts from.
class Rigidbody : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  // Shared by every 3D body; (0, -9.81, 0) by default.
  static Vector3 Gravity();
  static void SetGravity(const Vector3& gravity);

  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use) { useGravity_ = use; }
  bool IsKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic) { isKinematic_ = kinematic; }
  // Above zero; other values are refused with a warning.
  float Mass() const { return mass_; }
  void SetMass(float mass);
  // Linear drag per second, 0 or more.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  Vector3 Velocity() const { return velocity_; }
  void SetVelocity(const Vector3& velocity);

  // Force: applied over the next step (scaled by its length and the mass). Impulse: a change of
  // momentum at once.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  // One step of `dt` seconds; the engine calls it in the fixed step.
  void Simulate(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 Frozen(Vector3 v) const;

  bool useGravity_ = true;
  bool isKinematic_ = false;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vector3 velocity_{0.0f};
  Vector3 pendingForce_{0.0f};
};

}  // namespace Engine
