#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"

namespace Engine {

class Camera;  // engine/render/camera.hpp

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// Root of a UI tree. A root canvas in a screen-space mode lays its own RectTransform over the
// screen: size = screen / scale factor, scale = scale factor, centred on the screen. UI world
// coordinates under it are therefore screen pixels (origin lower-left, y up), which is what the
// raycaster and the software renderer rely on. A screen-space-camera canvas is treated like an
// overlay (exact while its camera covers the whole screen); world-space canvases are not laid out.
class Canvas : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  // Used by root canvases, and by nested canvases with overrideSorting.
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; }
  int SortingLayerID() const { return sortingLayerId_; }
  void SetSortingLayerID(int id) { sortingLayerId_ = id; }
  std::string SortingLayerName() const;
  void SetSortingLayerName(std::string_view name);
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }
  const Ref<Camera>& WorldCamera() const { return worldCamera_; }
  void SetWorldCamera(const Ref<Camera>& camera) { worldCamera_ = camera; }

  // The scale of UI units to screen pixels: the CanvasScaler's result on a root canvas, else the
  // value set here (1 by default); nested canvases use their root's.
  float ScaleFactor() const;
  void SetScaleFactor(float factor);
  float ReferencePixelsPerUnit() const;

  bool IsRootCanvas() const;
  Canvas& RootCanvas();
  const Canvas& RootCanvas() const;
  // Null when the object has a plain Transform (the canvas then does nothing).
  RectTransform* GetRectTransform() const;
  // The sorting canvas of this one: itself when root or overriding, else its parent's.
  const Canvas& SortingCanvas() const;

  // Lays a root screen-space canvas over the screen (cheap; called before every raycast and render).
  void UpdateRootLayout();
  // Lays every root canvas of the loaded scenes over the screen.
  static void ForceUpdateCanvases();

  // Every canvas that has woken and not yet been destroyed, in no particular order: the UI walks
  // start from these instead of scanning every object of the scene for a canvas. Callers check
  // activity and enabled state themselves.
  template <class Visit>
  static void ForEachLiveCanvas(Visit&& visit) {
    for (Canvas* c = firstLive_; c; c = c->live_.next) visit(*c);
  }

  ~Canvas() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  const Canvas* ParentCanvas() const;
  void Unlink();

  // Intrusive list of live canvases (main thread only, like every scene object). A canvas links
  // itself when it wakes and unlinks when destroyed, so the list never holds a dead pointer.
  // A copied canvas starts unlinked: the links belong to the original.
  struct LiveLink {
    Canvas* prev = nullptr;
    Canvas* next = nullptr;
    bool linked = false;
    LiveLink() = default;
    LiveLink(const LiveLink&) {}
    LiveLink& operator=(const LiveLink&) { return *this; }
  };
  static inline Canvas* firstLive_ = nullptr;
  LiveLink live_;

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  int sortingLayerId_ = 0;
  float planeDistance_ = 100.0f;
  float scaleFactor_ = 1.0f;
  Ref<Camera> worldCamera_;
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Picks the scale factor of the canvas on the same object.
class CanvasScaler : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;  // ConstantPixelSize
  Vector2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;  // 0: match width, 1: match height
  float referencePixelsPerUnit = 100.0f;
  float fallbackScreenDPI = 96.0f;
  float defaultSpriteDPI = 96.0f;

  // The scale for a screen of this size; 1 for a degenerate screen or reference.
  float ComputeScaleFactor(int screenWidth, int screenHeight, float screenDpi) const;

 protected:
  void OnEnable() override;
};

// Fades and gates a UI subtree: alpha multiplies down the tree; interactable false disables the
// selectables below; blocksRaycasts false lets pointer hits pass through the subtree's graphics.
// ignoreParentGroups starts afresh from this group.
class CanvasGroup : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Effective group state of an object: the combined groups from it up to the first that ignores
// its parents. Disabled groups count for nothing.
struct CanvasGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
CanvasGroupState EffectiveCanvasGroupState(const Transform& from);

}  // namespace Engine
