/*
 * Checks the vector helpers on inputs whose answers can be worked out by hand, including
 * zero-length vectors that would otherwise divide by zero. Vec::Equals is tested first for its own
 * tolerance and then serves as the comparison for results that carry rounding. The damping test
 * passes position and velocity back in on each frame.
 */
#include "engine/math/vector_util.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Engine::Vector2;
using Engine::Vector2Int;
using Engine::Vector3;
namespace Vec = Engine::Vec;

TEST(VectorUtil, EqualityThresholdIsOnSquaredDistance) {
  const Vector3 a(1, 2, 3);
  // 9e-6 squared is 8.1e-11, under the 1e-10 limit; 1.1e-5 squared is 1.21e-10, over it.
  EXPECT_TRUE(Vec::Equals(a, a + Vector3(9e-6f, 0, 0)));
  EXPECT_FALSE(Vec::Equals(a, a + Vector3(1.1e-5f, 0, 0)));
  // Each axis alone is under 1e-5 but together the squared distance is over 1e-10.
  EXPECT_FALSE(Vec::Equals(Vector3(0), Vector3(8e-6f, 8e-6f, 0)));
  EXPECT_TRUE(Vec::Equals(Vector2(0), Vector2(6e-6f, 6e-6f)));
}

TEST(VectorUtil, DegenerateInputsGiveZeroNotNaN) {
  // A vector this short counts as having no direction, so it becomes zero instead of being scaled
  // up to unit length.
  EXPECT_EQ(Vec::Normalized(Vector3(1e-6f, 0, 0)), Vector3(0));
  EXPECT_EQ(Vec::Angle(Vector3(0), Vector3(1, 0, 0)), 0.0f);
  EXPECT_EQ(Vec::Project(Vector3(1, 2, 3), Vector3(0)), Vector3(0));
  EXPECT_EQ(Vec::MoveTowards(Vector2(1, 1), Vector2(1, 1), 0.5f), Vector2(1, 1));
}

TEST(VectorUtil, AnglesProjectionsAndSteps) {
  EXPECT_NEAR(Vec::Angle(Vector3(1, 0, 0), Vector3(0, 1, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec::SignedAngle(Vector2(1, 0), Vector2(0, 1)), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec::SignedAngle(Vector2(1, 0), Vector2(0, -1)), -90.0f, 1e-4f);
  // The cross product of x and z is -y, which opposes the given axis +y and makes the angle
  // negative.
  EXPECT_NEAR(Vec::SignedAngle(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)), -90.0f, 1e-4f);
  EXPECT_EQ(Vec::Reflect(Vector2(1, -1), Vector2(0, 1)), Vector2(1, 1));
  // The axis need not be unit length: the dot product 6 over the squared length 4 scales (2, 0, 0)
  // to (3, 0, 0).
  EXPECT_EQ(Vec::Project(Vector3(3, 4, 0), Vector3(2, 0, 0)), Vector3(3, 0, 0));
  EXPECT_EQ(Vec::Perpendicular(Vector2(1, 0)), Vector2(0, 1));
  EXPECT_TRUE(Vec::Equals(Vec::MoveTowards(Vector3(0), Vector3(10, 0, 0), 4), Vector3(4, 0, 0)));
  EXPECT_TRUE(Vec::Equals(Vec::ClampMagnitude(Vector2(3, 4), 1), Vector2(0.6f, 0.8f)));
  EXPECT_EQ(Vec::Lerp(Vector2(0), Vector2(2), 5.0f), Vector2(2));
  EXPECT_EQ(Vec::ToVector3(Vector2(1, 2)), Vector3(1, 2, 0));
  // Halves go to the even neighbour here as well: 2.5 to 2 and -1.5 to -2.
  EXPECT_EQ(Vec::RoundToInt(Vector2(2.5f, -1.5f)), Vector2Int(2, -2));
  EXPECT_EQ(Vec::FloorToInt(Vector2(-0.1f, 0.9f)), Vector2Int(-1, 0));
}

TEST(VectorUtil, SmoothDampArrivesWithoutOvershoot) {
  const Vector3 target(3, -4, 0);
  Vector3 position(0), velocity(0);
  for (int frame = 0; frame < 180; ++frame) {
    position = Vec::SmoothDamp(position, target, velocity, 0.2f, 100.0f, 1.0f / 60.0f);
    // The target is 5 from the origin (3-4-5 triangle), so a start at the origin makes distance
    // from it a measure of overshoot. The 1e-4 allows for rounding.
    ASSERT_LE(Vec::Distance(Vector3(0), position), 5.0f + 1e-4f) << frame;
  }
  EXPECT_TRUE(Vec::Equals(position, target) || Vec::Distance(position, target) < 1e-3f);
}

}  // namespace
