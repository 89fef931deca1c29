/*
 * Computes positions and yes-or-no answers for drags along a curve, along an axis or into a plug
 * socket, from the arguments alone. For a plug, the answer of PlugCanSideMove fits the
 * `canSideMove` argument of the move functions, and the accept tests judge a position like the one
 * they return. The moves apply their limits one after another, so a later limit overrides an
 * earlier one.
 */
#include "games/mechanics/axis_drags/axis_drag_math.hpp"

#include <algorithm>
#include <cmath>

#include "engine/math/vector_util.hpp"

namespace Games::Mechanics::AxisDrags {

Engine::Vector2 Bezier(float t, const Engine::Vector2& p0, const Engine::Vector2& p1, const Engine::Vector2& p2) {
  // std::clamp does not remove NaN, so it is mapped to the start of the curve first.
  t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
  const Engine::Vector2 a = p0 + (p1 - p0) * t;
  const Engine::Vector2 b = p1 + (p2 - p1) * t;
  // Blends the two blends: (0, 0), (1, 2), (2, 0) at 0.5 give (0.5, 1) and (1.5, 1), hence (1, 1).
  return a + (b - a) * t;
}

float AxisProgress(float coordinate, float lower, float upper) {
  const float range = upper - lower;
  if (range == 0.0f) return 0.0f;
  // Not clamped, so a coordinate beyond a limit gives a value below 0 or above 1. Reversed limits
  // work too: 3 between lower 4 and upper 2 gives 0.5.
  return (coordinate - lower) / range;
}

bool ProgressReached(float progress, float targetProgress) {
  return std::abs(progress - targetProgress) <= kProgressTolerance;
}

DragDirection GetDragDirection(const Engine::Vector2& previous, const Engine::Vector2& current) {
  const float dx = previous.x - current.x;
  const float dy = previous.y - current.y;
  if (std::abs(dx) > std::abs(dy)) return previous.x > current.x ? DragDirection::Left : DragDirection::Right;
  // No movement at all ends here as Up, so callers must rule that case out first.
  return previous.y > current.y ? DragDirection::Down : DragDirection::Up;
}

namespace {

Engine::Vector3 StepPlug(const Engine::Vector3& position, const Engine::Vector2& offset, bool canSideMove) {
  const Engine::Vector3 goal = position + Engine::Vector3(canSideMove ? offset.x : 0.0f, offset.y, 0.0f);
  // The cap applies to the whole step: an offset of (3, 4) moves the plug by (0.6, 0.8).
  return Engine::Vec::MoveTowards(position, goal, kPlugMaxStep);
}

void ClampX(Engine::Vector3& p, const PlugLimits& limits) {
  if (p.x < limits.left) p.x = limits.left;
  if (p.x > limits.right) p.x = limits.right;
}

}  // namespace

Engine::Vector3 MovePlugUp(const Engine::Vector3& position, const Engine::Vector2& offset, bool canSideMove,
                           const PlugLimits& limits) {
  Engine::Vector3 p = StepPlug(position, offset, canSideMove);
  // With `upper` 2, `winUpX` 1 and `delta` 0.1, a plug at y 2.5 is pushed back to 2 at x 0.5 but
  // passes at x 1.05.
  if (p.y > limits.upper && std::abs(limits.winUpX - p.x) > limits.delta) p.y = limits.upper;
  if (p.y < limits.lower) p.y = limits.lower;
  ClampX(p, limits);
  if (p.y > limits.winUpY) p.y = limits.winUpY;
  return p;
}

Engine::Vector3 MovePlugDown(const Engine::Vector3& position, const Engine::Vector2& offset, bool canSideMove,
                             const PlugLimits& limits) {
  Engine::Vector3 p = StepPlug(position, offset, canSideMove);
  if (p.y < limits.lower && std::abs(limits.winDownX - p.x) > kPlugDownAlignment) p.y = limits.lower;
  if (p.y > limits.upper) p.y = limits.upper;
  ClampX(p, limits);
  // Needed because a lined-up plug has escaped the lower edge and would otherwise sink past the
  // socket.
  if (p.y < limits.winDownY) p.y = limits.winDownY;
  return p;
}

bool PlugCanSideMove(const Engine::Vector3& position, bool socketUp, const PlugLimits& limits) {
  return socketUp ? !(position.y > limits.upper) : !(position.y < limits.lower);
}

bool PlugAcceptedUp(const Engine::Vector3& position, const PlugLimits& limits) {
  return position.y > limits.upper && std::abs(limits.winUpX - position.x) < kPlugAccepted;
}

bool PlugAcceptedDown(const Engine::Vector3& position, const PlugLimits& limits) {
  return position.y < limits.lower && std::abs(limits.winDownX - position.x) < kPlugAccepted;
}

}  // namespace Games::Mechanics::AxisDrags
