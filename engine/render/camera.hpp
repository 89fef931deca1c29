#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/bounds.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Size of the texture a camera renders into, until render data has a texture type of its own.
struct RenderTargetInfo {
  int width = 0;
  int height = 0;
};

// Normalized viewport rectangle: x, y of the lower-left corner and size, as fractions of the target.
struct ViewportRect {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

// A view into the scene. Looks along its transform's forward axis (+z in its own space) from its
// world position; the transform's scale plays no part. Screen points are pixels of the target
// (screen or texture) with the origin at the lower-left corner; their z is the distance from the
// camera along its forward axis. Viewport points are the same in [0, 1] over the camera's rect.
class Camera : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool value) { orthographic_ = value; }
  // Half the view's height in world units (orthographic).
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // Vertical field of view in degrees (perspective).
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClipPlane() const { return nearClip_; }
  void SetNearClipPlane(float d) { nearClip_ = d; }
  float FarClipPlane() const { return farClip_; }
  void SetFarClipPlane(float d) { farClip_ = d; }

  const ViewportRect& Rect() const { return rect_; }
  void SetRect(const ViewportRect& rect) { rect_ = rect; }
  // Draw order: lower depth draws first.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  CameraClearFlags ClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  const Vector4& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Vector4& rgba) { background_ = rgba; }
  int CullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  const std::optional<RenderTargetInfo>& TargetTexture() const { return target_; }
  void SetTargetTexture(std::optional<RenderTargetInfo> target) {
    target_ = target;
    targetTexture_.reset();
  }
  // A render texture as the target: the camera renders into it (SoftwareRenderer::RenderCamera)
  // and its size is the target size. Null: back to the screen.
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
    targetTexture_ = std::move(texture);
    target_.reset();
  }
  const std::shared_ptr<RenderTexture>& TargetRenderTexture() const { return targetTexture_; }

  // Pixel size of what the camera renders into: the target texture when set, else the screen.
  Vector2 TargetSize() const;
  // The camera's rect in target pixels (x, y, width, height).
  Vector4 PixelRect() const;
  // Width over height of the pixel rect (1 when the rect is empty).
  float Aspect() const;
  // Overrides the computed aspect; ResetAspect goes back to the computed one.
  void SetAspect(float aspect) { aspectOverride_ = aspect; }
  void ResetAspect() { aspectOverride_.reset(); }

  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // Ray from the near plane through the screen point (parallel to the forward axis when orthographic).
  Ray ScreenPointToRay(const Vector2& screen) const;
  Ray ViewportPointToRay(const Vector2& viewport) const;

  // World to camera space: x right, y up, z forward (distance in front of the camera).
  Matrix4x4 WorldToCameraMatrix() const;
  // Whether a world box reaches into the view volume (between the clip planes, inside the
  // frustum or the orthographic box). Conservative: a box near a corner may count as seen.
  bool IsInView(const Bounds& worldBounds) const;
  // Whether objects on the layer are drawn by this camera (its culling mask).
  bool RendersLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ & (1 << layer)) != 0; }

  // First enabled camera tagged "MainCamera", in the order the cameras were enabled; null if none.
  static Ref<Camera> Main();
  // Every enabled camera, by ascending depth (ties keep enable order).
  static std::vector<Ref<Camera>> AllCameras();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half extents of the view at camera-space depth z.
  Vector2 HalfExtentsAt(float z) const;

  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float fieldOfView_ = 60.0f;
  float nearClip_ = 0.3f;
  float farClip_ = 1000.0f;
  ViewportRect rect_;
  float depth_ = 0.0f;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Vector4 background_{0.19f, 0.30f, 0.47f, 0.0f};
  int cullingMask_ = -1;
  std::optional<RenderTargetInfo> target_;
  std::shared_ptr<RenderTexture> targetTexture_;
  std::optional<float> aspectOverride_;
};

}  // namespace Engine
