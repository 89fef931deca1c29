#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"

namespace VisualFlow::Areas {

// A flat region of a level's 2D scene that a gesture aims at. "Taken" is nothing but the area
// object's own active flag being off: Occupy switches it off, SetActive(true) reopens it.
class BaseArea : public Engine::Component {
 public:
  // Waypoints an item dropped here travels through afterwards; the area never reads them.
  std::vector<Engine::Ref<Engine::Transform>> movePosAfterSnap;

  virtual Engine::Vector3 Center() const = 0;
  virtual Engine::Ref<Engine::Collider2D> Collider() const = 0;
  // Whether the two colliders were touching after the last physics step.
  virtual bool Intersect(const BaseArea& otherArea) const = 0;
  virtual bool ContainsWorldSpace(const Engine::Vector2& position) const = 0;
  virtual bool ContainsScreenPosition(const Engine::Vector2& screenPos, const Engine::Camera& renderCamera) const = 0;
  virtual void Occupy(const Engine::Vector2& position) = 0;

  // The own active flag of the area's object, whatever its parents' state.
  bool Active() const;
  void SetActive(bool active);

  // Picks the area with a 2D point query at the screen point's world position (default raycast
  // layers): true when the first collider found there is this area's Collider. "First" is the
  // collider nearest the render camera along its forward axis (by its transform's world
  // position); at equal depth the one created last, as later objects lie over earlier ones.
  bool IsSelectedByScreenPosition(const Engine::Vector2& screenPosition, const Engine::Camera& renderCamera) const;

  // The collider the pick rule above reports first at a world point; null when none is there.
  static Engine::Ref<Engine::Collider2D> FirstColliderAt(const Engine::Vector2& worldPoint,
                                                         const Engine::Camera& renderCamera);

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace VisualFlow::Areas
