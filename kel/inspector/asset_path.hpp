#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/assets.hpp"

namespace Kel::Inspector {

// Turns a project path of an asset into the path the engine's resource loading uses.
class AssetPath {
 public:
  static constexpr std::string_view RESOURCES_FOLDER_NAME = "/Resources/";
  static constexpr std::string_view ASSETS_FOLDER_NAME = "Assets/";

  enum class Types { Project = 0, Resources = 1 };

  // Field marker for the template editor.
  class Attribute {
   public:
    explicit Attribute(std::type_index type) : m_Type(type) {}
    Types pathType() const { return m_PathType; }
    std::type_index type() const { return m_Type; }
    std::string SuperProperty() const { return "Complex string example"; }
    void Evulate() {}

   private:
    Types m_PathType = Types::Project;
    std::type_index m_Type;
  };

  // The part after the first "/Resources/" up to the last "." ("Assets/Art/Resources/Config/
  // Items.asset" gives "Config/Items"). Empty for an empty path, a path without "/Resources/", and
  // (with an error line) a path with no "." after that folder.
  static std::string ConvertToResourcesPath(std::string_view projectPath);

  // Loads the converted path through the engine's resources; null for an empty conversion and,
  // with an error line, for a path that leaves the content root.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view projectPath) {
    std::string converted = ConfinedResourcesPath(projectPath);
    if (converted.empty()) return nullptr;
    return Engine::Assets::Load<T>(converted);
  }

 private:
  static std::string ConfinedResourcesPath(std::string_view projectPath);
};

// A reference to a scene as templates store it.
struct SceneReference {
  std::string m_Name;
  std::string m_Path;
  int m_BuildIndex = -1;

  const std::string& name() const { return m_Name; }
  void set_name(std::string value) { m_Name = std::move(value); }
  const std::string& path() const { return m_Path; }
  void set_path(std::string value) { m_Path = std::move(value); }
  int buildIndex() const { return m_BuildIndex; }
  void set_buildIndex(int value) { m_BuildIndex = value; }
  bool isInBuild() const { return m_BuildIndex >= 0; }
};

// Field markers for the template editor; no run-time behaviour.
struct ColorHtmlPropertyAttribute {};
struct SceneSelectionAttribute {};

}  // namespace Kel::Inspector
