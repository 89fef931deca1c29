/*
 * Checks a dial that turns a quarter on each tap until it stands at a winning angle, and an object
 * that shrinks on a tap. The fixture owns the area, the dial and the snap point, while each test
 * makes its own step. Durations are given as multiples of the frame length, so a test can say in
 * whole frames when a turn, slide or shrink is over. The dial has to be set to its starting angle
 * before the step runs, because the step checks the angle on entering as well as after a turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector_util.hpp"
#include "engine/touch/touch.hpp"
#include "games/mechanics/taps/tap_transform.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Games::Mechanics::TapToRotateWithSnap;
using Games::Mechanics::TapToScale;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

// A power of two is exact in binary, so sums of frame times meet the durations below without
// rounding.
constexpr float kDt = 1.0f / 64.0f;
const Vector2 kInside{540, 960};    // the area at the world origin, 2 x 2 units
const Vector2 kOutside{100, 1800};  // far from it

void Tap(const Vector2& at = kInside) { FingerScript().Press(0, at).Step(kDt).Release(0).Step(kDt); }

class TapTransformTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    area_ = Engine::SceneObject::Create("Area")->AddComponent<VisualFlow::Areas::BoxArea>();
    area_->size = {2.0f, 2.0f};
    object_ = Engine::SceneObject::Create("Dial")->TransformRef();
    snap_ = Engine::SceneObject::Create("Snap")->TransformRef();
    snap_->SetPosition({2, 3, 0});
  }

  Ref<TapToRotateWithSnap> MakeRotate(float start, float win) {
    // The angle is set on the shared dial, so each call also undoes the rotation left by an
    // earlier case.
    object_->SetEulerAngles({0, 0, start});
    auto step = Engine::SceneObject::Create("Rotate")->AddComponent<TapToRotateWithSnap>();
    step->tapArea = area_;
    step->rotateObject = object_;
    step->rotateDuration = 2 * kDt;
    step->winAngle = win;
    step->snapPosition = snap_;
    step->snapDuration = 4 * kDt;
    step->rotateSound = "turn";
    step->snapSound = "snap";
    return step;
  }

  // Taps until the step completes or `limit` taps have been given; the taps it took.
  static int TapUntilDone(const Engine::Task<>& run, int limit) {
    int taps = 0;
    // The first frame lets a step that is already solved finish with no tap counted. The limit
    // ends the loop for angles that are never reached.
    for (EngineTest::StepFrames(1, kDt); !run.IsCompleted() && taps < limit; ++taps) {
      Tap();
      // A tap takes two frames and a turn two more, so three frames here let the turn end and the
      // check run before the next tap.
      EngineTest::StepFrames(3, kDt);
    }
    return taps;
  }

  long Played(const std::string& name) { return std::count(Audio().played.begin(), Audio().played.end(), name); }

  float Z() const { return Engine::Quat::EulerAngles(object_->Rotation()).z; }

  Ref<VisualFlow::Areas::BoxArea> area_;
  Ref<Engine::Transform> object_;
  Ref<Engine::Transform> snap_;
};

TEST_F(TapTransformTest, QuarterTurnsReachTheWinningAngleAfterTheirCount) {
  struct Case {
    const char* name;
    float start, win;
    int taps;
  };
  // A tap takes 90 degrees off and the angle wraps at 360. So 0 reaches 270 in one turn but needs
  // three for 90 (270, 180, 90), and -45 goes to -135, which is 225.
  const std::vector<Case> cases = {
      {"already there: solved at entering", 90, 90, 0},
      {"one turn down", 0, 270, 1},
      {"three turns", 0, 90, 3},
      {"off the grid, one turn", 30, 300, 1},
      {"off the grid, three turns", 30, 120, 3},
      {"no float value: three turns", 17.3f, 107.3f, 3},
      {"no float value: one turn", 33.7f, 303.7f, 1},
      {"negative start", -45, 225, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto step = MakeRotate(c.start, c.win);
    auto run = step->Execute({});
    EXPECT_EQ(TapUntilDone(run, 8), c.taps);
    ASSERT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(Played("turn"), c.taps);
    // The turn is about z alone, so no tilt about x may creep in through the conversion from the
    // quaternion.
    EXPECT_EQ(Engine::Quat::EulerAngles(object_->Rotation()).x, 0.0f);
    // The task completes before the slide onto the snap point is over. The slide lasts four
    // frames, and six leave some room.
    EngineTest::StepFrames(6, kDt);
    EXPECT_LT(Engine::Vec::Distance(object_->Position(), snap_->Position()), 1e-4f) << "slid onto the snap point";
    EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 0u) << "a well-formed turn logs no error";
    // The dial now stands on the snap point. It must go back to the origin, or the next case would
    // pass its distance check without sliding.
    object_->SetPosition({0, 0, 0});
    Audio().played.clear();
  }
}

TEST_F(TapTransformTest, ANearMissNeverSolvesAndTapsOutsideOrMidTurnDoNothing) {
  // Eight taps are two full circles, so the dial stands at 270 twice, each time 0.01 short of the
  // winning angle.
  auto step = MakeRotate(0, 270.01f);
  auto run = step->Execute({});
  EXPECT_EQ(TapUntilDone(run, 8), 8);
  EXPECT_FALSE(run.IsCompleted()) << "0.01 degrees off is not the winning angle";
  EXPECT_EQ(Z(), 0.0f) << "four taps bring it back";

  Tap(kOutside);
  Engine::Touch::SetOverGuiTest([](const Vector2&) { return true; });
  Tap();
  Engine::Touch::SetOverGuiTest(nullptr);
  EngineTest::StepFrames(4, kDt);
  EXPECT_EQ(Played("turn"), 8) << "outside the area or over the UI: no turn";

  // Two taps in one turn give one turn.
  FingerScript fingers;
  // The second tap ends two frames after the first, within the two-frame turn. One more sound and
  // a dial at 270, not 180, show that it was dropped.
  fingers.Press(0, kInside).Step(kDt).Release(0).Step(kDt).Press(0, kInside).Step(kDt).Release(0).Step(kDt);
  EngineTest::StepFrames(4, kDt);
  EXPECT_EQ(Played("turn"), 9);
  EXPECT_EQ(Z(), 270.0f);
}

// Off the quarter-turn grid every turn goes through a float quaternion; without snapping, the
// rounding of hundreds of turns drifts the angle off the value the check looks for.
TEST_F(TapTransformTest, HundredsOfTurnsOffTheGridStillLandOnTheWinningAngle) {
  // The angles reached from 17.3 are 287.3, 197.3, 107.3 and 17.3 again, so 31 is never met and
  // all 400 taps turn the dial.
  auto step = MakeRotate(17.3f, 31.0f);  // 31 is unreachable: the step keeps turning
  Engine::CancellationTokenSource source;
  auto run = step->Execute(source.Token());
  EXPECT_EQ(TapUntilDone(run, 400), 400);
  source.Cancel();
  EngineTest::StepFrames(1, kDt);
  // Changed after the cancelled run has had a frame to end. The new run gets no tap, so it can
  // complete only if the check on entering accepts the angle the dial has drifted to.
  step->winAngle = 17.3f;
  auto again = step->Execute({});
  EngineTest::StepFrames(1, kDt);
  EXPECT_TRUE(again.IsCompletedSuccessfully()) << "after 100 full cycles the dial stands at 17.3 again, z=" << Z();
}

TEST_F(TapTransformTest, TapToScaleShrinksOnceAndCompletesWhenTheFirstEffectEnds) {
  auto object = Engine::SceneObject::Create("Balloon")->TransformRef();
  auto step = Engine::SceneObject::Create("Scale")->AddComponent<TapToScale>();
  step->tapArea = area_;
  step->scaleObject = object;
  // Eight frames long, so the second tap, which takes two frames, falls well inside the first
  // effect.
  step->tweenDuration = 8 * kDt;
  step->scaleSound = "pop";
  auto run = step->Execute({});
  Tap(kOutside);
  EXPECT_EQ(Played("pop"), 0);
  Tap();
  Tap();  // a second tap before the first effect ends starts another
  EXPECT_EQ(Played("pop"), 2);
  EXPECT_EQ(Vibration().weakPulses, 2);
  // Ten frames have passed since the first tap, counting the two of the second, so the first
  // effect is over and the task is done.
  EngineTest::StepFrames(8, kDt);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // The shrink goes to zero in x and y and leaves z at 1.
  EXPECT_EQ(object->LocalScale(), Engine::Vector3(0, 0, 1));
  auto again = step->Execute({});
  EngineTest::StepFrames(1, kDt);
  EXPECT_TRUE(again.IsCompletedSuccessfully()) << "never reset: a second run completes at once";
}

}  // namespace
