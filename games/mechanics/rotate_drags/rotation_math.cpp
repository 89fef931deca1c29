/*
 * Measures angles about a pivot in degrees, positive counterclockwise from up, and compares them
 * on the circle.
 */
#include "games/mechanics/rotate_drags/rotation_math.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.hpp"

namespace Games::Mechanics::RotateDrags {

float SignedAngleFromUp(const Engine::Vector2& v) {
  const Engine::Vector2 up(0.0f, 1.0f);
  const float lengths = std::sqrt(v.x * v.x + v.y * v.y);
  // Written as a negation so that NaN also yields 0.
  if (!(lengths >= 1e-15f)) return 0.0f;
  const float cosine = std::clamp((up.x * v.x + up.y * v.y) / lengths, -1.0f, 1.0f);
  const float angle = std::acos(cosine) * 57.29578f;
  // Reduces to -v.x: (1, 0) gives -90 and (-1, 0) gives 90.
  const float cross = up.x * v.y - up.y * v.x;
  return cross < 0.0f ? -angle : angle;
}

float FingerTurn(const Engine::Vector2& previous, const Engine::Vector2& current, const Engine::Vector2& pivot) {
  // From 170 to -170 is a turn of 20, not -340.
  return Engine::Mathf::DeltaAngle(SignedAngleFromUp(previous - pivot), SignedAngleFromUp(current - pivot));
}

float TurnSign(float fingerTurn) { return fingerTurn > 0.0f ? 1.0f : -1.0f; }

bool InsideWinWindow(float angle, float winAngle, float delta) {
  if (!std::isfinite(angle) || !std::isfinite(winAngle)) return false;
  // With `winAngle` 0 and `delta` 10, an angle of 355 is 5 away and inside; a `delta` of 0 admits
  // nothing.
  return std::abs(Engine::Mathf::DeltaAngle(winAngle, angle)) < delta;
}

}  // namespace Games::Mechanics::RotateDrags
