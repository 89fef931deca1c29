/*
 * Steps a 3D body through fixed frames and compares its position and velocity with values worked
 * out by hand: a fall with one axis frozen, a force added from a component's own fixed step, and a
 * kinematic body given settings it refuses. The fixture sets the fixed step to the same 0.02 s
 * that the tests pass as frame time, so one frame runs one fixed step and the expected numbers
 * hold.
 */
#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using Engine::Rigidbody;
using Engine::RigidbodyConstraints;
using Engine::Vector3;

// Pushes its object's body up in every fixed step, as mechanics that add forces do.
class Pusher : public Engine::Component {
 public:
  Engine::Ref<Rigidbody> body;
  Vector3 force{0.0f};
  int steps = 0;

 protected:
  void FixedUpdate() override {
    // Counted even without a body, so a test can tell that exactly one fixed step ran.
    ++steps;
    if (auto b = body) b->AddForce(force);
  }
};

class RigidbodyTest : public PhysicsTests::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Engine::Time::SetFixedDeltaTime(0.02f);
  }
};

TEST_F(RigidbodyTest, ABodyAddedAtRunTimeFallsInItsPlaneAndStopsWhereItIsWhenDestroyed) {
  auto body = Make<Rigidbody>("box", {1, 2, 3});
  body->SetConstraints(RigidbodyConstraints::FreezePositionZ);
  body->SetVelocity({0, 0, 4});
  EXPECT_EQ(body->Velocity(), Vector3(0.0f)) << "no velocity along a frozen axis";
  // At the default mass of 1 this would send the body off at 50 along z; the frozen axis has to
  // swallow it.
  body->AddForce({0, 0, 50}, Engine::ForceMode::Impulse);

  StepFrames(50, 0.02f);  // one fixed step per frame
  const Vector3 p = body->GetSceneObject().GetTransform().Position();
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.z, 3.0f) << "held in its plane";
  // Semi-implicit Euler over 50 steps of 0.02 s: y = 2 - g * dt^2 * (1 + ... + 50).
  EXPECT_NEAR(p.y, 2.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);

  auto object = body->SceneObjectRef();
  Engine::Object::Destroy(body);
  // One frame lets the destruction take effect before the resting height is read.
  StepFrames(1, 0.02f);
  const float restY = object->GetTransform().Position().y;
  StepSeconds(0.5, 0.02f);
  EXPECT_EQ(object->GetTransform().Position().y, restY) << "without its body the object stays";
}

TEST_F(RigidbodyTest, ForcesAddedInAFixedStepActInThatStepScaledByMass) {
  auto body = Make<Rigidbody>("ball", {0, 0, 0});
  body->SetUseGravity(false);
  body->SetMass(2.0f);
  auto pusher = body->GetSceneObject().AddComponent<Pusher>();
  pusher->body = body;
  // The force is still zero here, so the body enters the measured step at rest.
  StepFrames(1, 0.02f);  // the pusher's first fixed step comes after its start
  pusher->force = {4, 0, 0};
  const int before = pusher->steps;
  StepFrames(1, 0.02f);
  ASSERT_EQ(pusher->steps, before + 1);
  // 4 / 2 * 0.02 = 0.04.
  EXPECT_FLOAT_EQ(body->Velocity().x, 2.0f * 0.02f) << "force / mass over one step, in the same step";
  pusher->force = Vector3(0.0f);
  StepFrames(1, 0.02f);
  EXPECT_FLOAT_EQ(body->Velocity().x, 0.04f) << "a force lasts one step";
}

TEST_F(RigidbodyTest, KinematicBodiesStayAndBadSettingsAreRefused) {
  auto body = Make<Rigidbody>("still", {0, 5, 0});
  body->SetIsKinematic(true);
  body->SetMass(0.0f);
  body->SetDrag(-1.0f);
  // A refused setter leaves the earlier value in place, here the defaults.
  EXPECT_EQ(body->Mass(), 1.0f);
  EXPECT_EQ(body->Drag(), 0.0f);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "mass must be above zero"));
  StepSeconds(0.5, 0.02f);
  EXPECT_EQ(body->GetSceneObject().GetTransform().Position(), Vector3(0, 5, 0));
}

}  // namespace
