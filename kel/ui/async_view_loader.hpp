#pragma once
#include <functional>
#include <string>

#include "engine/assets/async_operation.hpp"
#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/templates/template.hpp"

namespace Kel::UI {

// An addressable reference to a view template, as a template stores it: the address only. The
// asset is loaded on demand, never when the template is read.
struct ViewAssetReference {
  std::string address;

  bool RuntimeKeyIsValid() const { return !address.empty(); }
};

// Loads a view template by address, spawns it from the pool service and stretches it over its
// own rectangle. The load completes in a later frame, through the asset system's callback.
class AsyncViewLoader : public Engine::Component {
 public:
  // The load's status and the spawned view (null unless the load and the spawn succeeded).
  using LoadCallback = std::function<void(Engine::AsyncStatus, const Engine::Ref<Engine::SceneObject>&)>;

  bool WantsFrameSteps() const override { return false; }

  // Replaces the completion callback.
  void SetLoadAction(LoadCallback callback) { OnLoadCompleted = std::move(callback); }
  // Starts the load; a second call while a load is pending or loaded is refused with an error
  // line, since each load holds the asset once and Unload gives back only one hold.
  void Load();
  // Releases the loaded asset; a spawned view stays where it is.
  void Unload();
  // Puts `view` under `root` at unit scale and zero position, stretched to fill it.
  void ParentingView(Engine::Transform& view, Engine::Transform& root);

  bool IsLoaded() const { return isLoaded_; }
  bool IsLoading() const { return handle_.IsValid() && !isLoaded_; }

  // Set in the template.
  ViewAssetReference viewAssetReference;
  LoadCallback OnLoadCompleted;

 protected:
  void OnDestroy() override;

 private:
  void Completed(Engine::AsyncOperation& operation);

  Engine::AsyncOperationHandle handle_;
  bool isLoaded_ = false;
};

}  // namespace Kel::UI
