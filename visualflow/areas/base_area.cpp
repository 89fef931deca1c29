/*
 * Holds what the area shapes share: the taken flag, kept as the object's own active state, and the
 * picking of an area by screen point. IsSelectedByScreenPosition turns the point into a world
 * position, lets FirstColliderAt rank the colliders there, and compares the winner with what the
 * derived shape returns from Collider.
 */
#include "visualflow/areas/base_area.hpp"

#include <glm/geometric.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/physics/physics2d.hpp"

namespace VisualFlow::Areas {

bool BaseArea::Active() const { return GetSceneObject().ActiveSelf(); }

void BaseArea::SetActive(bool active) { GetSceneObject().SetActive(active); }

bool BaseArea::IsSelectedByScreenPosition(const Engine::Vector2& screenPosition,
                                          const Engine::Camera& renderCamera) const {
  const Engine::Vector3 world = renderCamera.ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0.0f});
  const auto first = FirstColliderAt({world.x, world.y}, renderCamera);
  const auto own = Collider();
  // Both must exist, so an empty spot never matches an area without a collider.
  return first && own && first.TryGet() == own.TryGet();
}

Engine::Ref<Engine::Collider2D> BaseArea::FirstColliderAt(const Engine::Vector2& worldPoint,
                                                          const Engine::Camera& renderCamera) {
  // Box2D's own report order follows its tree, not the scene, so the candidates are ranked here.
  const auto found = Engine::Physics2D::OverlapPointAll(worldPoint, Engine::Physics2D::DefaultRaycastLayers);
  const Engine::Transform& eye = renderCamera.GetTransform();
  const Engine::Vector3 eyePosition = eye.Position();
  const Engine::Vector3 forward = eye.Forward();
  Engine::Ref<Engine::Collider2D> best;
  float bestDepth = 0.0f;
  int64_t bestId = 0;
  for (const auto& candidate : found) {
    const Engine::Collider2D* c = candidate.TryGet();
    if (!c) continue;
    const float depth = glm::dot(c->GetTransform().Position() - eyePosition, forward);
    const int64_t id = c->GetInstanceID();
    // With depths 5, 3, 3 and ids 10, 11, 12, the second replaces the first as nearer and the
    // third replaces the second by its higher id.
    if (!best || depth < bestDepth || (depth == bestDepth && id > bestId)) {
      best = candidate;
      bestDepth = depth;
      bestId = id;
    }
  }
  return best;
}

}  // namespace VisualFlow::Areas
