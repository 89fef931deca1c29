#include "engine/math/quaternion.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Engine::Quaternion;
using Engine::Vector3;
namespace Quat = Engine::Quat;

void ExpectVecNear(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(Quaternion, QuarterTurnsRoundTripExactly) {
  const float turns[] = {0, 90, 180, 270};
  for (float x : {0.0f, 90.0f, 270.0f}) {  // x = 180 has an equivalent form with smaller x
    for (float y : turns) {
      for (float z : turns) {
        SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
        const Vector3 e = Quat::EulerAngles(Quat::Euler(x, y, z));
        EXPECT_TRUE(Quat::Approximately(Quat::Euler(e), Quat::Euler(x, y, z)));
        // Exact: each component is a bare multiple of 90 in [0, 360).
        for (float c : {e.x, e.y, e.z}) {
          EXPECT_EQ(std::fmod(c, 90.0f), 0.0f) << c;
          EXPECT_TRUE(c >= 0.0f && c < 360.0f) << c;
          EXPECT_FALSE(std::signbit(c));
        }
        if (x == 0.0f) {
          EXPECT_EQ(e, Vector3(x, y, z));  // away from the poles it is unique
        }
      }
    }
  }
  EXPECT_EQ(Quat::EulerAngles(Quat::Euler(-90, 360, -0.0f)), Vector3(270, 0, 0));
}

TEST(Quaternion, AxesFollowLeftHandedZxyConvention) {
  struct Case {
    Vector3 euler, input, expected;
  } cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      // z applies before x: z turns right into up, x then turns up into forward.
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
      // x applies before y: x turns up into forward, y then turns forward into right.
      {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectVecNear(Quat::Rotate(Quat::Euler(c.euler), c.input), c.expected);
  }
}

TEST(Quaternion, CompositeAnglesRoundTrip) {
  const Vector3 cases[] = {{10, 20, 30},  {45, 135, 300}, {300, 10, 200}, {89, 45, 45},
                           {271, 10, 20}, {30, 0, 0},     {0, 0, 359.5f}};
  for (const auto& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const Vector3 back = Quat::EulerAngles(Quat::Euler(e));
    ExpectVecNear(back, e, 2e-3f);
  }
}

TEST(Quaternion, GimbalLockKeepsTheRotation) {
  const Vector3 cases[] = {{90, 30, 45}, {-90, 10, 70}, {90, 0, 45}, {270, 200, 10}};
  for (const auto& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const Quaternion q = Quat::Euler(e);
    const Vector3 back = Quat::EulerAngles(q);
    EXPECT_TRUE(back.x == 90.0f || back.x == 270.0f) << back.x;
    EXPECT_EQ(back.z, 0.0f);
    EXPECT_TRUE(Quat::Approximately(Quat::Euler(back), q));
  }
}

TEST(Quaternion, ApproximatelyTreatsNegatedAsSame) {
  const Quaternion q = Quat::Euler(10, 20, 30);
  EXPECT_TRUE(Quat::Approximately(q, -q));
  EXPECT_FALSE(Quat::Approximately(q, Quat::Euler(10, 20, 31)));
  EXPECT_NEAR(Quat::Angle(q, Quat::Euler(10, 20, 31)), 1.0f, 1e-3f);
  EXPECT_EQ(Quat::Angle(q, -q), 0.0f);
}

TEST(Quaternion, LookAndFromTo) {
  EXPECT_TRUE(Quat::Approximately(Quat::LookRotation({1, 0, 0}), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(Quat::Approximately(Quat::LookRotation({0, -1, 0}, {0, 0, 1}), Quat::Euler(90, 0, 0)));
  // Degenerate inputs give a usable rotation rather than NaN.
  EXPECT_TRUE(Quat::Approximately(Quat::LookRotation({0, 0, 0}), Quat::Identity()));
  ExpectVecNear(Quat::Rotate(Quat::LookRotation({0, 1, 0}, {0, 1, 0}), {0, 0, 1}), {0, 1, 0});

  const std::pair<Vector3, Vector3> pairs[] = {
      {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 2, 3}, {-3, 1, 0.5f}}, {{1, 0, 0}, {2, 0, 0}}};
  for (const auto& [from, to] : pairs) {
    const Vector3 r = Quat::Rotate(Quat::FromToRotation(from, to), glm::normalize(from));
    ExpectVecNear(r, glm::normalize(to));
  }
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
  const Quaternion a = Quat::Identity();
  const Quaternion b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Quat::Angle(a, Quat::RotateTowards(a, b, 30)), 30.0f, 1e-3f);
  EXPECT_TRUE(Quat::Approximately(Quat::RotateTowards(a, b, 500), b));
  EXPECT_TRUE(Quat::Approximately(Quat::Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(Quat::Approximately(Quat::Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(Quat::Approximately(Quat::Inverse(b) * b, a));
}

// Normalize keeps a quaternion as it is where dividing it by its norm would change no bit; the kept
// one must have the very bits the division gives, near powers of two, for subnormal components and
// for zeros of either sign too.
TEST(Quaternion, NormalizeGivesTheBitsOfTheDivisionForNearUnitQuaternions) {
  const auto divided = [](const Quaternion& q) {
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    return Quaternion(static_cast<float>(w / n), static_cast<float>(x / n), static_cast<float>(y / n),
                      static_cast<float>(z / n));
  };
  const auto bits = [](const Quaternion& q) {
    return std::array<uint32_t, 4>{std::bit_cast<uint32_t>(q.w), std::bit_cast<uint32_t>(q.x),
                                   std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(q.z)};
  };
  std::vector<Quaternion> cases = {Quaternion(1, 0, 0, 0),
                                   Quaternion(-1, -0.0f, 0, -0.0f),
                                   Quaternion(0.5f, 0.5f, 0.5f, 0.5f),
                                   Quaternion(0.5f, -0.5f, 0.5f, -0.5f),
                                   Quaternion(0, 0, 0, 1),
                                   Quaternion(std::nextafter(1.0f, 0.0f), 0, 0, 0),
                                   Quaternion(std::nextafter(1.0f, 2.0f), 0, 0, 0),
                                   Quaternion(1, 1e-40f, 0, 0)};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
  std::uniform_int_distribution<int> nudge(-64, 64);
  for (int i = 0; i < 20000; ++i) {
    const Quaternion q = Quat::Euler(angle(rng), angle(rng), angle(rng));
    cases.push_back(q);
    cases.push_back(Quat::Euler(0.0f, 0.0f, angle(rng)));  // the 2D turns, kept by the test per component
    // Off unit length by a few float steps, on either side of the kept range's edge.
    const float k = 1.0f + static_cast<float>(nudge(rng)) * 0x1p-30f;
    cases.push_back(Quaternion(q.w * k, q.x * k, q.y * k, q.z * k));
  }
  // A fine sweep of the squared norm across the kept range's edge, for a component at the top of
  // its binade, one at a power of two (which moves down into a finer spacing) and one between.
  for (const float c : {std::nextafter(1.0f, 0.0f), 1.0f, 0.5f, std::nextafter(0.5f, 0.0f), 0.70710677f}) {
    for (int i = 0; i <= 20000; ++i) {
      const float small = static_cast<float>(i) * 0x1p-24f;  // up to 2^-9.7: |n^2 - 1| up to ~2^-19
      cases.push_back(Quaternion(c, small, 0, 0));
      cases.push_back(Quaternion(small, 0, c, -small));
    }
  }
  for (const Quaternion& q : cases) ASSERT_EQ(bits(Quat::Normalize(q)), bits(divided(q))) << q.w << " " << q.x;
  // Far from unit length, and the degenerate ones, still take the division's road.
  EXPECT_EQ(bits(Quat::Normalize(Quaternion(2, 0, 0, 0))), bits(Quaternion(1, 0, 0, 0)));
  EXPECT_EQ(bits(Quat::Normalize(Quaternion(0, 0, 0, 0))), bits(Quaternion(1, 0, 0, 0)));
  EXPECT_EQ(bits(Quat::Normalize(Quaternion(NAN, 0, 0, 0))), bits(Quaternion(1, 0, 0, 0)));
}

// A turn about z alone takes a road of its own; it must give what the full product of the three
// axis turns gives: the z turn's cosine and sine, and +0 in x and y whatever the angle's sign.
TEST(Quaternion, ATurnAboutZAloneHasTheBitsOfTheFullProduct) {
  const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(-1000.0f, 1000.0f);
  std::vector<float> angles = {0.0f, -0.0f, 90.0f, -90.0f, 180.0f, 270.0f, 360.0f, -540.0f, 1e-30f, 45.0f};
  for (int i = 0; i < 2000; ++i) angles.push_back(angle(rng));
  for (float z : angles) {
    const Quaternion axis = Quat::AngleAxis(z, Vector3(0, 0, 1));  // (cos, sin) of the same half angle
    for (const Quaternion& q : {Quat::Euler(0, 0, z), Quat::Euler(-0.0f, -0.0f, z)}) {
      ASSERT_EQ(bits(q.w), bits(axis.w)) << z;
      ASSERT_EQ(bits(q.z), bits(axis.z)) << z;
      ASSERT_EQ(bits(q.x), bits(0.0f)) << z;
      ASSERT_EQ(bits(q.y), bits(0.0f)) << z;
    }
  }
  const Quaternion nan = Quat::Euler(0, 0, NAN);
  EXPECT_TRUE(std::isnan(nan.w) && std::isnan(nan.x) && std::isnan(nan.y) && std::isnan(nan.z));
}

// Rotations reduce their angles to within 45 degrees of a quarter turn themselves; whatever the
// quarter, sign or size of the angle, the turn must agree with the library's sine and cosine of the
// whole angle to the float the quaternion keeps, within one float step.
TEST(Quaternion, TurnsAgreeWithTheLibrarySineAndCosine) {
  const auto steps = [](float a, float b) {
    const auto key = [](float f) {
      const int32_t i = std::bit_cast<int32_t>(f);
      return i < 0 ? static_cast<int64_t>(INT32_MIN) - i : static_cast<int64_t>(i);
    };
    return std::abs(key(a) - key(b));
  };
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> angle(-1080.0f, 1080.0f);
  std::vector<float> angles = {1.0f, -1.0f, 30.0f, 45.0f, 89.999f, 90.001f, 135.0f, -135.0f, 1e-3f, 1e6f, -2.5e7f};
  for (int i = 0; i < 100000; ++i) angles.push_back(angle(rng));
  int64_t worst = 0;
  for (float degrees : angles) {
    const Quaternion q = Quat::AngleAxis(degrees, Vector3(0, 0, 1));
    const double half = std::fmod(static_cast<double>(degrees) * 0.5, 360.0) * (3.14159265358979323846 / 180.0);
    worst = std::max(
        {worst, steps(q.w, static_cast<float>(std::cos(half))), steps(q.z, static_cast<float>(std::sin(half)))});
    ASSERT_LE(worst, 1) << degrees;
  }
}

}  // namespace

namespace {

// The turns' own sine and cosine are a short series, not the library's; within 45 degrees of a
// quarter turn, where the series runs, it must round to the same floats as the library's does.
TEST(Quaternion, TheSeriesRoundsToTheLibrarysFloatsWithinAnEighthTurn) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(-45.0f, 45.0f);
  std::vector<float> angles = {45.0f, -45.0f, 44.99999f, 1e-9f, -1e-9f, 0.5f, 30.0f};
  for (int i = 0; i < 200000; ++i) angles.push_back(angle(rng));
  for (float degrees : angles) {
    const Quat::Detail::SinCos sc = Quat::Detail::SinCosDegrees(degrees);
    const double x = static_cast<double>(degrees) * (3.14159265358979323846 / 180.0);
    ASSERT_EQ(static_cast<float>(sc.s), static_cast<float>(std::sin(x))) << degrees;
    ASSERT_EQ(static_cast<float>(sc.c), static_cast<float>(std::cos(x))) << degrees;
  }
}

}  // namespace

namespace {
TEST(Quaternion, TurnsBuiltInPairsHaveTheBitsOfOneAtATime) {
  // Two turns about z built side by side give each lane what TurnAboutZ gives alone, and flag
  // exactly the lanes whose quaternion fails Normalize's unit test (which then divides). The
  // angles cross every quarter turn both ways, sit on and beside the 90-degree edge of the
  // reduction, reach 719 degrees and include both zeros and near-zero turns.
  std::vector<float> angles = {0.0f,    -0.0f,  90.0f,   -90.0f,   180.0f, -180.0f, 270.0f, 360.0f,
                               -540.0f, 1e-10f, -1e-10f, 1.8e-10f, 45.0f,  135.0f,  719.0f, -719.0f};
  for (float edge : {90.0f, -90.0f, 270.0f, 450.0f}) {
    angles.push_back(std::nextafter(edge, 0.0f));
    angles.push_back(std::nextafter(edge, 1000.0f * edge));
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-719.9f, 719.9f);
  for (int i = 0; i < 60000; ++i) angles.push_back(i % 2 ? any(rng) : static_cast<float>(i - 30000) * 0.024f);
  const auto expected = [](float a, bool& offUnit) {
    const Quaternion q = Quat::Detail::TurnAboutZ(a);
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    offUnit = !(std::abs(w * w + x * x + y * y + z * z - 1.0) < 0x1p-24 * (1.0 - 0x1p-20));
    return q;
  };
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    const float a = angles[i], b = angles[i + 1];
    const Quat::Detail::TurnPair pair = Quat::Detail::TurnsAboutZ(a, b);
    for (int lane = 0; lane < 2; ++lane) {
      bool offUnit = false;
      const Quaternion q = expected(lane ? b : a, offUnit);
      ASSERT_EQ(std::bit_cast<uint32_t>(pair.c[lane]), std::bit_cast<uint32_t>(q.w)) << (lane ? b : a);
      ASSERT_EQ(std::bit_cast<uint32_t>(pair.s[lane]), std::bit_cast<uint32_t>(q.z)) << (lane ? b : a);
      ASSERT_EQ((pair.offUnit >> lane) & 1, offUnit ? 1 : 0) << (lane ? b : a);
    }
  }
}
}  // namespace
