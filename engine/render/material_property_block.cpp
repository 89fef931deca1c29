/*
 * Keeps shader values by name in four separate maps, one for each value type; setters go through
 * Put, which overwrites or inserts, and getters through Get, which answers a default for an
 * unknown name.
 */
#include "engine/render/material_property_block.hpp"

namespace Engine {

namespace {
template <class Map, class Value>
void Put(Map& map, std::string_view name, Value value) {
  // The lookup takes the string_view as it is, so a std::string key is built just when the name is
  // new.
  if (auto it = map.find(name); it != map.end())
    it->second = std::move(value);
  else
    map.emplace(std::string(name), std::move(value));
}
template <class Map, class Value>
Value Get(const Map& map, std::string_view name, Value fallback) {
  auto it = map.find(name);
  // A stored value equal to the fallback looks the same as a missing name; HasProperty tells them
  // apart.
  return it != map.end() ? it->second : fallback;
}
}  // namespace

void MaterialPropertyBlock::Clear() {
  floats_.clear();
  colors_.clear();
  vectors_.clear();
  textures_.clear();
}

bool MaterialPropertyBlock::HasProperty(std::string_view name) const {
  // Setters touch one map each, so a name set as a float and then as a colour sits in both.
  return floats_.contains(name) || colors_.contains(name) || vectors_.contains(name) || textures_.contains(name);
}

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
float MaterialPropertyBlock::GetFloat(std::string_view name) const { return Get(floats_, name, 0.0f); }
void MaterialPropertyBlock::SetColor(std::string_view name, const Color& value) { Put(colors_, name, value); }
Color MaterialPropertyBlock::GetColor(std::string_view name) const { return Get(colors_, name, Color::clear); }
void MaterialPropertyBlock::SetVector(std::string_view name, const Vector4& value) { Put(vectors_, name, value); }
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const { return Get(vectors_, name, Vector4(0.0f)); }
void MaterialPropertyBlock::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Put(textures_, name, std::move(texture));
}
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(std::string_view name) const {
  return Get(textures_, name, std::shared_ptr<Texture>());
}

}  // namespace Engine
