#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

// The 32 object layers (SceneObject::Layer() is the bit index) and their names. Built-in names:
// "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5; the others can be named
// by the game. Names live in the engine, so a fresh engine starts with the built-ins only.
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int Everything = -1;
  static constexpr int Nothing = 0;

  // Layer index for a name, -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // Name of a layer, empty when unnamed or out of range.
  static std::string LayerToName(int layer);
  // Names a user layer (index 3 or 6..31); false (and a log line) for a built-in or out-of-range one.
  static bool SetLayerName(int layer, std::string_view name);
  // Mask of the named layers; unknown names are skipped.
  static int GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  static int GetMask(const Names&... names) {
    return GetMask({std::string_view(names)...});
  }
  static constexpr int MaskOf(int layer) {
    return (layer >= 0 && layer < kLayerCount) ? static_cast<int>(1u << layer) : 0;
  }
  static constexpr bool Contains(int mask, int layer) { return (mask & MaskOf(layer)) != 0; }
};

}  // namespace Engine
