#pragma once
#include "engine/math/vector.hpp"

namespace Games::Mechanics::RotateDrags {

// The signed angle in degrees from the screen's up direction to `v`, counter-clockwise positive,
// in [-180, 180]; 0 for a vector too short to have a direction.
float SignedAngleFromUp(const Engine::Vector2& v);

// The finger's turn about the pivot between two screen points, taken the short way round
// (-180, 180], so crossing below the pivot (where the signed angle jumps from +180 to -180) is a
// small turn, not a reversal.
float FingerTurn(const Engine::Vector2& previous, const Engine::Vector2& current, const Engine::Vector2& pivot);

// +1 when the finger turned counter-clockwise, -1 otherwise (a finger moving straight to or from
// the pivot included).
float TurnSign(float fingerTurn);

// The object's angle about z is inside the window of half width `delta` around `winAngle`, on
// the circle: 358 is 7 degrees from 5, and -5 is 355. Both bounds are strict.
bool InsideWinWindow(float angle, float winAngle, float delta);

}  // namespace Games::Mechanics::RotateDrags
