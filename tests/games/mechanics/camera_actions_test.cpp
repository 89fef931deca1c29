/*
 * Checks that camera steps change the zoom or position of the main camera over frames and undo the
 * change when their level ends. The fixture provides one orthographic camera whose CameraFit holds
 * the zoom as UnitsSize, starting at 10. Steps are made by registered type name and added to a
 * level object, and that is when they take note of the camera's state. Execute then starts the
 * work, the frames carry it on, and switching off or destroying the level brings the noted state
 * back. The order matters: the camera must stand at its starting state before a step joins a
 * level.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/render/camera.hpp"
#include "games/camera/camera_fit.hpp"
#include "games/mechanics/camera_actions/camera_actions.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Vector3;
using Games::Camera::CameraFit;
using Games::Mechanics::MoveCameraByTween;
using Games::Mechanics::ZoomCamera;

class CameraActionsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    auto object = Engine::SceneObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->GetTransform().SetPosition({0, 0, -10});
    auto camera = object->AddComponent<Engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetAspect(0.5f);
    fit_ = object->AddComponent<CameraFit>();
    fit_->UnitsSize = 10.0f;
  }

  // The step as a level template makes it: created on its own level object, which the caller
  // ends to stand for the level's end.
  template <class T>
  Engine::Ref<T> OnLevel(const std::string& typeName, Engine::Ref<Engine::SceneObject>& level) {
    // An unregistered name or a type other than T gives null here, and the empty result lets the
    // caller's assertion stop the test. In that case level is left untouched.
    auto step = std::dynamic_pointer_cast<T>(Engine::TypeRegistry::Instance().Create(typeName));
    if (!step) return {};
    level = Engine::SceneObject::Create("Level");
    if (!level->AddComponent(step)) return {};
    return Engine::RefTo(step.get());
  }

  Engine::Ref<CameraFit> fit_;
};

// Runs a table of zoom cases, each on a fresh level. Size changes go by whole steps, so they may
// pass zoomValue: with 0.5 and steps of 0.2 the size goes 10.2, 10.4, 10.6, and completion comes a
// frame later with no further change.
TEST_F(CameraActionsTest, ZoomStepsOncePerFrameWithoutClampingAndCompletesTheFrameAfterPassing) {
  struct Case {
    float zoomValue;
    bool toDefault;
    // The loop takes one frame for each entry after the first and expects completion after the
    // last, so a row needs completesAfterFrames + 1 sizes.
    std::vector<float> sizes;  // inside OnEnter, then after each frame
    int completesAfterFrames;  // 0: inside OnEnter
  };
  // In the second row -0.3 is passed at -0.4, after two steps. The last row ends at once despite
  // its zoomValue of 3, because the camera already has its default size.
  const std::vector<Case> cases = {
      {0.5f, false, {10.2f, 10.4f, 10.6f, 10.6f}, 3},
      {-0.3f, false, {9.8f, 9.6f, 9.6f}, 2},  // a negative value zooms in
      {0.0f, false, {10.0f}, 0},
      {3.0f, true, {10.0f}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoomValue);
    // Each case starts from 10 again, and this comes before the step is created so that 10 is also
    // the size it restores.
    fit_->UnitsSize = 10.0f;
    auto step =
        std::dynamic_pointer_cast<ZoomCamera>(Engine::TypeRegistry::Instance().Create("Games.Mechanics.ZoomCamera"));
    step->zoomStep = 0.2f;
    step->zoomValue = c.zoomValue;
    step->toDefaultZoom = c.toDefault;
    auto level = Engine::SceneObject::Create("Level");
    ASSERT_TRUE(level->AddComponent(step));
    // The first zoom step happens inside this call, so the first size is checked before any frame
    // has passed.
    auto run = step->Execute({});
    EXPECT_NEAR(fit_->UnitsSize, c.sizes[0], 1e-4f);
    EXPECT_EQ(step->completed, c.completesAfterFrames == 0);
    for (size_t frame = 1; frame < c.sizes.size(); ++frame) {
      EXPECT_FALSE(step->completed);
      StepFrames(1);
      EXPECT_NEAR(fit_->UnitsSize, c.sizes[frame], 1e-4f) << frame;
    }
    EXPECT_TRUE(step->completed);
    // The completed flag is set first; the run handle is given one more frame to finish.
    StepFrames(1);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    level->SetActive(false);
    EXPECT_FLOAT_EQ(fit_->UnitsSize, 10.0f) << "restored in the same frame";
    Engine::Object::DestroyImmediate(level);
  }
}

TEST_F(CameraActionsTest, ALevelEndingMidMoveLeavesTheCameraWhereItStoodAtCreation) {
  auto mainCamera = Engine::Camera::Main();
  ASSERT_TRUE(mainCamera);
  auto& cameraTransform = mainCamera->GetTransform();
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "switched off");
    // The step notes its origin when it is created, so the camera has to be back at the start
    // before each pass builds a new one.
    cameraTransform.SetPosition({0, 0, -10});
    Engine::Ref<Engine::SceneObject> level;
    auto step = OnLevel<MoveCameraByTween>("Games.Mechanics.MoveCameraByTween", level);
    ASSERT_TRUE(step);
    auto point = Engine::SceneObject::Create("Point");
    point->GetTransform().SetPosition({4, 2, -10});
    step->targetCameraTransform = Engine::RefTo(&point->GetTransform());
    step->tweenDuration = 1.0f;
    auto run = step->Execute({});
    StepSeconds(0.5);
    // Halfway through a one second move to x = 4 the camera should be near 2. The wide bounds show
    // that it is moving without tying the test to an easing curve.
    EXPECT_GT(cameraTransform.Position().x, 1.0f) << "on the way";
    EXPECT_LT(cameraTransform.Position().x, 3.0f);
    EXPECT_FALSE(run.IsCompleted());

    if (destroy) {
      Engine::Object::Destroy(level);
      // Destroy takes effect with the frame, unlike switching off, whose restore is checked at
      // once.
      StepFrames(1);
    } else {
      level->SetActive(false);
    }
    EXPECT_EQ(cameraTransform.Position(), Vector3(0, 0, -10));
    // The move had 0.5 s left, so a tween that survived the level would have brought the camera to
    // (4, 2) by the end of this wait.
    StepSeconds(1.0);
    EXPECT_EQ(cameraTransform.Position(), Vector3(0, 0, -10)) << "the move does not carry on after the restore";
    // After the destroying pass the reference is already empty, so only the switched-off level is
    // removed here.
    if (level) Engine::Object::DestroyImmediate(level);
  }
}

TEST_F(CameraActionsTest, MoveCompletesOnItsTimerAndReturnGoesBackToThePositionAtCreation) {
  auto& cameraTransform = Engine::Camera::Main()->GetTransform();
  Engine::Ref<Engine::SceneObject> level;
  auto there = OnLevel<MoveCameraByTween>("Games.Mechanics.MoveCameraByTween", level);
  auto back = std::dynamic_pointer_cast<MoveCameraByTween>(
      Engine::TypeRegistry::Instance().Create("Games.Mechanics.MoveCameraByTween"));
  back->returnToOrigin = true;
  // The return step joins the level while the camera is still at its start. Added after the first
  // move, it would note (4, 2) as its origin and go nowhere.
  ASSERT_TRUE(level->AddComponent(back));
  auto point = Engine::SceneObject::Create("Point");
  point->GetTransform().SetPosition({4, 2, -10});
  there->targetCameraTransform = Engine::RefTo(&point->GetTransform());

  auto run = there->Execute({});
  // The duration is left at its default, which has to fit within these 0.6 s for the run to be
  // complete.
  StepSeconds(0.6);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(cameraTransform.Position(), Vector3(4, 2, -10));
  auto home = back->Execute({});
  StepSeconds(0.6);
  EXPECT_TRUE(home.IsCompletedSuccessfully());
  EXPECT_EQ(cameraTransform.Position(), Vector3(0, 0, -10));
}

}  // namespace
