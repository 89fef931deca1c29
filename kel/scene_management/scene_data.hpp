#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <optional>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/data_asset.hpp"
#include "engine/registry/type_ref.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/templates/template.hpp"

namespace Kel::SceneManagement {

// Ties a scene-controller class to an engine scene and to the templates shown while the scene is
// entered and left. Read from content as a data asset.
class SceneData : public Engine::DataAsset {
 public:
  using TemplatePtr = std::shared_ptr<Engine::Template>;

  const std::string& SceneName() const { return _sceneName; }
  // The controller class, or nothing when the stored name is empty or names no registered type.
  std::optional<std::type_index> SceneType() const;
  const Engine::TypeRef& SceneTypeRef() const { return _sceneType; }
  const TemplatePtr& LoadingScenePrefab() const { return _loadingScenePrefab.Shared(); }
  const TemplatePtr& EnterTransitionPrefab() const { return _enterTransitionPrefab.Shared(); }
  const TemplatePtr& ExitTransitionPrefab() const { return _exitTransitionPrefab.Shared(); }

  std::string _sceneName;
  Engine::TypeRef _sceneType;
  Engine::AssetRef<Engine::Template> _loadingScenePrefab;
  Engine::AssetRef<Engine::Template> _enterTransitionPrefab;
  Engine::AssetRef<Engine::Template> _exitTransitionPrefab;
};

}  // namespace Kel::SceneManagement
