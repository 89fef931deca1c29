/*
 * Helpers over the engine's scene hierarchy that search, re-parent, aim and measure transforms,
 * holding no state of their own. The removal by name works in two passes: a recursive walk
 * collects the matches, then a second loop destroys them. Both look-at families rest on one
 * unsigned angle, to which each adds a sign from the side the target lies on. The rest are direct
 * conversions of positions and bounds.
 */
#include "kel/extensions/transform_extension.hpp"

#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/quaternion.hpp"

namespace Kel::Extensions {
namespace {

// Walks depth first and records a parent before anything below it, so the list order is top-down.
// A matching object does not stop the descent, so its own descendants are tested too. With exact
// false an empty name matches every object, since find returns 0 for it.
void CollectBelow(const Engine::Transform& transform, std::string_view name, bool exact,
                  std::vector<Engine::Ref<Engine::SceneObject>>& found) {
  for (int i = 0; i < transform.ChildCount(); ++i) {
    auto& child = transform.GetChild(i);
    auto& object = child.GetSceneObject();
    const bool match = exact ? object.Name() == name : object.Name().find(name) != std::string::npos;
    if (match) found.push_back(object.SelfRef());
    CollectBelow(child, name, exact, found);
  }
}

}  // namespace

void TransformExtension::DestroyChildren(Engine::Transform& transform, std::string_view name, bool exact) {
  std::vector<Engine::Ref<Engine::SceneObject>> found;
  CollectBelow(transform, name, exact, found);
  // Nothing is destroyed until the walk is over, so child indices stay valid while it runs. Going
  // backwards handles descendants before ancestors: if A holds B and both match, the list is A, B
  // and B is destroyed first.
  for (auto it = found.rbegin(); it != found.rend(); ++it) Engine::Object::Destroy(*it);
}

Engine::Transform* TransformExtension::GetChildByName(Engine::Transform& transform, std::string_view name,
                                                      bool canCreateIfNull) {
  // An existing child is returned as it is; only a newly created one has its local position set.
  if (auto* child = transform.Find(name)) return child;
  if (!canCreateIfNull) return nullptr;
  auto created = Engine::SceneObject::Create(std::string(name), &transform);
  auto& child = created->GetTransform();
  child.SetLocalPosition(Engine::Vector3(0.0f));
  return &child;
}

void TransformExtension::SetParentUI(Engine::Transform& transform, Engine::Transform& parent) {
  // The reparenting must come first: keeping the world pose rewrites the local values, which would
  // undo the two resets. Local rotation is not reset and stays as the reparenting left it.
  transform.SetParent(&parent, true);
  transform.SetLocalScale(Engine::Vector3(1.0f));
  transform.SetLocalPosition(Engine::Vector3(0.0f));
}

// Divides the dot product by the product of the lengths and takes the arc cosine. For (1,0,0) and
// (1,1,0) that is 1 / 1.414 = 0.707, which gives 45 degrees.
float TransformExtension::UnsignedAngle(const Engine::Vector3& from, const Engine::Vector3& to) {
  const double root = std::sqrt(static_cast<double>(glm::dot(from, from)) * static_cast<double>(glm::dot(to, to)));
  // Keeps a zero-length vector, such as a target at the object's own position, from causing a
  // division by zero.
  if (root < 1e-15) return 0.0f;
  // Rounding can push the ratio of parallel vectors slightly past 1, where acos would return NaN.
  const double cosine = std::clamp(static_cast<double>(glm::dot(from, to)) / root, -1.0, 1.0);
  return static_cast<float>(std::acos(cosine)) * 57.29578f;
}

void TransformExtension::LookAtAxisX2D(Engine::Transform& transform, const Engine::Vector3& target) {
  const Engine::Vector3 self = transform.Position();
  float angle = UnsignedAngle(Engine::Vector3(1, 0, 0), target - self);
  // The angle carries no direction, so a target that is not above the object gets a negative turn.
  // From the origin, a target at (0,-2,0) gives 90, then -90.
  if (!(target.y > self.y)) angle = -angle;
  transform.SetLocalRotation(Engine::Quat::Euler(0.0f, 0.0f, angle));
}

void TransformExtension::LookAtAxisX2D(Engine::Transform& transform, const Engine::Transform& target) {
  LookAtAxisX2D(transform, target.Position());
}

void TransformExtension::LookAtAxisY2D(Engine::Transform& transform, const Engine::Vector3& target) {
  const Engine::Vector3 self = transform.Position();
  float angle = UnsignedAngle(Engine::Vector3(0, 1, 0), target - self);
  // A positive turn about z carries the y axis towards negative x, so only a target on the left
  // keeps the positive sign. From the origin, (3,0,0) gives -90.
  if (!(target.x < self.x)) angle = -angle;
  transform.SetLocalRotation(Engine::Quat::Euler(0.0f, 0.0f, angle));
}

void TransformExtension::LookAtAxisY2D(Engine::Transform& transform, const Engine::Transform& target) {
  LookAtAxisY2D(transform, target.Position());
}

std::vector<Engine::Vector3> TransformExtension::GetChildrenPositions(const Engine::Transform& root) {
  std::vector<Engine::Vector3> positions;
  positions.reserve(static_cast<size_t>(root.ChildCount()));
  for (int i = 0; i < root.ChildCount(); ++i) positions.push_back(root.GetChild(i).Position());
  return positions;
}

Engine::Vector2 TransformExtension::WorldToCanvasPosition(const Engine::RectTransform& canvas,
                                                          const Engine::Camera& camera,
                                                          const Engine::Vector3& position) {
  const Engine::Vector3 viewport = camera.WorldToViewportPoint(position);
  const Engine::Vector2 size = canvas.SizeDelta();
  const Engine::Vector2 pivot = canvas.Pivot();
  // Scales the viewport fraction to canvas units, then moves the origin from the corner to the
  // pivot. With size 800x600, pivot (0.5,0.5) and viewport (0.75,0.5) the result is (600-400,
  // 300-300) = (200,0).
  return {viewport.x * size.x - size.x * pivot.x, viewport.y * size.y - size.y * pivot.y};
}

void TransformExtensions::StretchFull(Engine::RectTransform& rectTransform) {
  rectTransform.SetAnchorMin(Engine::Vector2(0.0f, 0.0f));
  rectTransform.SetAnchorMax(Engine::Vector2(1.0f, 1.0f));
  rectTransform.SetAnchoredPosition(Engine::Vector2(0.0f, 0.0f));
}

Engine::Bounds TransformExtension::CombineBounds(const Engine::Transform& transform) {
  Engine::Bounds combined;
  bool first = true;
  for (const auto& renderer : transform.GetSceneObject().GetComponentsInChildren<Engine::Renderer>(false)) {
    if (!renderer->IsActiveAndEnabled()) continue;
    // The first box replaces the default one instead of growing it; otherwise the origin would be
    // part of every result, and a lone box spanning 5 to 6 on x would come out as 0 to 6.
    if (first) {
      combined = renderer->GetBounds();
      first = false;
    } else {
      combined.Encapsulate(renderer->GetBounds());
    }
  }
  return combined;
}

}  // namespace Kel::Extensions
