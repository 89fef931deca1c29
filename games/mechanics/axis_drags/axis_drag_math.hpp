#pragma once
#include <cstdint>

#include "engine/math/vector.hpp"

namespace Games::Mechanics::AxisDrags {

// The quadratic Bezier curve through p0 (t = 0) and p2 (t = 1) pulled toward p1; t is clamped to
// 0..1 and only x and y take part.
Engine::Vector2 Bezier(float t, const Engine::Vector2& p0, const Engine::Vector2& p1, const Engine::Vector2& p2);

// Where `coordinate` lies between the lower and upper limit: 0 at the lower, 1 at the upper. Equal
// limits leave no travel to measure, so the handle counts as at the start.
float AxisProgress(float coordinate, float lower, float upper);

// A path handle is released close enough to its goal.
inline constexpr float kProgressTolerance = 0.008f;
bool ProgressReached(float progress, float targetProgress);

// Screen directions of a finger movement.
enum class DragDirection : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };
// The main direction from `previous` to `current`; a movement with equal horizontal and vertical
// parts counts as vertical.
DragDirection GetDragDirection(const Engine::Vector2& previous, const Engine::Vector2& current);

// The free rectangle of a plug and the two sockets beyond its upper and lower edge.
struct PlugLimits {
  float upper = 0.0f;
  float lower = 0.0f;
  float right = 0.0f;
  float left = 0.0f;
  float winUpY = 0.0f;
  float winUpX = 0.0f;
  float winDownY = 0.0f;
  float winDownX = 0.0f;
  // Alignment tolerance for entering the upper socket; the lower one uses kPlugDownAlignment.
  float delta = 0.0f;
};
inline constexpr float kPlugDownAlignment = 0.05f;
inline constexpr float kPlugAccepted = 0.05f;
inline constexpr float kPlugMaxStep = 1.0f;

// One move of a plug whose socket is above (or below) the rectangle: at most kPlugMaxStep toward
// position + offset (sideways only while `canSideMove`), then held inside the rectangle unless it
// is lined up with the socket, and never deeper than the socket.
Engine::Vector3 MovePlugUp(const Engine::Vector3& position, const Engine::Vector2& offset, bool canSideMove,
                           const PlugLimits& limits);
Engine::Vector3 MovePlugDown(const Engine::Vector3& position, const Engine::Vector2& offset, bool canSideMove,
                             const PlugLimits& limits);
// Past the edge toward its socket, the plug no longer moves sideways.
bool PlugCanSideMove(const Engine::Vector3& position, bool socketUp, const PlugLimits& limits);
// Released in the socket and within kPlugAccepted of its x.
bool PlugAcceptedUp(const Engine::Vector3& position, const PlugLimits& limits);
bool PlugAcceptedDown(const Engine::Vector3& position, const PlugLimits& limits);

}  // namespace Games::Mechanics::AxisDrags
