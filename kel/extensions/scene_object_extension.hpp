#pragma once
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/vector.hpp"

namespace Kel::Extensions {

// Layer masks are 32-bit sets, bit n for layer n.
struct LayerMaskExtension {
  // Bit (layer mod 32): layer 33 is bit 1, layer -1 bit 31.
  static int RemoveLayer(int mask, int layer) { return static_cast<int>(static_cast<unsigned>(mask) & ~Bit(layer)); }
  static int AddLayer(int mask, int layer) { return static_cast<int>(static_cast<unsigned>(mask) | Bit(layer)); }
  static bool Contains(int mask, const Engine::SceneObject& object) { return AddLayer(mask, object.Layer()) == mask; }

 private:
  static unsigned Bit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }
};

struct SceneObjectExtension {
  // False for a name no layer has.
  static bool CompareLayer(const Engine::SceneObject& object, std::string_view layerName);
  // The object and everything below it, active or not.
  static void SetLayerRecursively(Engine::SceneObject& object, int layer);
  // An unknown name logs an error and changes nothing.
  static void SetLayerRecursively(Engine::SceneObject& object, std::string_view layerName);
  // The object of the first 2D collider on layer `layerName` hit by the ray from the object's
  // world position along `direction` (normalised; 1e-5 or shorter counts as zero) within
  // maxDistance; null when nothing is hit or the layer name is unknown. A ray in the xy plane is
  // a 2D cast; one leaving it meets each collider where it crosses the collider's plane.
  static Engine::Ref<Engine::SceneObject> RaycastCollider2DTarget(const Engine::SceneObject& object,
                                                                  const Engine::Vector3& direction,
                                                                  std::string_view layerName, float maxDistance);
};

}  // namespace Kel::Extensions
