/*
 * Checks the hints that lead a hand along waypoints and the one that moves an object between two
 * ends. Execute places the hand and starts a routine that launches one move after another, while
 * the run itself waits for the hinted step or a cancellation and then stops the routine and hides
 * the hand. A move already launched may still glide to its end, so several tests step further to
 * prove that nothing follows it. One hand can be claimed by successive runs of the same hint, and
 * the latest owns it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tween/tween.hpp"
#include "games/hint/hint_player.hpp"
#include "games/mechanics/hints/waypoint_hints.hpp"
#include "tests/games/level_flow/level_flow_fixture.hpp"

namespace {

using namespace GamesTests;
using Engine::Ref;
using Engine::Vector3;
using Games::Mechanics::Hints::DeleteHintEffect;
using Games::Mechanics::Hints::MoveObjectHint;
using Games::Mechanics::Hints::ShowDragHint;
using Games::Mechanics::Hints::WaypointHint;

constexpr float kDt = 0.05f;

class WaypointHintTest : public LevelFlowTest {
 protected:
  // A hand hint over a hand step, set up as a template would be: fields first, then creation.
  template <class Hint>
  Ref<Hint> HintOver(const std::vector<Vector3>& points, bool withParent = true) {
    // The children of this object, in creation order, become the waypoints.
    auto parent = Engine::SceneObject::Create("Path");
    for (const auto& p : points)
      Engine::SceneObject::Create("Point", &parent->GetTransform())->GetTransform().SetPosition(p);
    hand = Engine::SceneObject::Create("Hand");
    step = Engine::SceneObject::Create("Step")->AddComponent<HandStep>();
    auto object = Engine::SceneObject::Create("Hint", nullptr, false);
    auto hint = object->AddComponent<Hint>();
    hint->hintedAction = step;
    hint->hand = Engine::RefTo(&hand->GetTransform());
    // Leaving the parent unset gives the hint no waypoints at all, even though the point objects
    // exist.
    if (withParent) hint->pathParent = Engine::RefTo(&parent->GetTransform());
    hint->duration = 1.0f;
    object->SetActive(true);
    return hint;
  }
  Vector3 HandAt() const { return hand->GetTransform().Position(); }
  void DoStep() { ASSERT_TRUE(step->Execute({}).IsCompletedSuccessfully()); }

  Ref<Engine::SceneObject> hand;
  Ref<HandStep> step;
  Engine::CancellationTokenSource source;
};

TEST_F(WaypointHintTest, DragHintSlidesBetweenTheFirstTwoPointsHidingOnArrivalUntilTheStepIsDone) {
  auto hint = HintOver<ShowDragHint>({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  ASSERT_EQ(hint->waypoints.size(), 3u);
  hand->SetActive(false);  // a hand hidden in the template stays hidden on the first pass
  auto run = hint->Execute(source.Token());
  EXPECT_EQ(HandAt(), Vector3(0, 0, 0));
  StepSeconds(0.5, kDt);
  EXPECT_FALSE(hand->ActiveSelf());
  EXPECT_GT(HandAt().x, 1.0f);

  // From the second pass on: shown at the first point, hidden as it reaches the second.
  float maxX = 0.0f;
  float maxY = 0.0f;
  int shownFrames = 0;
  // Sixty frames are three seconds, enough for several passes. About ten of them finish the hidden
  // first pass, which leaves some fifty, so asking for more than 40 shown frames allows for the
  // short hidden spells on arrival.
  for (int frame = 0; frame < 60; ++frame) {
    StepFrames(1, kDt);
    maxX = std::max(maxX, HandAt().x);
    maxY = std::max(maxY, HandAt().y);
    if (hand->ActiveSelf()) {
      ++shownFrames;
      EXPECT_LT(HandAt().x, 10.0f) << "shown only on the way, hidden on arrival";
    }
  }
  EXPECT_GT(shownFrames, 40);
  EXPECT_FLOAT_EQ(maxX, 10.0f);
  EXPECT_EQ(maxY, 0.0f) << "the third point is never used";
  EXPECT_FALSE(run.IsCompleted());

  StepSeconds(0.3, kDt);  // in the middle of a move
  DoStep();
  // The run needs this frame to see that the step is done; clean-up happens then, not inside
  // DoStep.
  StepFrames(1, kDt);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(hand->ActiveSelf());
  EXPECT_FALSE(hint->moveHand.IsValid());
  // Three seconds outlast the move that was interrupted halfway. Stopping the routine does not
  // kill that move, so the tween count reaches zero only after it has ended.
  StepSeconds(3.0, kDt);
  EXPECT_FALSE(hand->ActiveSelf()) << "the routine is stopped: the hand never shows again";
  EXPECT_EQ(Engine::Tweens::ActiveCount(), 0) << "the last move ran to its end";
}

TEST_F(WaypointHintTest, EraseHintStartsOnTheSecondPointAndVisitsEveryPointInTurn) {
  auto hint = HintOver<DeleteHintEffect>({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  auto run = hint->Execute(source.Token());
  // The hand starts on the second point and heads for the first, so the opening move runs
  // backwards along the path.
  EXPECT_EQ(HandAt(), Vector3(10, 0, 0));
  // Halfway through each linear move of one second: to the first, second, third, first point.
  const std::vector<Vector3> halfway = {{5, 0, 0}, {5, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 0, 0}};
  StepSeconds(0.5, kDt);
  for (size_t i = 0; i < halfway.size(); ++i) {
    EXPECT_NEAR(HandAt().x, halfway[i].x, 0.6f) << "move " << i;
    EXPECT_NEAR(HandAt().y, halfway[i].y, 0.6f) << "move " << i;
    EXPECT_TRUE(hand->ActiveSelf()) << "the erase hint never hides its hand";
    // A whole second jumps from the middle of one move to the middle of the next. The tolerance of
    // 0.6 covers one frame of lag, which is 0.5 units on a ten-unit side.
    StepSeconds(1.0, kDt);
  }
  DoStep();
  StepFrames(1, kDt);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(hand->ActiveSelf());
}

TEST_F(WaypointHintTest, CancellationEndsTheRunAndTheHintPlayersAwait) {
  auto hint = HintOver<ShowDragHint>({{0, 0, 0}, {10, 0, 0}});
  auto level = Engine::SceneObject::Create("Level", nullptr, false);
  auto player = level->AddComponent<Games::HintPlayer>();
  player->hints.push_back(hint);
  level->SetActive(true);
  auto request = player->ShowNextHint();
  StepSeconds(0.5, kDt);
  ASSERT_FALSE(request.IsCompleted());
  player->CancelHint();
  StepFrames(1, kDt);
  EXPECT_TRUE(request.IsCanceled());
  EXPECT_FALSE(hand->ActiveSelf());
  // Two seconds are longer than a full move, so a routine that had survived would have had time to
  // show the hand again.
  StepSeconds(2.0, kDt);
  EXPECT_FALSE(hand->ActiveSelf()) << "a cancelled hint leaves no hand moving";
}

TEST_F(WaypointHintTest, ASecondRunTakesTheHandOverInsteadOfStartingAnotherRoutine) {
  auto hint = HintOver<ShowDragHint>({{0, 0, 0}, {10, 0, 0}});
  // Separate tokens let the earlier run be cancelled while the later one goes on.
  Engine::CancellationTokenSource other;
  auto first = hint->Execute(other.Token());
  auto second = hint->Execute(source.Token());
  // The first run is cancelled after the second has taken over, so its clean-up comes late and
  // must not hide the hand or stop the routine now in use.
  other.Cancel();
  StepFrames(1, kDt);
  EXPECT_TRUE(first.IsCanceled());
  // Long enough to get into a later pass, where the hand is visible on its way and a wrongly
  // stopped routine would show up.
  StepSeconds(1.5, kDt);
  EXPECT_TRUE(hand->ActiveSelf()) << "the earlier run's end leaves the current run's hand alone";
  DoStep();
  StepFrames(1, kDt);
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  StepSeconds(2.0, kDt);
  EXPECT_FALSE(hand->ActiveSelf()) << "no routine of the first run is left to show it again";
}

// The name becomes part of the generated test name, so it must be made of letters and digits and
// be unique within the list.
struct BadPath {
  const char* name;
  std::vector<Vector3> points;
  bool withParent;
};

class BadWaypointsTest : public WaypointHintTest, public ::testing::WithParamInterface<BadPath> {};

TEST_P(BadWaypointsTest, FailTheRunWithAClearErrorAndTouchNothing) {
  // Both hint kinds go through the same checks by way of their common base type.
  for (const bool erase : {false, true}) {
    // Cleared in each round so that the second hint cannot pass on the messages left by the first.
    LogCapture().Clear();
    Ref<WaypointHint> hint =
        erase ? Ref<WaypointHint>(HintOver<DeleteHintEffect>(GetParam().points, GetParam().withParent))
              : Ref<WaypointHint>(HintOver<ShowDragHint>(GetParam().points, GetParam().withParent));
    // Moved after creation to a place none of the cases uses, so any positioning of the hand
    // during the failed run would be noticed.
    hand->GetTransform().SetPosition({7, 7, 7});
    auto run = hint->Execute(source.Token());
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_THROW(run.GetResult(), std::invalid_argument);
    EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "needs at least two waypoints"));
    // Without a parent two errors are logged: the missing parent and, because no waypoint could be
    // collected, the shortage of points.
    if (!GetParam().withParent) {
      EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "has no path parent"));
    }
    EXPECT_FALSE(hint->moveHand.IsValid());
    StepSeconds(0.5, kDt);
    EXPECT_EQ(HandAt(), Vector3(7, 7, 7));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadWaypointsTest,
                         ::testing::Values(BadPath{"NoPoint", {}, true}, BadPath{"OnePoint", {{1, 0, 0}}, true},
                                           BadPath{"NoParent", {{0, 0, 0}, {1, 0, 0}}, false}),
                         [](const ::testing::TestParamInfo<BadPath>& p) { return std::string(p.param.name); });

class MoveObjectHintTest : public LevelFlowTest {};

TEST_F(MoveObjectHintTest, ForwardOnlyOrThereAndBackFollowingAMovingEnd) {
  // With the reset the mover jumps to the start after each forward move; without it, every second
  // move is the way back.
  for (const bool reset : {true, false}) {
    auto start = Engine::SceneObject::Create("Start");
    auto end = Engine::SceneObject::Create("End");
    end->GetTransform().SetPosition({10, 0, 0});
    auto object = Engine::SceneObject::Create("Mover", nullptr, false);
    auto mover = object->AddComponent<MoveObjectHint>();
    mover->startTFPos = Engine::RefTo(&start->GetTransform());
    mover->endPos = Engine::RefTo(&end->GetTransform());
    mover->isResetStartWhenReachEnd = reset;
    mover->duration = 1.0f;
    object->SetActive(true);
    StepFrames(1, kDt);  // Start
    auto x = [&] { return object->GetTransform().Position().x; };
    StepSeconds(0.9, kDt);
    EXPECT_GT(x(), 8.0f) << "reset " << reset;
    // The bounds on either side are wide because the test sets no ease for the mover.
    StepSeconds(0.6, kDt);  // 1.5 s: the second move is underway
    if (reset)
      EXPECT_LT(x(), 9.0f) << "jumped back and moving forward again";
    else
      EXPECT_GT(x(), 1.0f) << "gliding back";
    end->GetTransform().SetPosition({-10, 0, 0});
    // Counting from the first move, this is about 2.5 s with the reset, halfway through the third
    // forward move, or 3.5 s without it, halfway back from the new end. Both lie near x = -5 at
    // constant speed.
    StepSeconds(reset ? 1.0 : 2.0, kDt);  // the next forward move targets where the end is now
    EXPECT_LT(x(), -1.0f) << "reset " << reset;
    // Switching off and on again at once shows that the routine is stopped by the disable and not
    // started again by the enable.
    object->SetActive(false);
    object->SetActive(true);
    StepSeconds(1.5, kDt);  // the move already started runs to its end
    const float stopped = x();
    StepSeconds(2.0, kDt);
    EXPECT_EQ(x(), stopped) << "switched off: the routine stopped for good";
    // Removes the mover before the second round builds its own.
    Engine::Object::DestroyImmediate(object);
  }
}

}  // namespace
