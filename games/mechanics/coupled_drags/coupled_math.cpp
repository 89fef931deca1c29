/*
 * Works out drag steps and win tests from plain numbers, with no state. A step is first capped in
 * size and then shortened at a limit.
 */
#include "games/mechanics/coupled_drags/coupled_math.hpp"

#include <algorithm>
#include <cmath>

namespace Games::Mechanics::CoupledDrags {

bool WithinLimitBand(float value, float limit) { return std::abs(value - limit) < kLimitBand; }

float LimitedStep(float offset, float maxStep) {
  if (!(std::abs(offset) > maxStep)) return offset;
  return offset > 0.0f ? maxStep : -maxStep;
}

float StopAtLowerLimit(float step, float position, float lowerLimit) {
  if (!(step < 0.0f)) return step;
  // The room left is held at zero or below: at 1.0 with limit 0.9 a step of -0.3 becomes -0.1, and
  // at 0.8 it becomes 0.
  return std::max(step, std::min(0.0f, lowerLimit - position));
}

float StopAtUpperLimit(float step, float position, float upperLimit) {
  if (!(step > 0.0f)) return step;
  return std::min(step, std::max(0.0f, upperLimit - position));
}

float MirroredStep(float offset, float maxStep, float moverY, float followerY, float lowerLimit) {
  const float step = StopAtLowerLimit(LimitedStep(offset, maxStep), moverY, lowerLimit);
  // The follower goes the other way: its downward step is the mover's upward one.
  return -StopAtLowerLimit(-step, followerY, lowerLimit);
}

bool GroupLevel(float y1, float y2, float delta) { return std::abs(y2 - y1) < delta; }

bool LinkedAtGoal(float coordinate, float goal, float delta, bool vertical) {
  const float off = std::abs(coordinate - goal);
  return vertical ? off <= delta : off < delta;
}

}  // namespace Games::Mechanics::CoupledDrags
