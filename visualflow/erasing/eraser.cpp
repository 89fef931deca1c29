/*
 * Manages the render texture that collects the brush's strokes and hands it to the camera, the
 * overlay image and the mask material. Init and Clear both get their texture from NewTarget, and
 * only after HasCamera has passed, since NewTarget uses the camera without a test. The brush
 * setters act on brushTrans, which Init takes from brushAreaRoot, and do nothing while it is
 * unset.
 */
#include "visualflow/erasing/eraser.hpp"

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

namespace VisualFlow::Erasing {

bool Eraser::HasCamera(const char* operation) const {
  if (drawingCamera) return true;
  Engine::Log::Error(std::string("Eraser.") + operation + ": '" + GetSceneObject().Name() + "' has no drawing camera");
  return false;
}

// The screen size is read at each call, so a Clear after the screen has changed size also brings
// the texture to the new size.
void Eraser::NewTarget() {
  if (target_) target_->Release();
  target_ = Engine::RenderTexture::Create(Engine::Application::ScreenWidth(), Engine::Application::ScreenHeight(), 24);
  drawingCamera->SetTargetTexture(target_);
  if (overlayImage) overlayImage->texture = target_;
  if (maskRenderer)
    if (auto material = maskRenderer->SharedMaterial()) material->SetMainTexture(target_);
}

void Eraser::Init() {
  if (brushAreaRoot) brushTrans = brushAreaRoot->TransformRef();
  if (!HasCamera("Init")) return;
  // A second Init replaces the first target, which is released rather than left behind.
  NewTarget();
}

void Eraser::Clear() {
  if (!HasCamera("Clear")) return;
  if (clearFlagsImageEffect) clearFlagsImageEffect->ResetTexture();
  drawingCamera->SetEnabled(false);
  NewTarget();
  // The camera ends up enabled, whatever its state was before the call.
  drawingCamera->SetEnabled(true);
}

void Eraser::ScaleMask() {
  if (!HasCamera("ScaleMask") || !quadTrans) return;
  const float s = drawingCamera->OrthographicSize();
  const float w = static_cast<float>(Engine::Application::ScreenWidth());
  const float h = static_cast<float>(Engine::Application::ScreenHeight());
  // With size 5 on a 1080 by 1920 screen the quad becomes 2·5·1080/1920 = 5.625 wide and 10 high.
  quadTrans->SetLocalScale(Engine::Vector3(2.0f * s * w / h, 2.0f * s, 0.0f));
}

void Eraser::SetBrushSize(float size) {
  if (brushTrans) brushTrans->SetLocalScale(Engine::Vector3(size));
}

void Eraser::CopyCamera(const Engine::Camera& camera) {
  if (!HasCamera("CopyCamera")) return;
  drawingCamera->SetOrthographic(camera.Orthographic());
  drawingCamera->SetOrthographicSize(camera.OrthographicSize());
  drawingCamera->SetRect(camera.Rect());
  drawingCamera->GetTransform().SetPosition(camera.GetTransform().Position());
}

void Eraser::SetActiveBrush(bool active) {
  if (brushAreaRoot) brushAreaRoot->SetActive(active);
}

void Eraser::SetBrushPosition(const Engine::Vector3& point) {
  if (brushTrans) brushTrans->SetPosition(point);
}

void Eraser::OnDestroy() {
  if (target_) target_->Release();
  target_.reset();
}

Engine::Task<> ClearEraseBrush::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  if (eraser) eraser->Clear();
  co_return;
}

}  // namespace VisualFlow::Erasing
