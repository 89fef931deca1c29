/*
 * Runs the erase brush from loading its template to moving it under the finger, and fades sprites
 * with erase progress. The initializer loads a brush, spawns it through the pool and passes its
 * transform to the visualizer, which moves and shows it as erase steps raise their events. A load
 * serial shared by the first load and later swaps decides which result is used, and the handle of
 * the brush in use is kept until a swap or Dispose releases it. Event handlers are stored as
 * members, since removing one needs the same handler that was added.
 */
#include "games/mechanics/erase/delete_mechanic.hpp"

#include <exception>

#include "engine/assets/assets.hpp"
#include "engine/assets/async_operation_task.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector_util.hpp"
#include "games/mechanics/feedback.hpp"
#include "kel/event_system/event_key.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/pooling/pool_service_access.hpp"
#include "kel/services/service_locator.hpp"

namespace Games::Mechanics::Erase {

namespace {
constexpr const char* kDeleteSound = "BG_sfx_delete";
const Engine::Vector3 kOffScreen{-1000.0f, -1000.0f, 0.0f};
}  // namespace

// ---- DeleteVisualizer

void DeleteVisualizer::Init() {
  // A second Init must not leave the first one's subscriptions behind.
  Dispose();
  // The handlers hold a weak pointer, so a subscription left on an erase step does not keep this
  // visualizer alive.
  const auto weak = std::weak_ptr<Engine::Object>(weak_from_this());
  // Gives a strong pointer while the visualizer is usable and null otherwise. The caller holds it
  // during the handler, so the object cannot be freed halfway through.
  auto alive = [weak, this] {
    const auto pin = weak.lock();
    return pin && !IsDestroyed() ? pin : nullptr;
  };
  onStart_ = [alive, this](Engine::Vector3 point) {
    if (const auto pin = alive()) StartDeleteHandler(point);
  };
  onDeleting_ = [alive, this](Engine::Vector3 point) {
    if (const auto pin = alive()) DeleteHandler(point);
  };
  onStop_ = [alive, this] {
    if (const auto pin = alive()) StopDeleteHandler();
  };
  // The list is a snapshot: Dispose unsubscribes from these steps even if the children have
  // changed since, and a step added later is heard only after another Init.
  deleteActions_ = GetComponentsInChildren<IBaseDelete>(false);
  FingerHandlers handlers;
  handlers.down = Handler(this, &DeleteVisualizer::HandleFingerTap);
  handlers.up = Handler(this, &DeleteVisualizer::FingerUpHandler);
  fingers_.Add(handlers);
  for (const auto& action : deleteActions_) {
    IBaseDelete* step = action.TryGet();
    if (!step) continue;
    step->OnStartDelete().Add(onStart_);
    step->OnDeleting().Add(onDeleting_);
    step->OnStopDelete().Add(onStop_);
  }
}

void DeleteVisualizer::SetEraser(const Engine::Ref<Engine::Transform>& eraser) {
  // Passing the brush already held skips the hand-back, so it is not despawned while still in use.
  if (eraserTransform && eraserTransform.Get() != eraser.Get()) {
    const auto old = eraserTransform->SceneObjectRef();
    old->SetActive(false);
    Kel::Pooling::DespawnThroughPoolService(old);
  }
  eraserTransform = eraser;
}

void DeleteVisualizer::Dispose() {
  for (const auto& action : deleteActions_) {
    IBaseDelete* step = action.TryGet();
    // A step that is gone by now took its events with it, so there is nothing to remove.
    if (!step) continue;
    step->OnStartDelete().Remove(onStart_);
    step->OnDeleting().Remove(onDeleting_);
    step->OnStopDelete().Remove(onStop_);
  }
  deleteActions_.clear();
}

void DeleteVisualizer::OnDisable() { fingers_.Remove(); }

void DeleteVisualizer::HandleFingerTap(Engine::Finger& finger) {
  if (finger.IsOverGui()) {
    Engine::Log::Info("You just tapped the screen on top of the GUI!");
    onTapUI = true;
  } else {
    onTapUI = false;
  }
}

void DeleteVisualizer::FingerUpHandler(Engine::Finger& /*finger*/) { onTapUI = false; }

void DeleteVisualizer::StartDeleteHandler(Engine::Vector3 point) {
  if (eraserTransform) {
    eraserTransform->SetPosition(point);
    // `onTapUI` comes from the finger-down handler, so it has to be set before the stroke starts.
    // The sound below does not depend on it or on having a brush.
    eraserTransform->GetSceneObject().SetActive(!onTapUI);
  }
  PlaySound(kDeleteSound);
}

void DeleteVisualizer::DeleteHandler(Engine::Vector3 point) {
  if (!eraserTransform) return;
  // `velocity` carries the smoothing speed from one call to the next, which is why it is a member
  // and not a local.
  eraserTransform->SetPosition(Engine::Vec::SmoothDamp(eraserTransform->Position(), point, velocity, 0.05f,
                                                       Engine::Mathf::Infinity, Engine::Time::DeltaTime()));
}

void DeleteVisualizer::StopDeleteHandler() {
  StopSound(kDeleteSound);
  if (eraserTransform) eraserTransform->GetSceneObject().SetActive(false);
}

// ---- DeleteMechanicInitializer

Engine::Task<DeleteMechanicInitializer::Loaded> DeleteMechanicInitializer::Load(std::string address) {
  Loaded loaded;
  loaded.handle = Engine::Assets::LoadAsync<Engine::Template>(address);
  // A failure becomes text in the result instead of an exception, so each caller can choose:
  // Initialize throws it on, UpdateEraser ends quietly.
  try {
    co_await Engine::AwaitOperation(loaded.handle);
  } catch (const std::exception& error) {
    loaded.error = error.what();
  }
  // A load can end without an exception and still give no asset; this turns that case into an
  // error too.
  if (loaded.error.empty() && !loaded.handle.Asset()) loaded.error = "the load gave no template";
  if (!loaded.error.empty()) {
    Engine::Log::Error("DeleteMechanicInitializer: the brush " + Engine::Log::Escape(address) +
                       " could not be loaded: " + Engine::Log::Escape(loaded.error));
    Engine::Assets::Release(loaded.handle);
    // A failed result carries an empty handle, so callers have nothing to release after an error.
    loaded.handle.Reset();
  }
  co_return loaded;
}

void DeleteMechanicInitializer::UseBrush(Engine::AssetHandle<Engine::Template> handle, const std::string& address) {
  auto pool = Kel::Services::ServiceLocator::GetService<Kel::Pools::IPoolService>();
  Engine::Ref<Engine::SceneObject> brush;
  if (pool) brush = pool->Spawn(handle.Asset(), kOffScreen, Engine::Quat::Identity());
  if (!brush) {
    Engine::Log::Error("DeleteMechanicInitializer: the brush " + Engine::Log::Escape(address) +
                       (pool ? " gave no object" : " has no pool service to come from"));
    Engine::Assets::Release(handle);
    return;
  }
  // The old handle goes only after the new brush has spawned, so a failed spawn leaves the current
  // brush and its handle in place.
  if (loadHandler.IsValid()) Engine::Assets::Release(loadHandler);
  loadHandler = std::move(handle);
  gameObjectErase = brush;
  deleteVisualizer->SetEraser(brush->TransformRef());
}

Engine::Task<> DeleteMechanicInitializer::Initialize(const SheetShopData& data) {
  const std::string address = BrushAddress(data);
  const std::uint64_t serial = ++loadSerial_;
  Loaded loaded = co_await Load(address);
  if (!loaded.error.empty()) throw Engine::AsyncOperationFailedException(loaded.error);
  if (IsDestroyed() || serial != loadSerial_) {
    Engine::Assets::Release(loaded.handle);
    co_return;
  }
  // Subscriptions begin only after the load has succeeded, so a failed first load leaves no
  // handlers behind.
  deleteVisualizer->Init();
  UseBrush(std::move(loaded.handle), address);
  Listen();
}

Engine::Task<> DeleteMechanicInitializer::UpdateEraser(SheetShopData data) {
  const std::string address = BrushAddress(data);
  // If one swap takes serial 5 and the next takes 6, the first finds 5 != 6 when it finishes,
  // whatever the order, and releases its handle.
  const std::uint64_t serial = ++loadSerial_;
  Loaded loaded = co_await Load(address);
  // A failed load keeps the brush the player has.
  if (!loaded.error.empty()) co_return;
  if (IsDestroyed() || serial != loadSerial_) {
    Engine::Assets::Release(loaded.handle);
    co_return;
  }
  UseBrush(std::move(loaded.handle), address);
}

void DeleteMechanicInitializer::Listen() {
  // Repeated calls must not add the listener twice, since Dispose removes it once.
  if (listening_) return;
  if (!updateListener_) {
    const auto weak = std::weak_ptr<Engine::Object>(weak_from_this());
    updateListener_ = Kel::EventSystem::Callback<SheetShopData>([weak, this](const SheetShopData& data) {
      const auto pin = weak.lock();
      if (!pin || IsDestroyed()) return;
      UpdateEraser(data).Forget();
    });
  }
  Kel::EventSystem::Messenger::AddListener(Kel::EventSystem::EventKey::UpdateEraser, updateListener_);
  listening_ = true;
}

void DeleteMechanicInitializer::Dispose() {
  // Loads still on their way are let go when they finish.
  ++loadSerial_;
  if (loadHandler.IsValid()) Engine::Assets::Release(loadHandler);
  // Clearing the released handle keeps a second Dispose from releasing it again.
  loadHandler.Reset();
  if (listening_)
    Kel::EventSystem::Messenger::RemoveListener(Kel::EventSystem::EventKey::UpdateEraser, updateListener_);
  listening_ = false;
  if (deleteVisualizer) deleteVisualizer->Dispose();
}

void DeleteMechanicInitializer::OnDisable() {
  if (gameObjectErase) Engine::Object::Destroy(gameObjectErase);
}

// ---- FadeOnErase

void FadeOnErase::OnEnable() {
  if (!onProgress_) {
    const auto weak = std::weak_ptr<Engine::Object>(weak_from_this());
    onProgress_ = [weak, this](float progress) {
      const auto pin = weak.lock();
      if (pin && !IsDestroyed()) OnProgressChange(progress);
    };
  }
  // The surface is remembered apart from the public field, so OnDisable unsubscribes from the
  // right one even if `eraseProgress` has been reassigned. It must be set before enabling.
  subscribed_ = eraseProgress;
  subscribed_->OnProgress.Add(onProgress_);
  SetSpriteAlpha(startAlpha);
}

void FadeOnErase::OnDisable() {
  if (auto* progress = subscribed_.TryGet()) progress->OnProgress.Remove(onProgress_);
  subscribed_ = {};
}

void FadeOnErase::OnProgressChange(float p) {
  // At p = 0.25 and startAlpha = 0.2, erase gives 0.25 (reversed 0.75) and restore gives 0.95
  // (reversed 0.25).
  const bool erase = scratchMode == Engine::ScratchMode::Erase;
  if (!isReverse)
    SetSpriteAlpha(erase ? p : 1.0f - p + startAlpha);
  else
    SetSpriteAlpha(erase ? 1.0f - p : p);
}

void FadeOnErase::SetSpriteAlpha(float alpha) {
  Engine::Color color = spriteRenderer->GetColor();
  color.a = alpha;
  spriteRenderer->SetColor(color);
}

}  // namespace Games::Mechanics::Erase
