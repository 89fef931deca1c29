/*
 * Runs the movement steps under a simulated clock and checks where objects end up, when each run
 * completes and which sounds or vibrations were asked for. Steps are created by type name through
 * the registry, attached to a scene object, given their fields and started with Execute, after
 * which StepFrames or StepSeconds moves time on. Completion and motion are checked apart, because
 * some runs complete while their tween is still to play. Positions and targets are bare transforms
 * made by Point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/render/renderer.hpp"
#include "games/mechanics/movement/tween_movement.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Vector3;
using Games::Mechanics::MoveFinishedObject;
using Games::Mechanics::MoveInPath;
using Games::Mechanics::MoveMultipleObjects;
using Games::Mechanics::RotateGameObjectByTween;

class TweenMovementTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
  }

  // Returns an empty reference when the name is not registered, makes another type or cannot be
  // attached, so callers assert on the result first. The component is attached before the caller
  // sets its fields. A test that needs them set earlier, like the path test, builds the step
  // itself.
  template <class T>
  Engine::Ref<T> FromTemplate(const std::string& typeName) {
    auto step = std::dynamic_pointer_cast<T>(Engine::TypeRegistry::Instance().Create(typeName));
    if (!step) return {};
    if (!Engine::SceneObject::Create("Level")->AddComponent(step)) return {};
    return Engine::RefTo(step.get());
  }

  // Hands out only the transform; the object behind it stays in the scene without the caller
  // holding it.
  static Engine::Ref<Engine::Transform> Point(const Vector3& at) {
    auto object = Engine::SceneObject::Create("Point");
    object->GetTransform().SetPosition(at);
    return Engine::RefTo(&object->GetTransform());
  }
};

TEST_F(TweenMovementTest, PathLegsStartOneLegApartWithTheSoundAtFourFifthsAndTheRunEndsAsTheLastStarts) {
  // Built as a template would hold it: the list is given before the first frame.
  auto step =
      std::dynamic_pointer_cast<MoveInPath>(Engine::TypeRegistry::Instance().Create("Games.Mechanics.MoveInPath"));
  ASSERT_TRUE(step);
  auto mover = Point({0, 0, 0});
  auto mask = Engine::SceneObject::Create("Mask");
  mask->SetActive(false);
  step->objectToMove = mover;
  step->startMovingMask = mask;
  step->soundFx = "whoosh";
  step->tweenDuration = 1.0f;
  step->destinations = {Point({1, 0, 0}), Point({1, 1, 0}), Point({0, 1, 0})};
  ASSERT_TRUE(Engine::SceneObject::Create("Level")->AddComponent(step));

  auto run = step->Execute({});
  constexpr float kDt = 0.05f;
  std::vector<int> legStarts;
  std::vector<int> sounds;
  int completedAt = -1;
  // The component takes a destination off the list as its leg starts, so a shrinking list marks a
  // leg start without looking inside the component.
  size_t left = step->destinations.size();
  // If the first leg starts at frame s, the last starts at s + 42, sounds at s + 57 and ends near
  // s + 62. Eighty frames leave room for the final position to settle.
  for (int frame = 0; frame < 80; ++frame) {
    StepFrames(1, kDt);
    if (step->destinations.size() != left) {
      left = step->destinations.size();
      legStarts.push_back(frame);
    }
    // Adds one entry per frame, which is enough because the sounds are a whole leg apart.
    if (Audio().played.size() != sounds.size()) sounds.push_back(frame);
    if (completedAt < 0 && run.IsCompleted()) completedAt = frame;
  }
  ASSERT_EQ(legStarts.size(), 3u);
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"whoosh", "whoosh", "whoosh"}));
  EXPECT_TRUE(mask->ActiveSelf()) << "the mask shows when a leg starts";
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The leg's one-second wait counts from the next frame (20 frames at 0.05 s), and the next
    // leg starts in the frame after the wait ends.
    if (i > 0) {
      EXPECT_EQ(legStarts[i] - legStarts[i - 1], 21);
    }
    // The sound's interval already runs in the leg's own frame: 16 deltas make 0.8 s.
    EXPECT_EQ(sounds[i] - legStarts[i], 15) << "0.8 of a one-second leg";
  }
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_GE(completedAt, legStarts[2]);
  EXPECT_LE(completedAt, legStarts[2] + 1) << "done as the last leg starts, not when it ends";
  // The last sound comes 15 frames into the last leg, so a run that waited for that leg to end
  // would complete after it and fail here.
  EXPECT_LT(completedAt, sounds[2]);
  EXPECT_NEAR(mover->Position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(mover->Position().y, 1.0f, 1e-5f);
}

TEST_F(TweenMovementTest, AnEmptyPathNeverCompletesAndANewPathStartsTheIdleComponentAgain) {
  auto step = FromTemplate<MoveInPath>("Games.Mechanics.MoveInPath");
  ASSERT_TRUE(step);
  step->tweenDuration = 0.5f;
  auto run = step->Execute({});
  // Two seconds are four times the leg duration, so the run is truly waiting and not just slow.
  StepSeconds(2.0);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_FALSE(step->moving);

  auto mover = Point({0, 0, 0});
  step->objectToMove = mover;
  // No second Execute follows: the run begun with the empty list is the one that completes once
  // this path has been started.
  step->SetPath({Point({2, 0, 0})});
  StepSeconds(1.0);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_NEAR(mover->Position().x, 2.0f, 1e-5f);
  EXPECT_EQ(Audio().played.size(), 1u) << "an empty sound name still asks the service once per leg";
}

TEST_F(TweenMovementTest, RotationTakesTheShortWayToTheTargetsEulerAnglesReadBackExactly) {
  // Angles are in degrees. `expected` is what the transform reads back, in the range from 0 up to
  // 360, so it can differ from the target that was set: -90 reads as 270.
  struct Case {
    Vector3 from;
    Vector3 target;
    Vector3 expected;
    float midZ;  // z half-way: shows which way it turned
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, -90}, {0, 0, 270}, 315.0f},  // a quarter turn backwards, not three forwards
      {{0, 0, 350}, {0, 0, 10}, {0, 0, 10}, 0.0f},    // across zero
      {{0, 0, 0}, {0, 0, 450}, {0, 0, 90}, 45.0f},    // more than a turn is brought into range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.z);
    auto step = FromTemplate<RotateGameObjectByTween>("Games.Mechanics.RotateGameObjectByTween");
    ASSERT_TRUE(step);
    auto object = Point({0, 0, 0});
    object->SetEulerAngles(c.from);
    auto target = Point({0, 0, 0});
    target->SetEulerAngles(c.target);
    step->moveObject = object;
    step->targetPos = target;
    step->duration = 1.0f;
    step->vibrateOnMove = true;
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully()) << "completes at once";
    // Ten frames of 0.05 s are half of the one-second turn. The second stretch brings the total to
    // 1.1 s, past its end.
    StepSeconds(0.5, 0.05f);
    const float midZ = object->EulerAngles().z;
    // Brings the difference into -180 to 180 so that angles on both sides of zero compare as
    // close. For 359.5 against 0: 359.5 + 540 = 899.5, the remainder by 360 is 179.5, and minus
    // 180 gives -0.5. A plain difference would be 359.5.
    EXPECT_NEAR(std::fmod(midZ - c.midZ + 540.0f, 360.0f) - 180.0f, 0.0f, 2.0f) << midZ;
    StepSeconds(0.6, 0.05f);
    const auto end = object->EulerAngles();
    EXPECT_NEAR(end.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(end.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(end.z, c.expected.z, 1e-3f);
  }
  // The count is not cleared between cases, so it stands for one pulse in each of the three.
  EXPECT_EQ(Vibration().defaultPulses, 3);
}

TEST_F(TweenMovementTest, MultipleObjectsAllGoToTheTargetAndAnEmptyListCompletesAtOnce) {
  auto step = FromTemplate<MoveMultipleObjects>("Games.Mechanics.MoveMultipleObjects");
  ASSERT_TRUE(step);
  step->target = Point({3, 4, 0});
  step->moveDuration = 0.5f;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  // A copy of the references is kept here so the same transforms can be checked after the step has
  // them.
  std::vector<Engine::Ref<Engine::Transform>> objects = {Point({0, 0, 0}), Point({-1, 2, 0})};
  step->moveObjects = objects;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully()) << "does not wait for the moves";
  // Read before any frame has run: Execute has completed, yet the object has not left its start.
  EXPECT_NEAR(objects[1]->Position().x, -1.0f, 1e-5f);
  StepSeconds(0.6);
  for (const auto& object : objects) {
    EXPECT_NEAR(object->Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(object->Position().y, 4.0f, 1e-5f);
  }
}

TEST_F(TweenMovementTest, AFinishedObjectGoesToThePoseOfTheAreaItLiesInAndTheVibrationGetsWholeSecondsInMs) {
  // `area` is the index of the area that holds `at`. The last case leaves the loop body before
  // `vibrationMs` is compared, so its -1 is never used.
  struct Case {
    float duration;
    Vector3 at;
    int area;  // -1: in none
    std::int64_t vibrationMs;
  };
  // The duration loses its fraction before it becomes milliseconds: 1.5 s gives 1 and then 1000,
  // not 1500, and 0.75 s gives 0.
  const std::vector<Case> cases = {
      {0.75f, {10, 0, 0}, 1, 0},    // the default: cut to 0 s
      {1.5f, {20, 0, 0}, 2, 1000},  // cut to 1 s
      {0.75f, {99, 0, 0}, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.x);
    // The recorder outlives a case, so old plays must go or the exact comparison below would see
    // them too.
    Vibration().plays.clear();
    auto step = FromTemplate<MoveFinishedObject>("Games.Mechanics.MoveFinishedObject");
    ASSERT_TRUE(step);
    std::vector<Engine::Ref<Engine::SceneObject>> areaObjects;
    std::vector<Engine::Ref<Engine::SceneObject>> holes;
    // Areas, poses and holes belong together by index. Areas stand at x = 0, 10 and 20, with each
    // pose 5 above its area, so an object at x = 10 matches index 1 and must end at y = 5.
    for (int i = 0; i < 3; ++i) {
      auto areaObject = Engine::SceneObject::Create("Area");
      areaObject->GetTransform().SetPosition({10.0f * static_cast<float>(i), 0, 0});
      step->areas.push_back(areaObject->AddComponent<Games::Mechanics::FindSortMatch::TargetArea>());
      areaObjects.push_back(areaObject);
      step->targetPoses.push_back(Point({10.0f * static_cast<float>(i), 5, 0}));
      holes.push_back(Engine::SceneObject::Create("Hole"));
    }
    step->holes = holes;
    auto object = Point(c.at);
    step->target = object;
    auto fade = Engine::SceneObject::Create("Fade")->AddComponent<Engine::SpriteRenderer>();
    fade->SetColor({1, 1, 1, 0});
    step->fadeSprite = fade;
    step->duration = c.duration;

    auto run = step->Execute({});
    // Stops 0.1 s short of the end, then passes it by 0.1 s, so completion is pinned to the
    // configured duration.
    StepSeconds(c.duration - 0.1f);
    EXPECT_FALSE(run.IsCompleted());
    StepSeconds(0.2);
    if (c.area < 0) {
      EXPECT_FALSE(run.IsCompleted()) << "in no area: waits until cancelled";
      EXPECT_TRUE(Vibration().plays.empty());
      continue;
    }
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(Vibration().plays, (std::vector<std::int64_t>{c.vibrationMs}));
    EXPECT_NEAR(object->Position().y, 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ(fade->GetColor().a, 1.0f);
    for (int i = 0; i < 3; ++i) {
      // The matched area and its hole are switched off; the other two pairs must stay on.
      EXPECT_EQ(areaObjects[static_cast<size_t>(i)]->ActiveSelf(), i != c.area) << i;
      EXPECT_EQ(holes[static_cast<size_t>(i)]->ActiveSelf(), i != c.area) << i;
    }
  }
}

TEST_F(TweenMovementTest, AFinishedObjectsAreaWithoutPoseOrHoleIsLoggedAndSkipped) {
  auto step = FromTemplate<MoveFinishedObject>("Games.Mechanics.MoveFinishedObject");
  auto areaObject = Engine::SceneObject::Create("Area");
  step->areas.push_back(areaObject->AddComponent<Games::Mechanics::FindSortMatch::TargetArea>());
  // The object lies in the one area at the origin, but the pose and hole lists are empty. The step
  // must not index into them, and since nothing matched, the run stays pending and the area stays
  // on.
  step->target = Point({0, 0, 0});
  auto run = step->Execute({});
  StepSeconds(1.0);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_TRUE(areaObject->ActiveSelf());
}

}  // namespace
