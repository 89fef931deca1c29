#include "engine/render/material.hpp"

#include "engine/core/log.hpp"

namespace Engine {

namespace {
template <class Map, class Value>
void Put(Map& map, std::string_view name, Value value) {
  auto it = map.find(name);
  if (it != map.end())
    it->second = std::move(value);
  else
    map.emplace(std::string(name), std::move(value));
}
template <class Map, class Value>
Value Get(const Map& map, std::string_view name, Value fallback) {
  auto it = map.find(name);
  return it != map.end() ? it->second : fallback;
}
}  // namespace

std::shared_ptr<Material> Material::Create(std::string shaderName) {
  auto material = std::make_shared<Material>();
  material->SetName(shaderName);
  material->shaderName_ = std::move(shaderName);
  return material;
}

std::shared_ptr<Material> Material::Create(const std::shared_ptr<Shader>& shader) {
  if (!shader) {
    Log::Error("Material.Create: the shader is missing");
    return nullptr;
  }
  return Create(shader->Name());
}

std::shared_ptr<Material> Material::CreateCopy(const Material& source) {
  auto copy = std::make_shared<Material>();
  copy->SetName(source.Name() + " (Instance)");
  copy->shaderName_ = source.shaderName_;
  copy->renderQueue_ = source.renderQueue_;
  copy->floats_ = source.floats_;
  copy->colors_ = source.colors_;
  copy->vectors_ = source.vectors_;
  copy->textures_ = source.textures_;
  copy->keywords_ = source.keywords_;
  return copy;
}

bool Material::HasProperty(std::string_view name) const {
  return floats_.contains(name) || colors_.contains(name) || vectors_.contains(name) || textures_.contains(name);
}

void Material::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
float Material::GetFloat(std::string_view name) const { return Get(floats_, name, 0.0f); }
void Material::SetColor(std::string_view name, const Color& value) { Put(colors_, name, value); }
Color Material::GetColor(std::string_view name) const { return Get(colors_, name, Color::clear); }
void Material::SetVector(std::string_view name, const Vector4& value) { Put(vectors_, name, value); }
Vector4 Material::GetVector(std::string_view name) const { return Get(vectors_, name, Vector4(0.0f)); }
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Put(textures_, name, std::move(texture));
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  return Get(textures_, name, std::shared_ptr<Texture>());
}

void Material::EnableKeyword(std::string_view keyword) { Put(keywords_, keyword, true); }
void Material::DisableKeyword(std::string_view keyword) { Put(keywords_, keyword, false); }
bool Material::IsKeywordEnabled(std::string_view keyword) const { return Get(keywords_, keyword, false); }

}  // namespace Engine
