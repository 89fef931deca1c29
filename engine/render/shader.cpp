/*
 * Hands out shader objects by name, making each on its first request and keeping it in a map that
 * later requests are answered from. Only names in the built-in list get an object.
 */
#include "engine/render/shader.hpp"

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"

namespace Engine {

const std::vector<std::string>& Shader::BuiltInNames() {
  static const std::vector<std::string> names = {"Sprites/Default",          "Sprites/Outline",
                                                 "ScratchCard/Mask",         "ScratchCard/Brush",
                                                 "ScratchCard/MaskProgress", "Hidden/ClearFlagsImageEffect"};
  return names;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  // Shaders are immutable and never unloaded, so one object per name lives for the process.
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
  // The map's transparent comparison takes the string_view directly, so a hit builds no string.
  if (auto it = shaders.find(name); it != shaders.end()) return it->second;
  const auto& names = BuiltInNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    // A failed name is not remembered, so each request for it searches the list and logs again.
    Log::Error("Shader.Find: no shader named '" + std::string(name) + "'");
    return nullptr;
  }
  auto shader = std::make_shared<Shader>();
  shader->SetName(std::string(name));
  shaders.emplace(std::string(name), shader);
  return shader;
}

}  // namespace Engine
