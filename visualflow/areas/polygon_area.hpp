#pragma once
#include "engine/physics/collider2d.hpp"
#include "visualflow/areas/base_area.hpp"

namespace VisualFlow::Areas {

// An area shaped by its polygon collider, which the template must supply; every question goes
// to that collider (a missing one is a NullReferenceException).
class PolygonArea : public BaseArea {
 public:
  Engine::Ref<Engine::PolygonCollider2D> polygonCollider;

  // The centre of the collider's world bounding box.
  Engine::Vector3 Center() const override;
  Engine::Ref<Engine::Collider2D> Collider() const override;
  bool Intersect(const BaseArea& otherArea) const override;
  bool ContainsWorldSpace(const Engine::Vector2& position) const override;
  // The screen point at depth 0 through the camera, then the world-point test at its x and y.
  bool ContainsScreenPosition(const Engine::Vector2& screenPos, const Engine::Camera& renderCamera) const override;
  void Occupy(const Engine::Vector2& position) override;
};

}  // namespace VisualFlow::Areas
