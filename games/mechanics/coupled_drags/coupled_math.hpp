#pragma once

namespace Games::Mechanics::CoupledDrags {

// A limit holds an object that comes within this band of it.
inline constexpr float kLimitBand = 0.1f;
// A coupled move covers at most moveSpeed x kStepPerSpeed world units.
inline constexpr float kStepPerSpeed = 0.05f;

bool WithinLimitBand(float value, float limit);

// The finger's offset (pixels: only its sign and an upper bound count) as a step of at most
// `maxStep` world units.
float LimitedStep(float offset, float maxStep);

// A step cut so that it ends at the limit instead of passing it: a step longer than the limit
// band would otherwise jump across the band and go on beyond the limit. An object already past
// the limit may only come back.
float StopAtLowerLimit(float step, float position, float lowerLimit);
float StopAtUpperLimit(float step, float position, float upperLimit);

// The mover's step in a mirrored pair (the follower takes the negated step): neither of the two
// ends below the common lower limit.
float MirroredStep(float offset, float maxStep, float moverY, float followerY, float lowerLimit);

// The pair's win: both at nearly the same height (strict).
bool GroupLevel(float y1, float y2, float delta);
// A linked object's win on release: inclusive on the vertical axis, strict on the horizontal.
bool LinkedAtGoal(float coordinate, float goal, float delta, bool vertical);

}  // namespace Games::Mechanics::CoupledDrags
