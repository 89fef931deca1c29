/*
 * Builds and copies materials and keeps their keyword switches. A material refers to its shader by
 * name, so both Create forms end in the one that takes a name.
 */
#include "engine/render/material.hpp"

#include "engine/core/log.hpp"

namespace Engine {

std::shared_ptr<Material> Material::Create(std::string shaderName) {
  auto material = std::make_shared<Material>();
  // The name must be set before shaderName is moved from.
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
  // Assigns only the property base, leaving the name set above and the other Asset state of the
  // copy alone.
  static_cast<ShaderProperties&>(*copy) = source;
  copy->keywords_ = source.keywords_;
  return copy;
}

void Material::EnableKeyword(std::string_view keyword) { SetKeyword(keyword, true); }
void Material::DisableKeyword(std::string_view keyword) { SetKeyword(keyword, false); }
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  const auto it = keywords_.find(keyword);
  return it != keywords_.end() && it->second;
}

void Material::SetKeyword(std::string_view keyword, bool enabled) {
  // Disabling stores false instead of erasing; a keyword that was never set also reads as
  // disabled.
  if (const auto it = keywords_.find(keyword); it != keywords_.end())
    it->second = enabled;
  else
    keywords_.emplace(std::string(keyword), enabled);
}

}  // namespace Engine
