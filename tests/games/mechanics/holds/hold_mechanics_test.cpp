/*
 * Plays scripted finger frames against two hold steps and checks the time they gather, its visible
 * effects and the frame in which their runs end. A run is started with Execute before the finger
 * acts, and later lines build on the time that earlier frames left in the step. The rotate step
 * gathers time while its selectable is selected and keeps it between presses. The area step starts
 * its count again when the finger comes back into the area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/holds/hold_mechanics.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Games::Mechanics::HoldToGivenTimeInterval;
using Games::Mechanics::HoldToRotate;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

constexpr float kDt = 0.0625f;  // exact in binary, so the hold time adds up exactly

class HoldMechanicsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
  }

  // The recorded lists keep repeats, so a sound played in three frames counts as 3, and a name
  // that was not played gives 0.
  long Count(const std::vector<std::string>& sounds, const std::string& name) {
    return std::count(sounds.begin(), sounds.end(), name);
  }
};

// The tests turn the object by 95 degrees at most, so the angle read back needs no unwrapping at
// 360.
float Z(const Engine::Transform& t) { return Engine::Quat::EulerAngles(t.Rotation()).z; }

TEST_F(HoldMechanicsTest, HoldToRotateSpinsAt190DegreesASecondAndKeepsItsTimeAcrossPresses) {
  auto object = Engine::SceneObject::Create("Top");
  auto selectable = object->AddComponent<Engine::TouchSelectable>();
  auto step = Engine::SceneObject::Create("Hold")->AddComponent<HoldToRotate>();
  step->selectable = selectable;
  step->rotateObject = object->TransformRef();
  step->rotateTimeInterval = 0.5f;  // eight frames
  step->maxOffsetScale = 1.0f;
  step->rotateSFX = "hum";
  step->completeSFX = "done";
  // The default token is not cancelled by the test, so this run can end through the hold itself.
  auto run = step->Execute({});

  // A finger while the object is not selected does nothing, and its release stops no sound.
  FingerScript fingers;
  fingers.Press(0, {100, 100}).Hold(3, kDt).Release(0).Step(kDt);
  EXPECT_EQ(step->currentRotateTime, 0.0f);
  EXPECT_TRUE(Audio().played.empty());
  EXPECT_TRUE(Audio().stopped.empty());

  // Three frames of hold: 3 x 0.0625 s x 190 degrees; the scale lags one frame behind the time.
  selectable->SetSelected(true);
  fingers.Press(0, {100, 100}).Hold(3, kDt);
  EXPECT_FLOAT_EQ(step->currentRotateTime, 3 * kDt);
  EXPECT_NEAR(Z(object->GetTransform()), 3 * kDt * 190.0f, 1e-3f);
  // After three frames the time is 0.1875 s but the scale was set from 0.125 s: 1 + 0.125 / 0.5 =
  // 1.25.
  EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 1.0f + 2 * kDt / 0.5f);
  EXPECT_EQ(Count(Audio().played, "hum"), 3);
  EXPECT_EQ(Vibration().defaultPulses, 3);

  fingers.Release(0).Step(kDt);
  EXPECT_FALSE(selectable->IsSelected()) << "the release deselects";
  EXPECT_EQ(Count(Audio().stopped, "hum"), 1);
  fingers.Press(0, {100, 100}).Hold(2, kDt);
  EXPECT_FLOAT_EQ(step->currentRotateTime, 3 * kDt) << "not selected again: no time added";

  // Holding again continues from the kept time and angle.
  fingers.Release(0).Step(kDt);
  selectable->SetSelected(true);
  fingers.Press(0, {100, 100}).Hold(5, kDt);
  // Three kept frames and five new ones make 8 x 0.0625 = 0.5 s, the full interval, yet the run is
  // still open at this point.
  EXPECT_FLOAT_EQ(step->currentRotateTime, 0.5f);
  EXPECT_NEAR(Z(object->GetTransform()), 0.5f * 190.0f, 1e-3f);
  EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 1.0f + 7 * kDt / 0.5f) << "just below 1 + max";
  EXPECT_FALSE(run.IsCompleted());
  fingers.Step(kDt).Step(kDt);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Count(Audio().played, "done"), 1);
  EXPECT_EQ(Count(Audio().played, "hum"), 8) << "the completing update plays no hum";
  EXPECT_NEAR(Z(object->GetTransform()), 95.0f, 1e-3f);
  fingers.Release(0).Step(kDt);

  // The time is never reset: a second run completes at its first selected update.
  auto again = step->Execute({});
  // The release above took the selection away, and the step ignores a finger while its object is
  // not selected.
  selectable->SetSelected(true);
  fingers.Press(0, {100, 100}).Step(kDt).Step(kDt);
  EXPECT_TRUE(again.IsCompletedSuccessfully());
}

TEST_F(HoldMechanicsTest, HoldToGivenTimeIntervalCountsFromEachEntryIntoTheArea) {
  auto area = Engine::SceneObject::Create("Area")->AddComponent<VisualFlow::Areas::BoxArea>();
  area->size = {2.0f, 2.0f};
  auto stepObject = Engine::SceneObject::Create("Hold");
  // The object stays inactive until the area and the interval are set, so the step is not switched
  // on half configured.
  stepObject->SetActive(false);
  auto step = stepObject->AddComponent<HoldToGivenTimeInterval>();
  step->targetArea = area;
  // Four frames of 0.0625 s fill this interval.
  step->timeInterval = 0.25f;
  stepObject->SetActive(true);
  auto run = step->Execute({});

  FingerScript fingers;
  fingers.Press(0, {540, 960}).Hold(3, kDt);
  EXPECT_FLOAT_EQ(step->currentTime, 3 * kDt);
  // If the count went on after the way out, six frames inside would give 0.375 s and the run would
  // be over. The restart leaves 0.1875 s.
  fingers.Move(0, {100, 100}).Step(kDt).Move(0, {540, 960}).Hold(3, kDt);
  EXPECT_FLOAT_EQ(step->currentTime, 3 * kDt) << "out and back in restarts the count";
  EXPECT_FALSE(run.IsCompleted());
  fingers.Step(kDt).Step(kDt);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

}  // namespace
