/*
 * Turns a JSON material file into a Material with its shader, numbers, colours and textures. Data
 * goes from the file text to a parsed object, then section by section into the new material. The
 * first problem stops the load with a null result and a reason in error, so callers do not get a
 * half-filled material.
 */
#include "engine/render/material_loader.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/registry/type_registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/shader.hpp"

namespace Engine {

std::shared_ptr<Asset> LoadMaterial(const Assets::LoadRequest& request, std::string& error) {
  std::string text;
  if (!Assets::ReadFile(request, text, error)) return nullptr;
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next check
  // catches.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = request.relativePath + ": malformed material (expected a JSON object)";
    return nullptr;
  }
  const auto shaderName = json.find("shader");
  if (shaderName == json.end() || !shaderName->is_string()) {
    error = request.relativePath + ": material without a \"shader\" name";
    return nullptr;
  }
  // Looked up here so that a misspelt name fails the load; the material itself keeps only the
  // name.
  auto shader = Shader::Find(shaderName->get<std::string>());
  if (!shader) {
    error = request.relativePath + ": unknown shader '" + shaderName->get<std::string>() + "'";
    return nullptr;
  }
  auto material = Material::Create(shader);
  // Each of the three sections may be absent, but one of the wrong type fails the whole load.
  if (const auto floats = json.find("floats"); floats != json.end()) {
    if (!floats->is_object()) {
      error = request.relativePath + ": \"floats\" must be an object";
      return nullptr;
    }
    for (const auto& [name, value] : floats->items()) {
      if (!value.is_number()) {
        error = request.relativePath + ": float '" + name + "' is not a number";
        return nullptr;
      }
      material->SetFloat(name, value.get<float>());
    }
  }
  if (const auto colors = json.find("colors"); colors != json.end()) {
    if (!colors->is_object()) {
      error = request.relativePath + ": \"colors\" must be an object";
      return nullptr;
    }
    for (const auto& [name, value] : colors->items()) {
      // The array and size tests come first, so indexes 0 to 3 exist when the colour is built.
      if (!value.is_array() || value.size() != 4 ||
          !std::all_of(value.begin(), value.end(), [](const Json& c) { return c.is_number(); })) {
        error = request.relativePath + ": colour '" + name + "' must be [r, g, b, a]";
        return nullptr;
      }
      material->SetColor(
          name, Color(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()));
    }
  }
  if (const auto textures = json.find("textures"); textures != json.end()) {
    if (!textures->is_object()) {
      error = request.relativePath + ": \"textures\" must be an object";
      return nullptr;
    }
    for (const auto& [name, value] : textures->items()) {
      if (!value.is_string()) {
        error = request.relativePath + ": texture '" + name + "' must be a content path";
        return nullptr;
      }
      // Receives the texture's own failure reason, which is then wrapped with this material's path
      // and the property name.
      std::string inner;
      auto texture =
          std::dynamic_pointer_cast<Texture2D>(Assets::LoadQuiet(typeid(Texture2D), value.get<std::string>(), inner));
      if (!texture) {
        error = request.relativePath + ": texture '" + name + "': " + inner;
        return nullptr;
      }
      material->SetTexture(name, texture);
    }
  }
  return material;
}

}  // namespace Engine
