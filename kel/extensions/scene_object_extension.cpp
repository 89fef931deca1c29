/*
 * Layer and raycast helpers for scene objects. Layer names are resolved to numbers first, and a
 * negative result ends the call early with no match, a logged error or a null reference. The
 * raycast then chooses between two physics queries by whether the direction leaves the xy plane.
 */
#include "kel/extensions/scene_object_extension.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics2d.hpp"

namespace Kel::Extensions {

bool SceneObjectExtension::CompareLayer(const Engine::SceneObject& object, std::string_view layerName) {
  const int layer = Engine::LayerMask::NameToLayer(layerName);
  // The sign test keeps an unknown name from matching, whatever number the object holds.
  return layer >= 0 && object.Layer() == layer;
}

void SceneObjectExtension::SetLayerRecursively(Engine::SceneObject& object, int layer) {
  object.SetLayer(layer);
  const auto& transform = object.GetTransform();
  // Recurses one level per generation, so a parent is changed before its children.
  for (int i = 0; i < transform.ChildCount(); ++i) SetLayerRecursively(transform.GetChild(i).GetSceneObject(), layer);
}

void SceneObjectExtension::SetLayerRecursively(Engine::SceneObject& object, std::string_view layerName) {
  const int layer = Engine::LayerMask::NameToLayer(layerName);
  if (layer < 0) {
    // The name is cut to 64 bytes before escaping, so a long one cannot flood the log.
    Engine::Log::Error("SetLayerRecursively : no layer is named '" + Engine::Log::Escape(layerName.substr(0, 64)) +
                       "'");
    return;
  }
  SetLayerRecursively(object, layer);
}

Engine::Ref<Engine::SceneObject> SceneObjectExtension::RaycastCollider2DTarget(const Engine::SceneObject& object,
                                                                               const Engine::Vector3& direction,
                                                                               std::string_view layerName,
                                                                               float maxDistance) {
  const int layer = Engine::LayerMask::NameToLayer(layerName);
  if (layer < 0) return {};
  const float length = glm::length(direction);
  // Dividing by a near-zero length would give huge or NaN components. The zero vector used instead
  // has z = 0 and so takes the 2D cast below, while (0, 0, 5) becomes (0, 0, 1) and takes the
  // other query.
  const Engine::Vector3 unit = length > 1e-5f ? direction / length : Engine::Vector3(0.0f);
  const Engine::Vector3 origin = object.GetTransform().Position();
  const int mask = Engine::LayerMask::MaskOf(layer);
  // A ray lying in the 2D plane never crosses a collider's plane, so it is cast as a 2D ray; any
  // other ray is met where it crosses each collider's plane.
  const bool inPlane = std::fabs(unit.z) <= 1e-6f;
  const auto hit = inPlane
                       ? Engine::Physics2D::Raycast(Engine::Vector2(origin), Engine::Vector2(unit), maxDistance, mask)
                       : Engine::Physics2D::GetRayIntersection(Engine::Ray(origin, unit), maxDistance, mask);
  if (!hit) return {};
  return hit.collider->SceneObjectRef();
}

}  // namespace Kel::Extensions
