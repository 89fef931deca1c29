/*
 * Checks the pure functions behind the drags with plain numbers: curve points, progress,
 * directions, plug movement, angles and limited steps. No scene, camera or frame is involved, so a
 * wrong formula shows here without the drag components around it. Most tests are tables whose loop
 * prints the row's input on failure. Many values lie just inside and just outside a tolerance, so
 * a changed constant or comparison makes a row fail.
 */
#include <gtest/gtest.h>

#include <vector>

#include "games/mechanics/axis_drags/axis_drag_math.hpp"
#include "games/mechanics/coupled_drags/coupled_math.hpp"
#include "games/mechanics/rotate_drags/rotation_math.hpp"

namespace {

using Engine::Vector2;
using Engine::Vector3;
namespace Axis = Games::Mechanics::AxisDrags;
namespace Coupled = Games::Mechanics::CoupledDrags;
namespace Rotate = Games::Mechanics::RotateDrags;

// The curve passes through the outer points but not through p1: at the middle y is 0.5 x 4 = 2,
// half the control point's height.
TEST(DragMathTest, BezierStartsAtTheFirstPointEndsAtTheLastAndIsPulledHalfWayAtTheMiddle) {
  const Vector2 p0{0, 0};
  const Vector2 p1{2, 4};
  const Vector2 p2{4, 0};
  struct Case {
    float t;
    Vector2 expected;
  };
  for (const Case& c : std::vector<Case>{{0.0f, {0, 0}},
                                         {0.5f, {2, 2}},  // 0.25 p0 + 0.5 p1 + 0.25 p2
                                         {1.0f, {4, 0}},
                                         {-1.0f, {0, 0}},  // clamped
                                         {3.0f, {4, 0}}}) {
    const Vector2 at = Axis::Bezier(c.t, p0, p1, p2);
    EXPECT_NEAR(at.x, c.expected.x, 1e-6f) << "t = " << c.t;
    EXPECT_NEAR(at.y, c.expected.y, 1e-6f) << "t = " << c.t;
  }
}

TEST(DragMathTest, PathProgressAndItsWinTolerance) {
  EXPECT_FLOAT_EQ(Axis::AxisProgress(1.0f, -1.0f, 3.0f), 0.5f);
  EXPECT_FLOAT_EQ(Axis::AxisProgress(2.0f, 2.0f, 2.0f), 0.0f) << "no travel: no division by zero";
  struct Case {
    float progress;
    bool wins;
  };
  for (const Case& c : std::vector<Case>{
           {0.5f, true}, {0.507f, true}, {0.493f, true}, {0.509f, false}, {0.491f, false}, {0.58f, false}}) {
    // The goal is 0.5 and the tolerance lies between 0.007 and 0.009 on either side, so a drag
    // need not hit the goal exactly.
    EXPECT_EQ(Axis::ProgressReached(c.progress, 0.5f), c.wins) << "progress " << c.progress;
  }
}

TEST(DragMathTest, DragDirectionTakesTheLargerPartAndCallsATieVertical) {
  using D = Axis::DragDirection;
  struct Case {
    Vector2 to;
    D expected;
  };
  for (const Case& c : std::vector<Case>{{{10, 2}, D::Right},
                                         {{-10, 2}, D::Left},
                                         {{2, 10}, D::Up},
                                         {{2, -10}, D::Down},
                                         {{5, 5}, D::Up},
                                         {{-5, -5}, D::Down}}) {
    EXPECT_EQ(Axis::GetDragDirection({0, 0}, c.to), c.expected) << c.to.x << ", " << c.to.y;
  }
}

// A rectangle 4 wide and 2 high around the origin, with one socket beyond each horizontal edge:
// the upper reaches from y 1 to 2 at x 0, the lower from -1 to -2 at x 1. The different x values
// keep the two alignments apart.
Axis::PlugLimits Rectangle() {
  Axis::PlugLimits limits;
  limits.upper = 1.0f;
  limits.lower = -1.0f;
  limits.right = 2.0f;
  limits.left = -2.0f;
  limits.winUpX = 0.0f;
  limits.winUpY = 2.0f;
  limits.winDownX = 1.0f;
  limits.winDownY = -2.0f;
  limits.delta = 0.2f;
  return limits;
}

TEST(DragMathTest, PlugStaysInItsRectangleUnlessLinedUpWithTheSocket) {
  const Axis::PlugLimits limits = Rectangle();
  struct Case {
    const char* what;
    bool up;
    Vector3 from;
    Vector2 offset;
    bool side;
    Vector3 expected;
  };
  for (const Case& c : std::vector<Case>{
           {"out of line: held at the upper edge", true, {1.0f, 0.9f, 0}, {0, 0.5f}, true, {1.0f, 1.0f, 0}},
           {"lined up within delta: enters", true, {0.15f, 0.9f, 0}, {0, 0.5f}, true, {0.15f, 1.4f, 0}},
           {"never deeper than the socket", true, {0.0f, 1.5f, 0}, {0, 0.9f}, false, {0.0f, 2.0f, 0}},
           {"at most one unit a move", true, {0.0f, -0.5f, 0}, {0, 3.0f}, true, {0.0f, 0.5f, 0}},
           {"x clamped to the rectangle", true, {1.8f, 0.0f, 0}, {0.6f, 0}, true, {2.0f, 0.0f, 0}},
           {"no side move past the edge", true, {0.0f, 1.5f, 0}, {0.5f, 0}, false, {0.0f, 1.5f, 0}},
           {"lower socket out of line by more than 0.05", false, {0.9f, -0.9f, 0}, {0, -0.5f}, true, {0.9f, -1.0f, 0}},
           {"lower socket lined up", false, {0.97f, -0.9f, 0}, {0, -0.5f}, true, {0.97f, -1.4f, 0}},
           {"lower plug held under the upper edge", false, {0.0f, 0.9f, 0}, {0, 0.5f}, true, {0.0f, 1.0f, 0}},
       }) {
    // Upper rows: x 0.15 is within 0.2 of the socket, so 0.9 + 0.5 = 1.4 stands; 1.5 + 0.9 = 2.4
    // is cut to 2; an offset of 3 counts as 1, so -0.5 becomes 0.5. Lower rows: x 0.9 is 0.1 off
    // and stops at -1, x 0.97 is 0.03 off and enters.
    const Vector3 at = c.up ? Axis::MovePlugUp(c.from, c.offset, c.side, limits)
                            : Axis::MovePlugDown(c.from, c.offset, c.side, limits);
    EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(at.y, c.expected.y, 1e-5f) << c.what;
  }
  // Sideways movement is blocked past the edge on the plug's own side: at y 1.1 an upper plug may
  // not slide, a lower one may.
  EXPECT_FALSE(Axis::PlugCanSideMove({0, 1.1f, 0}, true, limits));
  EXPECT_TRUE(Axis::PlugCanSideMove({0, 1.1f, 0}, false, limits));
  EXPECT_FALSE(Axis::PlugCanSideMove({0, -1.1f, 0}, false, limits));
}

// Acceptance is narrower than entry: x 0.1 can enter the upper socket with delta 0.2 but is not
// accepted there. The height must lie past the edge, so exactly 1 fails.
TEST(DragMathTest, PlugIsAcceptedOnlyInsideTheSocketAndWithinTheFixedAlignment) {
  const Axis::PlugLimits limits = Rectangle();
  struct Case {
    bool up;
    Vector3 at;
    bool accepted;
  };
  for (const Case& c : std::vector<Case>{{true, {0.04f, 1.5f, 0}, true},
                                         {true, {0.1f, 1.5f, 0}, false},  // entered within delta, off by 0.1
                                         {true, {0.0f, 1.0f, 0}, false},  // at the edge, not past it
                                         {false, {1.04f, -1.5f, 0}, true},
                                         {false, {1.06f, -1.5f, 0}, false},
                                         {false, {1.0f, -0.5f, 0}, false}}) {
    EXPECT_EQ(c.up ? Axis::PlugAcceptedUp(c.at, limits) : Axis::PlugAcceptedDown(c.at, limits), c.accepted)
        << (c.up ? "up " : "down ") << c.at.x << ", " << c.at.y;
  }
}

// Straight down gives +180, not -180, and the zero vector, which has no direction, gives 0.
TEST(DragMathTest, SignedAngleFromUpIsCounterClockwisePositive) {
  struct Case {
    Vector2 v;
    float expected;
  };
  for (const Case& c : std::vector<Case>{
           {{0, 1}, 0.0f}, {{-1, 0}, 90.0f}, {{1, 0}, -90.0f}, {{0, -1}, 180.0f}, {{-1, -1}, 135.0f}, {{0, 0}, 0.0f}}) {
    EXPECT_NEAR(Rotate::SignedAngleFromUp(c.v), c.expected, 1e-3f) << c.v.x << ", " << c.v.y;
  }
}

TEST(DragMathTest, FingerTurnIsTakenTheShortWayAcrossBelowThePivot) {
  const Vector2 pivot{500, 500};
  // From just left of straight below (about +180) to just right of it (about -180): a small
  // counter-clockwise turn, where comparing the raw signed angles would read a clockwise one.
  const float acrossBelow = Rotate::FingerTurn({499, 0}, {501, 0}, pivot);
  // Each point lies about 0.11 degrees from straight below, so the turn is about 0.23 degrees; a
  // raw difference would be near -360.
  EXPECT_GT(acrossBelow, 0.0f);
  EXPECT_LT(acrossBelow, 1.0f);
  EXPECT_EQ(Rotate::TurnSign(acrossBelow), 1.0f);
  EXPECT_EQ(Rotate::TurnSign(Rotate::FingerTurn({501, 0}, {499, 0}, pivot)), -1.0f);
  EXPECT_EQ(Rotate::TurnSign(Rotate::FingerTurn({600, 500}, {500, 600}, pivot)), 1.0f) << "a quarter turn ccw";
  // Both points lie to the right of the pivot at different distances, so the angle is unchanged
  // and the sign is -1, not 0.
  EXPECT_EQ(Rotate::TurnSign(Rotate::FingerTurn({600, 500}, {700, 500}, pivot)), -1.0f) << "no turn counts as -";
}

TEST(DragMathTest, RotationWinWindowIsStrictAndWrapsAroundTheCircle) {
  struct Case {
    float winAngle;
    float delta;
    float angle;
    bool wins;
  };
  for (const Case& c : std::vector<Case>{
           {90, 5, 85.0f, false},
           {90, 5, 95.0f, false},
           {90, 5, 85.1f, true},
           {90, 5, 94.9f, true},
           {0, 10, 355, true},
           {0, 10, 5, true},
           {0, 10, 0, true},
           {0, 10, 10, false},
           {0, 10, 350, false},
           {5, 10, 358, true},  // 7 degrees away across 0
           {5, 10, 16, false},
           {-5, 10, 350, true},
           {-5, 10, 2, true},  // 7 degrees away across 0
           {-5, 10, 340, false},
           {350, 20, 5, true},
       }) {
    // The distance is measured round the circle, so the win angle may be negative: -5 means 355,
    // from which 350 is 5 away and wins, while 340 is 15 away. A distance equal to delta fails, as
    // 85 and 95 show for 90.
    EXPECT_EQ(Rotate::InsideWinWindow(c.angle, c.winAngle, c.delta), c.wins)
        << c.winAngle << " +- " << c.delta << " at " << c.angle;
  }
}

TEST(DragMathTest, CoupledStepsStopAtTheLimitInsteadOfJumpingTheBand) {
  EXPECT_FLOAT_EQ(Coupled::LimitedStep(250.0f, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(Coupled::LimitedStep(-250.0f, 0.3f), -0.3f);
  EXPECT_FLOAT_EQ(Coupled::LimitedStep(0.1f, 0.3f), 0.1f);
  struct Case {
    const char* what;
    float step;
    float position;
    float expected;
  };
  // Limits at -1 (lower) and 1 (upper); a step of 0.5 is wider than the band of 0.2.
  for (const Case& c : std::vector<Case>{{"lands on the lower limit", -0.5f, -0.85f, -0.15f},
                                         {"far from it: the full step", -0.5f, 0.0f, -0.5f},
                                         {"past it: no further", -0.5f, -1.3f, 0.0f},
                                         {"past it: may come back", 0.5f, -1.3f, 0.5f}}) {
    // From -0.85 there is 0.15 left to -1, so a step of -0.5 becomes -0.15. Beyond the limit the
    // way out gives 0 and the way back is free.
    EXPECT_NEAR(Coupled::StopAtLowerLimit(c.step, c.position, -1.0f), c.expected, 1e-6f) << c.what;
    // The upper rule is the lower one with the signs turned, so the same rows test it: a step of
    // 0.5 at 0.85 becomes 0.15 under a limit of 1.
    EXPECT_NEAR(Coupled::StopAtUpperLimit(-c.step, -c.position, 1.0f), -c.expected, 1e-6f) << c.what;
  }
  // Mirrored pair over lower limit 0: the follower going down stops the mover going up.
  EXPECT_NEAR(Coupled::MirroredStep(100.0f, 0.5f, 1.0f, 0.2f, 0.0f), 0.2f, 1e-6f);
  // Mover at 0.3, follower at 1: going down, the mover itself meets limit 0 after 0.3. In the line
  // above, going up is cut to 0.2 because that is how far the follower can sink.
  EXPECT_NEAR(Coupled::MirroredStep(-100.0f, 0.5f, 0.3f, 1.0f, 0.0f), -0.3f, 1e-6f);
  EXPECT_NEAR(Coupled::MirroredStep(-100.0f, 0.5f, 2.0f, 1.0f, 0.0f), -0.5f, 1e-6f);
}

TEST(DragMathTest, CoupledWinTests) {
  struct Case {
    float at;
    bool vertical;
    bool wins;
  };
  // Goal 1, tolerance 0.25 (exact in binary, so "exactly delta away" is exact).
  for (const Case& c :
       std::vector<Case>{{1.25f, true, true}, {1.25f, false, false}, {0.8f, false, true}, {1.3f, true, false}}) {
    // A difference of exactly delta is accepted for a vertical drag and refused for a horizontal
    // one, so both rows for 1.25 are needed.
    EXPECT_EQ(Coupled::LinkedAtGoal(c.at, 1.0f, 0.25f, c.vertical), c.wins)
        << c.at << (c.vertical ? " vertical" : " horizontal");
  }
  EXPECT_TRUE(Coupled::GroupLevel(1.0f, 1.2f, 0.25f));
  // Levelness is strict: 0.2 apart is level, exactly 0.25 is not.
  EXPECT_FALSE(Coupled::GroupLevel(1.0f, 1.25f, 0.25f));
}

}  // namespace
