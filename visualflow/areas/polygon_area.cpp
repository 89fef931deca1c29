/*
 * Answers the area questions from the polygon collider, so the results follow its actual shape; a
 * screen point is first turned into a world position and then takes the same path as a world
 * point. Occupying switches the area's object off and ignores the drop position.
 */
#include "visualflow/areas/polygon_area.hpp"

namespace VisualFlow::Areas {

Engine::Vector3 PolygonArea::Center() const { return polygonCollider->Bounds().center; }

Engine::Ref<Engine::Collider2D> PolygonArea::Collider() const { return polygonCollider; }

bool PolygonArea::Intersect(const BaseArea& otherArea) const {
  return polygonCollider->IsTouching(otherArea.Collider());
}

bool PolygonArea::ContainsWorldSpace(const Engine::Vector2& position) const {
  return polygonCollider->OverlapPoint(position);
}

bool PolygonArea::ContainsScreenPosition(const Engine::Vector2& screenPos, const Engine::Camera& renderCamera) const {
  const Engine::Vector3 world = renderCamera.ScreenToWorldPoint({screenPos.x, screenPos.y, 0.0f});
  return ContainsWorldSpace({world.x, world.y});
}

void PolygonArea::Occupy(const Engine::Vector2& /*position*/) { SetActive(false); }

}  // namespace VisualFlow::Areas
