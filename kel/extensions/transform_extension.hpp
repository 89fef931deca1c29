#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/bounds.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"

namespace Kel::Extensions {

struct TransformExtension {
  // Hands every direct child back to the pool service, last child first, looking the service up
  // in the service locator for each child and calling its Despawn with the child's object. The
  // pool service's key type is the template argument; a missing service is a null reference.
  template <class TPoolService = Pools::IPoolService>
  static void DestroyChildren(Engine::Transform& transform) {
    for (int i = transform.ChildCount() - 1; i >= 0; --i) {
      if (i >= transform.ChildCount()) continue;
      auto child = transform.GetChild(i).GetSceneObject().SelfRef();
      auto pool = Kel::Services::ServiceLocator::GetService<TPoolService>();
      if (!pool) throw Engine::NullReferenceException("DestroyChildren: no pool service is registered");
      pool->Despawn(child);
    }
  }

  // Destroys (at the end of the frame, not through the pool) every object below the transform, at
  // any depth and active or not, whose name equals `name` (exact) or contains it; never the
  // transform's own object. Candidates go from the last found to the first.
  static void DestroyChildren(Engine::Transform& transform, std::string_view name, bool exact);

  // The child at `name` (a direct child or an "a/b" path); when missing and canCreateIfNull, a
  // new empty child of that name at local position zero.
  static Engine::Transform* GetChildByName(Engine::Transform& transform, std::string_view name, bool canCreateIfNull);

  // Re-parents keeping the world pose, then resets local scale to one and local position to zero.
  static void SetParentUI(Engine::Transform& transform, Engine::Transform& parent);

  // Turns about z so the x (or y) axis points at the target; any earlier rotation is replaced.
  static void LookAtAxisX2D(Engine::Transform& transform, const Engine::Vector3& target);
  static void LookAtAxisX2D(Engine::Transform& transform, const Engine::Transform& target);
  static void LookAtAxisY2D(Engine::Transform& transform, const Engine::Vector3& target);
  static void LookAtAxisY2D(Engine::Transform& transform, const Engine::Transform& target);

  // The smallest box holding the world boxes of every active, enabled renderer on the object and
  // below it. Zero-sized box at the origin when there is none.
  static Engine::Bounds CombineBounds(const Engine::Transform& transform);

  // World positions of the direct children, in child order.
  static std::vector<Engine::Vector3> GetChildrenPositions(const Engine::Transform& root);

  // Where, in the canvas's own coordinates measured from its pivot, a UI element sits over the
  // world point.
  static Engine::Vector2 WorldToCanvasPosition(const Engine::RectTransform& canvas, const Engine::Camera& camera,
                                               const Engine::Vector3& position);

  // The unsigned angle in degrees between two vectors (0 when either is near zero).
  static float UnsignedAngle(const Engine::Vector3& from, const Engine::Vector3& to);
};

struct TransformExtensions {
  // The same transform as a rect transform, or null.
  static Engine::RectTransform* rectTransform(Engine::Transform& transform) {
    return dynamic_cast<Engine::RectTransform*>(&transform);
  }
  // Anchors fill the parent (0,0)-(1,1), anchored position zero; the size offset is kept.
  static void StretchFull(Engine::RectTransform& rectTransform);
  static void SetParentUI(Engine::Transform& transform, Engine::Transform& parent) {
    TransformExtension::SetParentUI(transform, parent);
  }
};

}  // namespace Kel::Extensions
