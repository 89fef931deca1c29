/*
 * Keeps a registry of enabled cameras and converts points between world, viewport and screen
 * space. OnEnable and OnDisable maintain the registry; Main and AllCameras read it. Screen and
 * viewport points are linked by PixelRect, which scales the camera's rect by TargetSize. Viewport
 * and world points are linked by HalfExtentsAt, whose width comes from Aspect, and by the
 * transform's position and rotation. The geometry is computed anew on each call, so a changed
 * target, rect or transform needs no invalidation; only the main camera look-up is cached.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

namespace Engine {

namespace {

// Enabled cameras in enable order, and the main camera found last: kept while no camera was
// enabled or disabled and no tag changed.
struct CameraRegistry : IEngineModule {
  // Non-owning pointers, added by OnEnable and erased by OnDisable. Readers still check
  // IsDestroyed before handing one out.
  std::vector<Camera*> cameras;
  Camera* main = nullptr;
  // Separate from main, so that "there is no main camera" can be cached too: mainKnown true with
  // main null.
  bool mainKnown = false;
  // SceneObject::TagChanges() at the last search; a different count now makes the cached answer
  // stale.
  uint64_t mainTagChanges = 0;
};

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

}  // namespace

void Camera::OnEnable() {
  auto& reg = Player::Module<CameraRegistry>();
  reg.cameras.push_back(this);
  reg.mainKnown = false;
}

void Camera::OnDisable() {
  if (auto* reg = Player::TryModule<CameraRegistry>()) {
    std::erase(reg->cameras, this);
    reg->mainKnown = false;
  }
}

Ref<Camera> Camera::Main() {
  auto* reg = Player::TryModule<CameraRegistry>();
  if (!reg) return {};
  if (reg->mainKnown && reg->mainTagChanges == SceneObject::TagChanges() && (!reg->main || !reg->main->IsDestroyed()))
    return reg->main ? RefTo(reg->main) : Ref<Camera>();
  // Cleared first, so a search without a match leaves null and not the previous camera.
  reg->main = nullptr;
  for (Camera* c : reg->cameras)
    if (!c->IsDestroyed() && c->GetSceneObject().CompareTag("MainCamera")) {
      reg->main = c;
      break;
    }
  reg->mainKnown = true;
  reg->mainTagChanges = SceneObject::TagChanges();
  return reg->main ? RefTo(reg->main) : Ref<Camera>();
}

std::vector<Ref<Camera>> Camera::AllCameras() {
  std::vector<Ref<Camera>> out;
  auto* reg = Player::TryModule<CameraRegistry>();
  if (!reg) return out;
  // Sorts a copy: the registry must stay in enable order, which Main searches by and which settles
  // ties in depth.
  std::vector<Camera*> sorted = reg->cameras;
  std::stable_sort(sorted.begin(), sorted.end(), [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
  for (Camera* c : sorted)
    if (!c->IsDestroyed()) out.push_back(RefTo(c));
  return out;
}

Vector2 Camera::TargetSize() const {
  // The two SetTargetTexture overloads clear each other's member, so at most one target is set.
  if (target_) return {static_cast<float>(target_->width), static_cast<float>(target_->height)};
  if (targetTexture_)
    return {static_cast<float>(targetTexture_->Width()), static_cast<float>(targetTexture_->Height())};
  return {static_cast<float>(Application::ScreenWidth()), static_cast<float>(Application::ScreenHeight())};
}

Vector4 Camera::PixelRect() const {
  const Vector2 size = TargetSize();
  // The rect is clipped to the target, as a viewport can never reach outside it.
  const float x0 = std::clamp(rect_.x, 0.0f, 1.0f), y0 = std::clamp(rect_.y, 0.0f, 1.0f);
  // The far edge comes from the unclamped x, so overhang is cut off, not shifted inward: x = -0.25
  // with width 0.5 covers 0 to 0.25, which is 200 pixels of an 800 pixel target.
  const float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f);
  const float y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f);
  return {x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
}

float Camera::Aspect() const {
  // A zero or negative override is ignored and the computed aspect is used.
  if (aspectOverride_ && *aspectOverride_ > 0.0f) return *aspectOverride_;
  const Vector4 px = PixelRect();
  return (px.z > 0.0f && px.w > 0.0f) ? px.z / px.w : 1.0f;
}

bool Camera::IsInView(const Bounds& worldBounds) const {
  const Matrix4x4 toCamera = WorldToCameraMatrix();
  const Vector3 lo = worldBounds.Min(), hi = worldBounds.Max();
  Vector3 corners[8];
  // The bits of i pick the low or high value per axis: i = 5 gives hi.x, lo.y, hi.z.
  for (int i = 0; i < 8; ++i)
    corners[i] = Vector3(toCamera * Vector4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f));
  // Each side of the view volume as a function that is positive outside it; the box is out of
  // view when all its corners lie outside one side. Half extents are linear in depth, so every
  // side is a plane.
  auto outside = [&](auto&& side) {
    for (const Vector3& c : corners)
      if (side(c) <= 0.0f) return false;
    return true;
  };
  if (outside([&](const Vector3& c) { return nearClip_ - c.z; })) return false;
  if (outside([&](const Vector3& c) { return c.z - farClip_; })) return false;
  if (outside([&](const Vector3& c) { return c.x - HalfExtentsAt(c.z).x; })) return false;
  if (outside([&](const Vector3& c) { return -c.x - HalfExtentsAt(c.z).x; })) return false;
  if (outside([&](const Vector3& c) { return c.y - HalfExtentsAt(c.z).y; })) return false;
  if (outside([&](const Vector3& c) { return -c.y - HalfExtentsAt(c.z).y; })) return false;
  return true;
}

Vector2 Camera::HalfExtentsAt(float z) const {
  // Perspective extents grow with depth: 60 degrees at z = 10 gives a half height of about 5.77.
  // Behind the camera they turn negative, which keeps them linear for IsInView.
  const float halfHeight = orthographic_ ? orthographicSize_ : z * std::tan(fieldOfView_ * 0.5f * kDegToRad);
  return {halfHeight * Aspect(), halfHeight};
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  const Quaternion inv = Quat::Inverse(t.Rotation());
  Matrix4x4 m = glm::mat4_cast(inv);
  // The inverse of "rotate, then translate" is inv * (world - position), so the translation column
  // is the negated position rotated by inv.
  const Vector3 p = Quat::Rotate(inv, -t.Position());
  m[3] = Vector4(p, 1.0f);
  return m;
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const float z = viewport.z;
  const Vector2 half = HalfExtentsAt(z);
  // Maps [0, 1] to [-1, 1] of the half extents: viewport x 0.75 lies half way from the centre to
  // the right edge.
  const Vector3 local((viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, z);
  const Transform& t = GetTransform();
  return t.Position() + Quat::Rotate(t.Rotation(), local);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform& t = GetTransform();
  const Vector3 local = Quat::Rotate(Quat::Inverse(t.Rotation()), world - t.Position());
  const Vector2 half = HalfExtentsAt(local.z);
  // A point in the camera's own plane has no perspective projection; report the centre.
  if (std::fabs(half.x) < 1e-20f || std::fabs(half.y) < 1e-20f) return {0.5f, 0.5f, local.z};
  return {local.x / half.x * 0.5f + 0.5f, local.y / half.y * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const Vector4 px = PixelRect();
  // An empty rect divides by 1, which avoids a division by zero.
  const float w = px.z > 0.0f ? px.z : 1.0f, h = px.w > 0.0f ? px.w : 1.0f;
  return {(screen.x - px.x) / w, (screen.y - px.y) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  const Vector4 px = PixelRect();
  return {px.x + viewport.x * px.z, px.y + viewport.y * px.w, viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
  const Vector3 onNear = ViewportToWorldPoint({viewport, nearClip_});
  // Orthographic rays are parallel, so only their origin depends on the viewport point.
  if (orthographic_) return Ray(onNear, GetTransform().Forward());
  // Through the near-plane point from the eye; the eye itself would give the same line.
  const Vector3 onFar = ViewportToWorldPoint({viewport, nearClip_ + 1.0f});
  return Ray(onNear, onFar - onNear);
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  // The zero is a filler: z does not affect the converted x and y.
  const Vector3 v = ScreenToViewportPoint({screen, 0.0f});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace Engine
