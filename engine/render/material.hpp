#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/asset.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/shader_properties.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

// A shader by name plus named properties. Properties exist once set; there is no shader reflection,
// so HasProperty answers whether a value was set (or came with the material). Materials are assets:
// Assets::Load<Material>("Sprite-Outline") reads "Sprite-Outline.mat" (JSON: "shader", and optional
// "floats", "colors" as [r, g, b, a], "textures" as content paths) from the content root.
class Material : public Asset, public ShaderProperties {
 public:
  static std::shared_ptr<Material> Create(std::string shaderName);
  // Null, with a log line, for a null shader.
  static std::shared_ptr<Material> Create(const std::shared_ptr<Shader>& shader);
  // A copy with the same shader and properties; the name gets " (Instance)" as instances do.
  static std::shared_ptr<Material> CreateCopy(const Material& source);

  const std::string& ShaderName() const { return shaderName_; }
  void SetShaderName(std::string name) { shaderName_ = std::move(name); }
  // The built-in shader of the material's shader name (null when there is none).
  std::shared_ptr<Shader> GetShader() const { return Shader::Find(shaderName_); }
  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
  // "_Color" and "_MainTex", the conventional main colour and texture.
  Color GetMainColor() const { return HasProperty("_Color") ? GetColor("_Color") : Color::white; }
  void SetMainColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  // Named shader keywords (switches).
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;

 private:
  void SetKeyword(std::string_view keyword, bool enabled);

  std::string shaderName_;
  int renderQueue_ = 3000;
  std::map<std::string, bool, std::less<>> keywords_;
};

}  // namespace Engine
