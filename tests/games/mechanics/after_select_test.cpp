/*
 * Covers two reactions to selection: a tool that tilts while it is held, and a step that puts an
 * object back at its start. The tilt test sets the selection by hand between queuing a press and
 * running its frames, because the tool reacts to a down only if the object ends up selected. The
 * return test calls its step directly and compares the final position.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/reactions/after_select.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

class AfterSelectTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
  }
};

// The tilt about z in degrees, read from the local rotation so that it compares directly with
// rotateAngle.
float TiltZ(const Engine::Transform& t) { return Engine::Quat::EulerAngles(t.LocalRotation()).z; }

TEST_F(AfterSelectTest, ToolTiltsOnlyWhenTheDownIsGrantedAndAnyReleaseStraightensIt) {
  auto object = Engine::SceneObject::Create("Tool");
  auto selectable = object->AddComponent<Engine::TouchSelectable>();
  auto tool = object->AddComponent<Games::Mechanics::RotateAfterSelectTool>();
  tool->selectable = selectable;
  tool->targetTransform = object->TransformRef();
  tool->rotateAngle = 30.0f;
  tool->duration = 0.1f;

  FingerScript fingers;
  // Twelve frames give the 0.1 s turn time to finish, so a tilt started by mistake would show in
  // full.
  fingers.Press(0, {100, 100}).Hold(12);
  EXPECT_NEAR(TiltZ(object->GetTransform()), 0.0f, 1e-3f) << "a down that selected nothing tilts nothing";
  fingers.Release(0).Step();

  // Selected by the time the frame ends, as the touch layer does during the down.
  fingers.Press(0, {100, 100});
  // Press has only queued the down; its frame runs in Hold. The selection is therefore in place
  // before the tool handles this press.
  selectable->SetSelected(true);
  fingers.Hold(12);
  EXPECT_NEAR(TiltZ(object->GetTransform()), 30.0f, 1e-2f);

  fingers.Release(0).Step();
  // A single frame after the release is enough: the tool snaps straight and does not turn back
  // over `duration`.
  EXPECT_NEAR(TiltZ(object->GetTransform()), 0.0f, 1e-3f);
}

TEST_F(AfterSelectTest, ReturnToStartPositionGoesBackAtDepthZero) {
  auto object = Engine::SceneObject::Create("Item");
  object->GetTransform().SetPosition({1, 2, 7});
  auto step = Engine::SceneObject::Create("Step")->AddComponent<Games::Mechanics::ReturnToStartPosition>();
  step->go = object->TransformRef();
  step->startPos = {1, 2};  // as creation with the template's reference would have taken it
  // The depths differ on purpose, 7 at the start and 3 now. startPos stores just x and y, so the
  // expected 0 is neither of them.
  object->GetTransform().SetPosition({4, 4, 3});
  Engine::CancellationTokenSource source;
  auto run = step->Execute(source.Token());
  EngineTest::StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(object->GetTransform().Position(), Engine::Vector3(1, 2, 0));
}

}  // namespace
