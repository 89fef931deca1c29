/*
 * Tests skeleton mechanics against one hero skeleton: scrubbing an animation with a finger,
 * pinning a bone to a target, and resuming a stopped animation state. SetUp writes the skeleton
 * file to a temporary content root and loads it, and the tests then read the arm bone's local
 * position to see which source last placed it. Finger positions are given in world units and
 * converted to pixels by Screen. Frame steps matter throughout, since a pose changes when the
 * skeleton updates and not when a field is set.
 */
#include <gtest/gtest.h>

#include "engine/animation/skeleton.hpp"
#include "engine/animation/skeleton_animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "games/mechanics/skeletal/skeleton_drag.hpp"
#include "tests/engine/animation/skeleton_fixture.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Games::Mechanics::CheckTimeAnim;
using Games::Mechanics::DragSkeletonAnim;
using Games::Mechanics::IKSkeleton;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

// One sixteenth of a second is exact in binary floating point, so summed frame times add no
// rounding error to the poses compared below.
constexpr float kDt = 0.0625f;

// World y to screen y through the default camera (192 pixels a unit, origin at 960).
Vector2 Screen(float x, float y) { return {540.0f + 192.0f * x, 960.0f + 192.0f * y}; }

class SkeletalMechanicsTest : public TestSupport::VisualFlowTest {
 protected:
  // The temporary root has to be set before the file is written, and the file written before the
  // load. A failed assertion here keeps the test body from running on an invalid skeleton.
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    UseTempContentRoot();
    WriteContent("chars/hero.json", AnimationTests::kHero);
    auto object = Engine::SceneObject::Create("Hero");
    skeleton_ = object->AddComponent<Engine::SkeletonAnimation>();
    skeleton_->SetSkeletonDataAsset(Engine::Assets::Load<Engine::SkeletonDataAsset>("chars/hero"));
    ASSERT_TRUE(skeleton_->IsValid());
  }

  // The area is one unit wide and high around its centre, so one placed at y 2 covers y 1.5 to
  // 2.5.
  Ref<VisualFlow::Areas::BoxArea> Area(const char* name, float x, float y) {
    auto area = Engine::SceneObject::Create(name)->AddComponent<VisualFlow::Areas::BoxArea>();
    area->GetTransform().SetPosition({x, y, 0});
    area->size = {1.0f, 1.0f};
    return area;
  }

  float ArmX() const { return skeleton_->GetSkeleton()->FindBone("arm")->LocalPosition().x; }

  Ref<Engine::SkeletonAnimation> skeleton_;
};

// "walk" moves the arm from x 1 to x 3 over its one second, so the arm's x shows the frame shown.
TEST_F(SkeletalMechanicsTest, DraggingFromTheStartAreaScrubsTheAnimationBothWaysUntilTheEndArea) {
  auto step = Engine::SceneObject::Create("Scrub")->AddComponent<DragSkeletonAnim>();
  step->startArea = Area("Start", 0, -2);
  step->endArea = Area("End", 0, 2);
  step->orientation = VisualFlow::Orientation::Vertical;
  step->skeletonAnimation = skeleton_;
  step->animation = "walk";
  step->track = 0;
  auto run = step->Execute({});

  FingerScript fingers;
  fingers.Press(0, Screen(0, 0)).Hold(2, kDt).Release(0).Step(kDt);
  EXPECT_FALSE(step->startDrag) << "a press outside the start area does not arm the scrub";
  // Track 0 is still empty: the step puts its animation there once armed, not when it starts to
  // run.
  EXPECT_FALSE(skeleton_->GetAnimationState()->GetCurrent(0));

  fingers.Press(0, Screen(0, -2)).Step(kDt);
  EXPECT_TRUE(step->startDrag);
  EXPECT_FLOAT_EQ(ArmX(), 1.0f);
  // The line runs from y -2 to y 2, so y 0 is (0 + 2) / 4 = 0.5 of the way and the arm stands at 1
  // + 2 * 0.5 = 2.
  fingers.Move(0, Screen(0, 0)).Hold(3, kDt);
  EXPECT_FLOAT_EQ(ArmX(), 2.0f) << "half way along the line: the middle frame, held there";
  const auto entry = skeleton_->GetAnimationState()->GetCurrent(0);
  // A time scale of 0 keeps the animation from advancing by itself while the finger rests, and a
  // mix duration of 0 keeps blending out of the pose.
  EXPECT_EQ(entry->TimeScale(), 0.0f);
  EXPECT_EQ(entry->MixDuration(), 0.0f);

  // The raw progress is (-3 + 2) / 4 = -0.25, clamped to 0. The next move gives (3 + 2) / 4 =
  // 1.25, clamped to 1.
  fingers.Move(0, Screen(0, -3)).Step(kDt);
  EXPECT_FLOAT_EQ(ArmX(), 1.0f) << "behind the start area: progress 0";
  fingers.Move(0, Screen(0.2f, 3)).Step(kDt);
  EXPECT_FLOAT_EQ(ArmX(), 3.0f) << "beyond the end: the last frame";
  EXPECT_FALSE(run.IsCompleted()) << "but outside the end area";

  // Another finger scrubs too once armed; inside the end area ends the step.
  fingers.Release(0).Step(kDt).Press(1, Screen(0.3f, 1.6f)).Step(kDt).Step(kDt);
  // Finger 1 goes down outside the start area, yet the step stays armed from finger 0. Progress is
  // (1.6 + 2) / 4 = 0.9, and y 1.6 is already inside the end area, which begins at 1.5.
  EXPECT_NEAR(ArmX(), 1.0f + 2.0f * 0.9f, 1e-4f);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "the end area contains the point, progress below 1";
}

