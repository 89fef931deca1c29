#pragma once
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"
#include "kel/effects/clear_flags_image_effect.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Erasing {

// A screen-space erase overlay: the drawing camera renders the brush into a screen-sized render
// texture while a trail effect keeps earlier frames, so whatever the brush passes over stays
// painted. The texture is shown by the overlay image and is the main texture of the mask quad's
// material. The overlay owns its texture: a new one (Init, Clear) releases the one before, and the
// last is released when the overlay is destroyed.
class Eraser : public Engine::Component {
 public:
  Engine::Ref<Kel::Effects::ClearFlagsImageEffect> clearFlagsImageEffect;
  Engine::Ref<Engine::RawImage> overlayImage;
  Engine::Ref<Engine::Camera> drawingCamera;
  Engine::Ref<Engine::SceneObject> brushAreaRoot;
  Engine::Ref<Engine::MeshRenderer> maskRenderer;
  Engine::Ref<Engine::Transform> quadTrans;
  // Run-time: the transform of brushAreaRoot, taken by Init.
  Engine::Ref<Engine::Transform> brushTrans;

  Engine::Ref<Engine::Camera> MaskCamera() const { return drawingCamera; }

  // Without a drawing camera each of these logs an error and changes nothing.
  void Init();
  // Everything painted so far disappears: a new empty target, the trail reset.
  void Clear();
  // The quad covers the drawing camera's view: (2·size·width / height, 2·size, 0).
  void ScaleMask();
  void SetBrushSize(float size);
  // Orthographic flag, size, viewport and world position of the camera.
  void CopyCamera(const Engine::Camera& camera);
  void SetActiveBrush(bool active);
  void SetBrushPosition(const Engine::Vector3& point);

  const std::shared_ptr<Engine::RenderTexture>& Target() const { return target_; }

 protected:
  bool WantsFrameSteps() const override { return false; }
  void OnDestroy() override;

 private:
  bool HasCamera(const char* operation) const;
  void NewTarget();

  std::shared_ptr<Engine::RenderTexture> target_;
};

// The visible picture of a brush.
class EraserBrush : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> Transform() const { return transform_; }
  void SetActive(bool active) { GetSceneObject().SetActive(active); }

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Awake() override { transform_ = GetSceneObject().TransformRef(); }

 private:
  Engine::Ref<Engine::Transform> transform_;
};

// The level step that wipes the overlay; completes at once (nothing without an overlay).
class ClearEraseBrush : public Actions::VisualAction {
 public:
  Engine::Ref<Eraser> eraser;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

}  // namespace VisualFlow::Erasing
