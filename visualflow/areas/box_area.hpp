#pragma once
#include "engine/physics/collider2d.hpp"
#include "visualflow/areas/base_area.hpp"

namespace VisualFlow::Areas {

// A world-axis-aligned rectangle of `size` around the area's position. Containment answers by
// `size` and the position alone (no depth, rotation, scale or collider size); touching and
// picking go through the collider, which may differ from `size` when the template supplies it.
class BoxArea : public BaseArea {
 public:
  Engine::Vector2 size{1.0f, 1.0f};
  // Set in the template, or created at the component's creation: a trigger box of `size`.
  Engine::Ref<Engine::BoxCollider2D> boxCollider;
  // The area's own transform, taken at creation.
  Engine::Ref<Engine::Transform> trans;
  // Where MoveBoxArea puts the area.
  Engine::Vector2 targetPos{0.0f, 0.0f};

  Engine::Vector3 Center() const override;
  Engine::Ref<Engine::Collider2D> Collider() const override;
  bool Intersect(const BaseArea& otherArea) const override;
  // Edges count as inside.
  bool ContainsWorldSpace(const Engine::Vector2& position) const override;
  // The camera's ray through the point against the flat box of `size` at the area's depth.
  bool ContainsScreenPosition(const Engine::Vector2& screenPos, const Engine::Camera& renderCamera) const override;
  void Occupy(const Engine::Vector2& position) override;

  // World position (targetPos.x, targetPos.y, 0); for template events.
  void MoveBoxArea();

 protected:
  void Awake() override;

 private:
  Engine::Vector3 Position() const;
};

}  // namespace VisualFlow::Areas
