/*
 * Stores property values in four maps, one per value type, which the setters and getters reach
 * through two shared templates. The maps are independent, so one name can hold a float and a color
 * at once.
 */
#include "engine/render/shader_properties.hpp"

namespace Engine {

namespace {
// Looks the name up first, so overwriting a value builds no key string; only a new name does.
template <class Map, class Value>
void Put(Map& map, std::string_view name, Value value) {
  if (auto it = map.find(name); it != map.end())
    it->second = std::move(value);
  else
    map.emplace(std::string(name), std::move(value));
}
// The fallback's type alone decides the return type, which is why GetTexture passes an empty
// shared_ptr instead of nullptr.
template <class Map, class Value>
Value Get(const Map& map, std::string_view name, Value fallback) {
  auto it = map.find(name);
  return it != map.end() ? it->second : fallback;
}
}  // namespace

void ShaderProperties::Clear() {
  floats_.clear();
  colors_.clear();
  vectors_.clear();
  textures_.clear();
}

bool ShaderProperties::HasProperty(std::string_view name) const {
  // Presence counts, not the value: a texture set to null still makes its name a property.
  return floats_.contains(name) || colors_.contains(name) || vectors_.contains(name) || textures_.contains(name);
}

void ShaderProperties::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
float ShaderProperties::GetFloat(std::string_view name) const { return Get(floats_, name, 0.0f); }
void ShaderProperties::SetColor(std::string_view name, const Color& value) { Put(colors_, name, value); }
Color ShaderProperties::GetColor(std::string_view name) const { return Get(colors_, name, Color::clear); }
void ShaderProperties::SetVector(std::string_view name, const Vector4& value) { Put(vectors_, name, value); }
Vector4 ShaderProperties::GetVector(std::string_view name) const { return Get(vectors_, name, Vector4(0.0f)); }
void ShaderProperties::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Put(textures_, name, std::move(texture));
}
std::shared_ptr<Texture> ShaderProperties::GetTexture(std::string_view name) const {
  return Get(textures_, name, std::shared_ptr<Texture>());
}

}  // namespace Engine
