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
  static_cast<ShaderProperties&>(*copy) = source;
  copy->keywords_ = source.keywords_;
  return copy;
}

void Material::EnableKeyword(std::string_view keyword) { Put(keywords_, keyword, true); }
void Material::DisableKeyword(std::string_view keyword) { Put(keywords_, keyword, false); }
bool Material::IsKeywordEnabled(std::string_view keyword) const { return Get(keywords_, keyword, false); }

}  // namespace Engine
