#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/async_operation.hpp"
#include "engine/core/component.hpp"
#include "engine/core/disposable.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scratch_card/erase_progress.hpp"
#include "engine/scratch_card/scratch_card.hpp"
#include "engine/templates/template.hpp"
#include "engine/touch/finger.hpp"
#include "engine/ui/event_system.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "games/mechanics/mechanic_initializer.hpp"
#include "kel/event_system/callback.hpp"
#include "kel/event_system/event_types.hpp"
#include "visualflow/erasing/base_delete.hpp"

namespace Games::Mechanics::Erase {

using SheetShopData = Kel::EventSystem::SheetShopData;

class DeleteMechanicInitializer;

// Shows the erase brush where the player rubs: it jumps to a stroke's first point, follows later
// points with a short smoothing (0.05 s) and is visible only during a stroke that did not start
// over the user interface; "BG_sfx_delete" plays for the stroke. It listens to the erase steps
// (IBaseDelete) on its object and active descendants from Init until Dispose, and to finger down
// and up from Init until it is disabled.
class DeleteVisualizer : public Engine::Component, public Engine::IDisposable, public Engine::IPointerClickHandler {
 public:
  Engine::Ref<DeleteMechanicInitializer> mechanicInitializer;
  Engine::Ref<Engine::Transform> eraserTransform;
  bool onTapUI = false;
  Engine::Vector3 velocity{0.0f};

  void Init();
  // A brush held before is switched off and handed back to the pool.
  void SetEraser(const Engine::Ref<Engine::Transform>& eraser);
  void Dispose() override;

  void HandleFingerTap(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);
  void StartDeleteHandler(Engine::Vector3 point);
  void DeleteHandler(Engine::Vector3 point);
  void StopDeleteHandler();
  void OnPointerClick(Engine::PointerEventData& /*data*/) override {}

  const std::vector<Engine::Ref<IBaseDelete>>& DeleteActions() const { return deleteActions_; }

 protected:
  bool WantsFrameSteps() const override { return false; }
  void OnDisable() override;

 private:
  std::vector<Engine::Ref<IBaseDelete>> deleteActions_;
  FingerSubscriptions fingers_;
  Engine::Event<Engine::Vector3>::Handler onStart_;
  Engine::Event<Engine::Vector3>::Handler onDeleting_;
  Engine::Event<>::Handler onStop_;
};

// The level-wide set-up of the erase mechanic for a shop item: loads the brush template at
// "EraseBrush_" + PrefabKey, spawns it from the pool far off screen (-1000, -1000, 0) and hands it
// to the visualizer, then swaps the brush whenever "updateEraser" arrives. A swap replaces the
// brush only once the new one has loaded: a failed load is logged and the current brush stays.
// A failed first load fails Initialize as well. Disabling destroys the current brush.
class DeleteMechanicInitializer : public Engine::Component, public IMechanicInitializer {
 public:
  static constexpr const char* kBrushAddressPrefix = "EraseBrush_";
  static std::string BrushAddress(const SheetShopData& data) { return kBrushAddressPrefix + data.PrefabKey; }

  Engine::Ref<DeleteVisualizer> deleteVisualizer;
  Engine::AssetHandle<Engine::Template> loadHandler;
  Engine::Ref<Engine::SceneObject> gameObjectErase;

  Engine::Task<> Initialize(const SheetShopData& data) override;
  // The "updateEraser" listener's work; it reports to the log, never to a caller.
  Engine::Task<> UpdateEraser(SheetShopData data);
  // Safe at any time, also before Initialize: it undoes only what was set up.
  void Dispose() override;

 protected:
  bool WantsFrameSteps() const override { return false; }
  void OnDisable() override;

 private:
  struct Loaded {
    Engine::AssetHandle<Engine::Template> handle;
    std::string error;  // empty on success
  };
  Engine::Task<Loaded> Load(std::string address);
  // Spawns the loaded brush and makes it the current one (handle included).
  void UseBrush(Engine::AssetHandle<Engine::Template> handle, const std::string& address);
  void Listen();

  Kel::EventSystem::Callback<SheetShopData> updateListener_;
  bool listening_ = false;
  // Only the latest load may become the brush; an older one that finishes later is let go.
  std::uint64_t loadSerial_ = 0;
};

// Ties a sprite's alpha to a scratch surface's erase progress while enabled.
class FadeOnErase : public Engine::Component {
 public:
  Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
  Engine::Ref<Engine::EraseProgress> eraseProgress;
  float startAlpha = 0.0f;
  Engine::ScratchMode scratchMode = Engine::ScratchMode::Erase;
  bool isReverse = false;

  // Erase: p (reversed 1 - p); restore: 1 - p + startAlpha (reversed p). Not clamped, so a
  // restore with startAlpha above 0 goes past 1 early on.
  void OnProgressChange(float progress);
  void SetSpriteAlpha(float alpha);

 protected:
  bool WantsFrameSteps() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Ref<Engine::EraseProgress> subscribed_;
  Engine::Event<float>::Handler onProgress_;
};

// Data of an eraser tool; nothing reads it yet.
class ToolInfor : public Engine::Component {
 public:
  Engine::Vector2 offset{0.0f};
  std::shared_ptr<Engine::Texture> brushMaskTexture;
  float eraseTextureScale = 1.0f;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Games::Mechanics::Erase
