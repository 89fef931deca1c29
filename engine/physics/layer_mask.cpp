/*
 * Translates between layer names, indices and bit masks through one name table, kept as a Player
 * module and shared by the static methods. Lookups read it and SetLayerName writes it.
 */
#include "engine/physics/layer_mask.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"

namespace Engine {

namespace {

struct LayerNames : IEngineModule {
  std::array<std::string, LayerMask::kLayerCount> names;
  LayerNames() {
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
  }
};

bool IsBuiltIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match layer 3.
  if (name.empty()) return -1;
  const auto& names = Player::Module<LayerNames>().names;
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Player::Module<LayerNames>().names[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount || IsBuiltIn(layer)) {
    Log::Error("LayerMask: layer " + std::to_string(layer) + " cannot be named.");
    return false;
  }
  // Duplicates are accepted, and NameToLayer then finds the lowest index.
  Player::Module<LayerNames>().names[static_cast<size_t>(layer)] = std::string(name);
  return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  // An unknown name yields -1, which MaskOf turns into 0. "Default" and "UI" give 1 | 32 = 33.
  for (std::string_view n : names) mask |= MaskOf(NameToLayer(n));
  return mask;
}

}  // namespace Engine
