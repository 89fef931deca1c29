/*
 * Checks a counter that adds up time while a finger is down and an object is inside an area, and
 * the steps that turn this time into a colour or a scale. The early tests move the object or the
 * finger and read insideTime. The last test writes insideTime directly and reads what the steps
 * make of it, so it needs no finger. The blends follow the counter even before Execute is called;
 * running a step only adds the rule for when it completes.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "games/mechanics/area_progress/time_inside_area.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Games::Mechanics::GetTimeInsideArea;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

// Used for the expected times, not passed to the frame calls below, so it has to match the frame
// length they use by default.
constexpr float kDt = 1.0f / 60.0f;

class TimeInsideAreaTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    auto area = Engine::SceneObject::Create("Area")->AddComponent<VisualFlow::Areas::BoxArea>();
    area->size = {2.0f, 2.0f};
    object_ = Engine::SceneObject::Create("Object");
    counter_ = Engine::SceneObject::Create("Counter")->AddComponent<GetTimeInsideArea>();
    counter_->targetArea = area;
    counter_->insideObject = object_;
  }

  Ref<Engine::SceneObject> object_;
  Ref<GetTimeInsideArea> counter_;
};

TEST_F(TimeInsideAreaTest, CountsOnlyWhileAFingerIsDownAndTheObjectIsInside) {
  EngineTest::StepFrames(10);
  EXPECT_EQ(counter_->insideTime, 0.0f) << "no finger, no time";

  FingerScript fingers;
  // The finger is far from the area on purpose, since the position of the object is what counts.
  // Two frames of tolerance allow for the press taking effect early or late.
  fingers.Press(0, {100, 100}).Hold(30);
  const float afterInside = counter_->insideTime;
  EXPECT_NEAR(afterInside, 30 * kDt, 2 * kDt) << "the finger's own position does not matter";

  // The area is 2 units wide around the origin and so reaches to 1; x = 5 is well outside, and 0.5
  // further down is inside again.
  object_->GetTransform().SetPosition({5, 0, 0});
  fingers.Hold(20);
  EXPECT_EQ(counter_->insideTime, afterInside) << "leaving the area stops the count, keeps the time";

  object_->GetTransform().SetPosition({0.5f, 0.5f, 0});
  fingers.Hold(30);
  EXPECT_NEAR(counter_->insideTime, afterInside + 30 * kDt, 2 * kDt) << "re-entering adds on";

  fingers.Release(0).Step();
  // Read after one more frame, because the frame of the release may still add time. From then on
  // the value must stay exactly the same.
  const float released = counter_->insideTime;
  EngineTest::StepFrames(10);
  EXPECT_EQ(counter_->insideTime, released) << "lifting the finger keeps the time";
}

TEST_F(TimeInsideAreaTest, MoveInsideAreaCountsOnlyMovingUpdates) {
  counter_->moveInsideArea = true;
  FingerScript fingers;
  fingers.Press(0, {540, 960}).Hold(20);
  EXPECT_EQ(counter_->insideTime, 0.0f) << "a still finger adds nothing";
  // The same finger now moves 200 pixels in 20 frames. The held frames before added nothing, so
  // the total is about 20 frames of time.
  fingers.Drag(0, {740, 960}, 20);
  EXPECT_NEAR(counter_->insideTime, 20 * kDt, 2 * kDt);
  fingers.Release(0).Step();
}

TEST_F(TimeInsideAreaTest, ProgressStepsBlendByTheTimeAndCompleteByTheirRule) {
  auto sprite = Engine::SceneObject::Create("Sprite")->AddComponent<Engine::SpriteRenderer>();
  // Starts fully transparent so that alpha equals the share of limitTime passed: 0.5 of 1 second
  // gives 0.5.
  sprite->SetColor(Engine::Color(0, 0, 0, 0));
  auto fade = Engine::SceneObject::Create("Fade")->AddComponent<Games::Mechanics::ChangeColorByTimeProgress>();
  fade->fadeSprite = sprite;
  fade->getTimeInsideArea = counter_;
  fade->limitTime = 1.0f;

  auto scaled = Engine::SceneObject::Create("Scaled");
  auto goal = Engine::SceneObject::Create("Goal");
  goal->GetTransform().SetLocalScale({3, 3, 3});
  auto grow = Engine::SceneObject::Create("Grow")->AddComponent<Games::Mechanics::ScaleByTimeProgress>();
  grow->scaleObject = scaled;
  grow->targetTransform = goal->TransformRef();
  grow->getTimeInsideArea = counter_;
  grow->limitTime = 1.0f;
  // Creation took the start values before any blend ran.
  fade->startColor = Engine::Color(0, 0, 0, 0);
  // With a start of 1 and a goal of 3, half the time gives 1 + 0.5 * (3 - 1) = 2, the scale
  // checked below.
  grow->startScale = {1, 1, 1};

  // Time counted before the steps run already shows.
  counter_->insideTime = 0.5f;
  EngineTest::StepFrames(1);
  EXPECT_NEAR(sprite->GetColor().a, 0.5f, 1e-5f);
  EXPECT_NEAR(scaled->GetTransform().LocalScale().x, 2.0f, 1e-5f);

  Engine::CancellationTokenSource source;
  auto fadeRun = fade->Execute(source.Token());
  auto growRun = grow->Execute(source.Token());
  // Exactly the limit, to separate the two rules: the colour step completes at 1, while the scale
  // step is at full size but still waits.
  counter_->insideTime = 1.0f;
  EngineTest::StepFrames(2);
  EXPECT_TRUE(fadeRun.IsCompletedSuccessfully()) << "the colour step completes at the limit";
  EXPECT_FALSE(growRun.IsCompleted()) << "the scale step needs strictly more than the limit";
  EXPECT_NEAR(scaled->GetTransform().LocalScale().x, 3.0f, 1e-5f) << "full scale already";

  // Twice the limit satisfies the stricter rule too. An unlimited blend would overshoot here, so
  // the colour must still be exactly white and opaque.
  counter_->insideTime = 2.0f;
  EngineTest::StepFrames(2);
  EXPECT_TRUE(growRun.IsCompletedSuccessfully());
  EXPECT_EQ(sprite->GetColor(), Engine::Color(1, 1, 1, 1)) << "past the limit the blend stays at its end";
}

}  // namespace
