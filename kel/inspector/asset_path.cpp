/*
 * Cuts the resource-relative, extensionless part out of a project path, then has the engine check
 * it before it is used for loading. Both steps report failure as an empty string, which Load turns
 * into null.
 */
#include "kel/inspector/asset_path.hpp"

#include "engine/core/log.hpp"

namespace Kel::Inspector {

std::string AssetPath::ConvertToResourcesPath(std::string_view projectPath) {
  if (projectPath.empty()) return {};
  const size_t folder = projectPath.find(RESOURCES_FOLDER_NAME);
  if (folder == std::string_view::npos) return {};
  const size_t start = folder + RESOURCES_FOLDER_NAME.size();
  const size_t dot = projectPath.rfind('.');
  // The last dot may belong to an earlier folder, as in "Assets/v1.2/Resources/Items". Without the
  // second test, dot - start would wrap around and the substring would run to the end.
  if (dot == std::string_view::npos || dot < start) {
    Engine::Log::Error("[AssetPath] ConvertToResourcesPath : no extension after the resources folder in '" +
                       Engine::Log::Escape(projectPath) + "'");
    return {};
  }
  return std::string(projectPath.substr(start, dot - start));
}

std::string AssetPath::ConfinedResourcesPath(std::string_view projectPath) {
  std::string converted = ConvertToResourcesPath(projectPath);
  if (converted.empty()) return {};
  std::string error;
  if (!Engine::Assets::ConfinedPath(converted, error)) {
    Engine::Log::Error("[AssetPath] Load : refused '" + Engine::Log::Escape(converted) + "': " + error);
    return {};
  }
  return converted;
}

}  // namespace Kel::Inspector
