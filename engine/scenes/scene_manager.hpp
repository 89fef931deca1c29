#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/async_operation.hpp"
#include "engine/core/scene.hpp"

namespace Engine {

enum class LoadSceneMode { Single };

// State of one scene load; progress stops at 0.9 until activation is allowed.
class SceneLoadOperation : public AsyncOperation {
 public:
  std::string sceneName;
  bool allowSceneActivation = true;
};

class SceneLoadHandle : public AsyncOperationHandle {
 public:
  SceneLoadHandle() = default;
  explicit SceneLoadHandle(std::shared_ptr<SceneLoadOperation> op) : AsyncOperationHandle(op), scene_(std::move(op)) {}
  bool AllowSceneActivation() const { return scene_ && scene_->allowSceneActivation; }
  void SetAllowSceneActivation(bool allow) const {
    if (scene_) scene_->allowSceneActivation = allow;
  }

 private:
  std::shared_ptr<SceneLoadOperation> scene_;
};

// Scenes from scene templates: content/scenes/<name>.json holds a list of root objects.
//
// Activation (in the SceneLoaded stage of a frame): the new scene replaces the active one (its old
// objects are destroyed; objects kept across loads stay), the new roots are built with fields and
// references set, then switched on, so their Awake and OnEnable run; right after, in the same
// stage, the scene-loaded notification fires; Start follows in that frame's Start stage.
//  - LoadSceneAsync: the template loads through Assets (a later frame); progress is held at 0.9
//    while AllowSceneActivation is false; activation happens in the first SceneLoaded stage that
//    finds the template loaded and activation allowed; then the handle completes.
//  - LoadScene: reads the template at once; outside a frame it activates inside the call,
//    inside a frame at the next frame's SceneLoaded stage (a caller's own object must not vanish
//    under it).
class SceneManager {
 public:
  using SceneLoadedHandler = std::function<void(Scene& scene, LoadSceneMode mode)>;
  using SubscriptionId = uint64_t;

  static SubscriptionId SubscribeSceneLoaded(SceneLoadedHandler handler);
  static void UnsubscribeSceneLoaded(SubscriptionId id);

  static SceneLoadHandle LoadSceneAsync(std::string_view name);
  // False (logged) when the scene template cannot be read.
  static bool LoadScene(std::string_view name);
  static Scene& GetActiveScene();
  static bool IsLoading();
};

}  // namespace Engine
