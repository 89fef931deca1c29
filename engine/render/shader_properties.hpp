#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

// Named shader property values: what a material carries and what a property block lays over it.
// There is no shader reflection, so a property exists once it was set.
class ShaderProperties {
 public:
  bool IsEmpty() const { return floats_.empty() && colors_.empty() && vectors_.empty() && textures_.empty(); }
  void Clear();
  bool HasProperty(std::string_view name) const;

  void SetFloat(std::string_view name, float value);
  // Missing properties read as 0 / clear / zero / null.
  float GetFloat(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value);
  Vector4 GetVector(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

}  // namespace Engine
