/*
 * Stores the points of a polyline and works out its width, world positions and bounds. Points are
 * kept as given; useWorldSpace_ decides on reading whether the transform must convert them.
 */
#include "engine/render/line_renderer.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace Engine {

void LineRenderer::SetPositionCount(int count) {
  positions_.resize(static_cast<size_t>(std::max(count, 0)), Vector3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= PositionCount()) {
    Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range (count " +
               std::to_string(PositionCount()) + ")");
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return Vector3(0.0f);
  return positions_[static_cast<size_t>(index)];
}

float LineRenderer::WidthAt(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  // Start 1, end 3 and multiplier 2 give (1 + 2 * 0.25) * 2 = 3 at t = 0.25.
  return (startWidth_ + (endWidth_ - startWidth_) * t) * widthMultiplier_;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace_) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  for (const Vector3& p : positions_) out.push_back(GetTransform().TransformPoint(p));
  return out;
}

Bounds LineRenderer::LocalBounds() const {
  if (positions_.empty()) return {};
  // The box starts at the first point, not at the origin, so a distant line does not get bounds
  // stretching back to zero.
  Bounds box(useWorldSpace_ ? GetTransform().InverseTransformPoint(positions_[0]) : positions_[0], Vector3(0.0f));
  for (const Vector3& p : positions_) box.Encapsulate(useWorldSpace_ ? GetTransform().InverseTransformPoint(p) : p);
  // Width changes linearly, so the widest place is one of the ends.
  float width = std::max(std::abs(startWidth_), std::abs(endWidth_)) * std::abs(widthMultiplier_);
  box.Expand(width);
  return box;
}

}  // namespace Engine