TEST_F(SkeletalMechanicsTest, ThePercentagesRunFromStartToEndEitherWay) {
  struct Case {
    float a, b, v, expected;
  };
  // A reversed line works by the signs cancelling: from 4 to 0 at 1 is (1 - 4) / (0 - 4) = 0.75.
  // When start and end coincide there is no length to divide by, and the result is 1.
  for (const Case& c : {Case{0, 4, 1, 0.25f}, Case{0, 4, -1, 0}, Case{0, 4, 5, 1}, Case{4, 0, 1, 0.75f},
                        Case{4, 0, 5, 0}, Case{4, 0, -1, 1}, Case{2, 2, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.v);
    // The other axis gets 9, -9 and 7, so reading the wrong coordinate would give 2 / 18, about
    // 0.11, which no case expects.
    EXPECT_FLOAT_EQ(DragSkeletonAnim::CalculateVerticalPercentage({9, c.a}, {-9, c.b}, {7, c.v}), c.expected);
    EXPECT_FLOAT_EQ(DragSkeletonAnim::CalculateHorizontalPercentage({c.a, 9}, {c.b, -9}, {c.v, 7}), c.expected);
  }
}

TEST_F(SkeletalMechanicsTest, TheIkBoneFollowsItsTargetAfterEveryAnimationUpdateWhileActive) {
  skeleton_->GetTransform().SetPosition({1, 0, 0});
  skeleton_->GetAnimationState()->SetAnimation(0, "walk", true);
  auto target = Engine::SceneObject::Create("Target")->TransformRef();
  target->SetPosition({3, 2, 0});
  auto ikObject = Engine::SceneObject::Create("Ik");
  // The object stays inactive until its fields are set, so the component first becomes active with
  // its skeleton, bone name and target in place.
  ikObject->SetActive(false);
  auto ik = ikObject->AddComponent<IKSkeleton>();
  ik->skeletonAnimation = skeleton_;
  ik->ikBoneName = "arm";
  ik->target = target;
  ikObject->SetActive(true);

  EngineTest::StepFrames(2, kDt);
  EXPECT_NE(ArmX(), 2.0f) << "not active yet: the animation places the arm";
  ik->SetIKActive(true);
  EngineTest::StepFrames(1, kDt);
  const auto arm = skeleton_->GetSkeleton()->FindBone("arm");
  // The skeleton stands at x 1, so the world target (3, 2) becomes (2, 2) locally, and (0, -1)
  // becomes (-1, -1) after the target moves.
  EXPECT_EQ(arm->LocalPosition(), Vector2(2, 2)) << "the target in the skeleton's local space";
  target->SetPosition({0, -1, 0});
  EngineTest::StepFrames(1, kDt);
  EXPECT_EQ(arm->LocalPosition(), Vector2(-1, -1));

  // SetIKActive is still on here. Disabling the component is enough to end the override, and the
  // next animation update then places the arm.
  ik->SetEnabled(false);
  EngineTest::StepFrames(1, kDt);
  EXPECT_NE(arm->LocalPosition(), Vector2(-1, -1)) << "disabled: the animation has the arm again";
}

TEST_F(SkeletalMechanicsTest, CheckTimeAnimResumesTheNextSkeletonInTheFrameItStarts) {
  skeleton_->GetAnimationState()->SetTimeScale(0.0f);
  auto step = Engine::SceneObject::Create("Resume")->AddComponent<CheckTimeAnim>();
  step->skeletonAnimationNextStep = skeleton_;
  auto run = step->Execute({});
  // No frame has been stepped since Execute, so the step must finish inside that call.
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(skeleton_->GetAnimationState()->TimeScale(), 1.0f);
}

}  // namespace
