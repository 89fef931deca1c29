/*
 * Fits root canvases to the screen and works out the scale and group state that UI elements use.
 * Enabling a canvas or its scaler, or changing the mode or factor, leads to UpdateRootLayout,
 * which takes its scale from the scaler or the canvas's own factor. Nested canvases find their
 * root by walking up the transforms. Canvases also link themselves into a shared list on Awake and
 * leave it when destroyed.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/sorting_layer.hpp"

namespace Engine {

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  // An inactive canvas only stores the mode; OnEnable applies it later.
  if (IsActiveAndEnabled()) UpdateRootLayout();
}

std::string Canvas::SortingLayerName() const { return SortingLayer::IDToName(sortingLayerId_); }
void Canvas::SetSortingLayerName(std::string_view name) { sortingLayerId_ = SortingLayer::NameToID(name); }

const Canvas* Canvas::ParentCanvas() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (const Canvas* c = t->GetSceneObject().FindComponent<Canvas>()) return c;
  }
  return nullptr;
}

bool Canvas::IsRootCanvas() const { return ParentCanvas() == nullptr; }

const Canvas& Canvas::RootCanvas() const {
  const Canvas* c = this;
  while (const Canvas* p = c->ParentCanvas()) c = p;
  return *c;
}
Canvas& Canvas::RootCanvas() { return const_cast<Canvas&>(static_cast<const Canvas*>(this)->RootCanvas()); }

// Stops at the nearest canvas that overrides sorting, starting with this one, or at the root if
// none does.
const Canvas& Canvas::SortingCanvas() const {
  const Canvas* c = this;
  while (!c->overrideSorting_) {
    const Canvas* p = c->ParentCanvas();
    if (!p) break;
    c = p;
  }
  return *c;
}

float Canvas::ScaleFactor() const {
  const Canvas& root = RootCanvas();
  // The root's scaler decides for nested canvases too; while it is disabled, the root's own factor
  // applies.
  if (auto scaler = root.GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled()) {
    return scaler->ComputeScaleFactor(Application::ScreenWidth(), Application::ScreenHeight(),
                                      Application::ScreenDpi());
  }
  return root.scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
  // Written as a negation so that NaN is refused as well. Zero would break the division in
  // UpdateRootLayout.
  if (!(factor > 0.0f) || !std::isfinite(factor)) {
    Log::Warning("Canvas: scale factor must be positive");
    return;
  }
  scaleFactor_ = factor;
  if (IsActiveAndEnabled()) UpdateRootLayout();
}

float Canvas::ReferencePixelsPerUnit() const {
  if (auto scaler = RootCanvas().GetComponent<CanvasScaler>()) return scaler->referencePixelsPerUnit;
  return 100.0f;
}

RectTransform* Canvas::GetRectTransform() const { return GetTransform().AsRect(); }

void Canvas::UpdateRootLayout() {
  if (renderMode_ == RenderMode::WorldSpace || !IsRootCanvas()) return;
  RectTransform* rect = GetRectTransform();
  if (!rect) return;
  float scale = ScaleFactor();
  Vector2 screen(static_cast<float>(Application::ScreenWidth()), static_cast<float>(Application::ScreenHeight()));
  // With both anchors at one point, the size delta is the full size. Setters run only on a
  // difference, so an unchanged layout causes no writes.
  if (rect->AnchorMin() != Vector2(0.0f)) rect->SetAnchorMin(Vector2(0.0f));
  if (rect->AnchorMax() != Vector2(0.0f)) rect->SetAnchorMax(Vector2(0.0f));
  if (rect->Pivot() != Vector2(0.5f)) rect->SetPivot(Vector2(0.5f));
  // A 1920 by 1080 screen at scale 2 gives a size of 960 by 540, which the local scale brings back
  // to the full screen, centred at (960, 540).
  Vector2 size = screen / scale;
  if (rect->SizeDelta() != size) rect->SetSizeDelta(size);
  if (rect->LocalScale() != Vector3(scale)) rect->SetLocalScale(Vector3(scale));
  Vector3 center(screen * 0.5f, 0.0f);
  if (rect->Position() != center) rect->SetPosition(center);
  if (rect->LocalRotation() != Quaternion(1.0f, 0.0f, 0.0f, 0.0f))
    rect->SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

void Canvas::ForceUpdateCanvases() {
  for (auto& canvas : SceneObject::FindObjectsOfType<Canvas>()) {
    if (auto* c = canvas.TryGet(); c && c->IsActiveAndEnabled()) c->UpdateRootLayout();
  }
}

void Canvas::Awake() {
  // Joins at the head of the list; the flag prevents a second insertion, which would corrupt the
  // links.
  if (!live_.linked) {
    live_.next = firstLive_;
    if (firstLive_) firstLive_->live_.prev = this;
    firstLive_ = this;
    live_.linked = true;
  }
  if (!GetRectTransform()) Log::Warning("Canvas on \"" + GetSceneObject().Name() + "\" needs a RectTransform");
}

void Canvas::OnDestroy() { Unlink(); }

Canvas::~Canvas() { Unlink(); }

// Runs from both OnDestroy and the destructor, so the second call must do nothing. A canvas
// without a previous link is the head, and firstLive_ has to move on.
void Canvas::Unlink() {
  if (!live_.linked) return;
  if (live_.prev)
    live_.prev->live_.next = live_.next;
  else
    firstLive_ = live_.next;
  if (live_.next) live_.next->live_.prev = live_.prev;
  live_.prev = live_.next = nullptr;
  live_.linked = false;
}

void Canvas::OnEnable() { UpdateRootLayout(); }

// CanvasScaler

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight, float screenDpi) const {
  switch (uiScaleMode) {
    case CanvasScaleMode::ConstantPixelSize:
      return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    case CanvasScaleMode::ConstantPhysicalSize: {
      float dpi = screenDpi > 0.0f ? screenDpi : fallbackScreenDPI;
      // For example, 192 dpi against a sprite dpi of 96 gives 2.
      return defaultSpriteDPI > 0.0f && dpi > 0.0f ? dpi / defaultSpriteDPI : 1.0f;
    }
    case CanvasScaleMode::ScaleWithScreenSize:
      break;
  }
  // Keeps zero sizes out of the divisions and logarithms below.
  if (screenWidth <= 0 || screenHeight <= 0 || !(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f))
    return 1.0f;
  float w = static_cast<float>(screenWidth) / referenceResolution.x;
  float h = static_cast<float>(screenHeight) / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      // With ratios 2 and 1, Expand takes 1, so the reference area fits whole on both axes; Shrink
      // takes 2, so the canvas never exceeds it.
      return std::min(w, h);
    case ScreenMatchMode::Shrink:
      return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blend in log space so that doubling either side counts the same.
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Ratios 2 and 0.5 at a match of 0.5 have logs 1 and -1, which meet at 0 and give a scale of 1;
  // a plain average would give 1.25.
  float logScale = std::log2(w) + (std::log2(h) - std::log2(w)) * match;
  return std::pow(2.0f, logScale);
}

void CanvasScaler::OnEnable() {
  // If the canvas is not enabled yet, its own OnEnable does the layout.
  if (auto canvas = GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) canvas->UpdateRootLayout();
}

// Alphas multiply, so two groups at 0.5 give 0.25, and one group that says no switches a flag off
// for good. Without groups the default state is returned.
CanvasGroupState EffectiveCanvasGroupState(const Transform& from) {
  CanvasGroupState state;
  for (const Transform* t = &from; t; t = t->Parent()) {
    bool stop = false;
    for (const auto& c : t->GetSceneObject().Components()) {
      auto* group = dynamic_cast<CanvasGroup*>(c.get());
      if (!group || group->IsDestroyed() || !group->Enabled()) continue;
      state.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
      // Takes effect after the component loop, so other groups on the same object still count.
      if (group->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace Engine
