#include "kel/ui/async_view_loader.hpp"

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"
#include "kel/extensions/transform_extension.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"

namespace Kel::UI {

void AsyncViewLoader::Load() {
  if (handle_.IsValid()) {
    Engine::Log::Error("View asset is already loading or loaded: " + Engine::Log::Escape(viewAssetReference.address));
    return;
  }
  handle_ = Engine::Assets::LoadAsync<Engine::Template>(viewAssetReference.address);
  // The callback lives in the operation, so it holds neither the handle nor the loader.
  auto self = Engine::RefTo(this);
  handle_.Completed([self](Engine::AsyncOperation& operation) {
    if (auto* loader = self.TryGet()) loader->Completed(operation);
  });
}

void AsyncViewLoader::OnDestroy() {
  // A load still on its way would otherwise keep its hold on the asset for good.
  if (IsLoading()) Engine::Assets::Release(handle_);
  handle_.Reset();
}

void AsyncViewLoader::Completed(Engine::AsyncOperation& operation) {
  // A completion of a load this loader has already given up.
  if (&operation != handle_.Operation()) return;
  Engine::AsyncStatus status = operation.Status();
  Engine::Ref<Engine::SceneObject> instance;
  if (status == Engine::AsyncStatus::Succeeded) {
    isLoaded_ = true;
    auto pool = Services::ServiceLocator::GetService<Pools::IPoolService>();
    if (!pool) {
      Engine::Log::Error("No pool service to spawn the view " + Engine::Log::Escape(viewAssetReference.address));
      status = Engine::AsyncStatus::Failed;
    } else {
      instance = pool->Spawn(handle_.Result<Engine::Template>());
      if (instance) {
        ParentingView(instance->GetTransform(), GetTransform());
      } else {
        Engine::Log::Error("Spawning the view " + Engine::Log::Escape(viewAssetReference.address) + " gave no object");
        status = Engine::AsyncStatus::Failed;
      }
    }
  } else {
    // A failed load holds nothing; forget it so a later Load can try again.
    handle_.Reset();
  }
  if (OnLoadCompleted) OnLoadCompleted(status, instance);
}

void AsyncViewLoader::Unload() {
  if (!isLoaded_) return;
  isLoaded_ = false;
  Engine::Assets::Release(handle_);
  handle_.Reset();
}

void AsyncViewLoader::ParentingView(Engine::Transform& view, Engine::Transform& root) {
  Extensions::TransformExtensions::SetParentUI(view, root);
  auto* rect = Extensions::TransformExtensions::rectTransform(view);
  if (!rect) return;
  rect->SetOffsetMin(Engine::Vector2(0.0f));
  rect->SetOffsetMax(Engine::Vector2(0.0f));
  rect->SetPivot(Engine::Vector2(0.5f));
  rect->SetAnchorMin(Engine::Vector2(0.0f));
  rect->SetAnchorMax(Engine::Vector2(1.0f));
}

}  // namespace Kel::UI
