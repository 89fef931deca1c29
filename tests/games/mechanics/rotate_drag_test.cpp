/*
 * Checks an object turned by circling a finger around it, from the start angle to the release that
 * decides whether the win angle was reached. The finger's direction of travel chooses the sense of
 * the turn, while the amount comes from a fixed speed, so expected angles are found by counting
 * moving frames. Execute has to be called first, as it sets the start angle. A release inside the
 * window completes the run after a short ease onto the win angle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.hpp"
#include "games/mechanics/rotate_drags/drag_rotate.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Games::Mechanics::RotateDrags::DragRotate;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

// The object sits at the world origin, the screen point (540, 960) of the scene helpers' camera.
constexpr float kRadius = 80.0f;  // inside the 1 x 1 grab area (96 pixels each side)

// The screen point at `degrees` from straight up, counter-clockwise, around the pivot.
Vector2 OnCircle(float degrees) {
  // Zero is straight up and positive angles go to the left, hence the minus before the sine: 90
  // degrees gives (460, 960).
  const float r = degrees * 3.14159265f / 180.0f;
  return {540.0f - kRadius * std::sin(r), 960.0f + kRadius * std::cos(r)};
}

class DragRotateTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    rotated_ = Engine::SceneObject::Create("Dial");
    auto holder = Engine::SceneObject::Create("Rotate");
    // The component is switched on only after its area, target and speed have been assigned.
    holder->SetActive(false);
    rotate_ = holder->AddComponent<DragRotate>();
    rotate_->selectArea = Engine::SceneObject::Create("Grab")->AddComponent<VisualFlow::Areas::BoxArea>();
    rotate_->rotatedTransform = rotated_->TransformRef();
    rotate_->rotateSpeed = 60.0f;  // one degree per frame
    rotate_->dragSound = "turn";
    holder->SetActive(true);
  }

  float Angle() const { return rotated_->GetTransform().EulerAngles().z; }

  // Circles the finger from `from` to `to` degrees, one step per frame.
  void Circle(FingerScript& fingers, float from, float to, int frames) {
    // The path is cut into equal parts and ends exactly on `to`: 0 to 120 in 30 frames moves the
    // finger 4 degrees each frame.
    for (int i = 1; i <= frames; ++i)
      fingers.Move(0, OnCircle(from + (to - from) * static_cast<float>(i) / static_cast<float>(frames))).Step();
  }

  Ref<Engine::SceneObject> rotated_;
  Ref<DragRotate> rotate_;
};

TEST_F(DragRotateTest, TurnsAtAFixedSpeedWithTheFingerAndEasesOntoTheWinAngle) {
  rotate_->startAngle = 50.0f;
  rotate_->winAngle = 90.0f;
  rotate_->delta = 5.0f;
  Engine::CancellationTokenSource source;
  auto run = rotate_->Execute(source.Token());
  EXPECT_NEAR(Angle(), 50.0f, 1e-3f) << "every run starts at the start angle";

  FingerScript fingers;
  fingers.Press(0, OnCircle(0)).Hold(10);
  EXPECT_NEAR(Angle(), 50.0f, 1e-3f) << "a still finger does not turn it";
  Circle(fingers, 0, 120, 30);  // fast: four degrees of finger per frame
  // Thirty moving frames at one degree each take the angle from 50 to 80, although the finger went
  // 120 degrees.
  EXPECT_NEAR(Angle(), 80.0f, 1e-2f) << "one degree per moving frame however fast";
  fingers.Release(0).Step();
  EXPECT_FALSE(rotate_->completed) << "80 is outside 90 +- 5";

  // The new press starts where the finger was lifted, and pressing down turns nothing by itself.
  fingers.Press(0, OnCircle(120)).Step();
  Circle(fingers, 120, 140, 8);
  Circle(fingers, 140, 120, 1);  // clockwise: back one degree
  // Eight degrees forward and one back: 80 + 8 - 1 = 87, inside the window from 85 to 95.
  EXPECT_NEAR(Angle(), 87.0f, 1e-2f);
  fingers.Release(0).Step();
  EXPECT_TRUE(rotate_->completed);
  EXPECT_FALSE(Audio().stopped.empty());
  // 30 + 8 + 1 moving frames make 39. The turn back counts as well, while the ten held frames add
  // none.
  EXPECT_EQ(Vibration().weakPulses, 39) << "a weak pulse per turning update";
  // The run is not complete at the release; these frames give the ease time to finish.
  EngineTest::StepFrames(20);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NEAR(Angle(), 90.0f, 1e-2f) << "eased onto the win angle";
}

TEST_F(DragRotateTest, TurningAcrossBelowThePivotKeepsItsSenseAndTheWindowWrapsPastZero) {
  rotate_->startAngle = 350.0f;
  rotate_->winAngle = 5.0f;
  rotate_->delta = 10.0f;
  Engine::CancellationTokenSource source;
  auto run = rotate_->Execute(source.Token());

  FingerScript fingers;
  fingers.Press(0, OnCircle(170)).Step();
  // Straight below is where a signed angle from the top flips from 180 to -180. Taken as it is,
  // that jump would look like a large turn the other way and cost a degree.
  Circle(fingers, 170, 188, 18);  // counter-clockwise through straight below
  // Eighteen degrees from 350 is 368, which reads as 8. The window of 5 +- 10 runs from 355
  // through zero to 15, so a plain comparison of numbers would not be enough near its lower end.
  EXPECT_NEAR(Angle(), 8.0f, 1e-2f) << "every update turned the finger's way, the crossing one too";
  fingers.Release(0).Step();
  EXPECT_TRUE(rotate_->completed) << "8 lies within 5 +- 10 across zero";
  EngineTest::StepFrames(20);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NEAR(Angle(), 5.0f, 1e-2f);
}

}  // namespace
