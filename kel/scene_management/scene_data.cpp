/*
 * Turns the stored controller class name into the C++ type used for lookups.
 */
#include "kel/scene_management/scene_data.hpp"

namespace Kel::SceneManagement {

std::optional<std::type_index> SceneData::SceneType() const {
  const Engine::TypeInfo* info = _sceneType.Resolve();
  if (!info) return std::nullopt;
  return info->cppType;
}

}  // namespace Kel::SceneManagement
