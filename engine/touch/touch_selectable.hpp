#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_event.hpp"

namespace Engine {

class SceneObject;

// Selection state of an object. Selected by code (SetSelected, Select) or by a finger through
// TouchSelectableByFinger. Disabling the component stops finger selection but keeps the current state,
// so a held object can still be released by its finger.
class TouchSelectable : public Component {
 public:
  ~TouchSelectable() override;
  bool WantsFrameSteps() const override { return false; }

  bool IsSelected() const { return selected_; }
  // Selects or deselects by code; events fire only when the state changes.
  void SetSelected(bool selected);
  // finger: the finger that selected it (null by code).
  void Select(Finger* finger = nullptr);
  void Deselect();
  // The finger that selected it while that finger is still tracked; null when selected by code.
  Finger* SelectingFinger() const;
  // Selected by a finger (which may have been lifted since), not by code.
  bool SelectedByFinger() const { return selected_ && fingerSerial_ != 0; }

  // Raised with the selecting finger (null when selected by code).
  TouchEvent<Finger*>& OnSelect() { return onSelect_; }
  TouchEvent<>& OnDeselect() { return onDeselect_; }
  // The selecting finger went up while the object was selected.
  TouchEvent<Finger&>& OnSelectUp() { return onSelectUp_; }

  // Deselect when the selecting finger goes up (off by default: callers deselect themselves).
  bool deselectOnUp = false;

 protected:
  void OnDestroy() override;

 private:
  friend class Selector;
  bool selected_ = false;
  uint64_t fingerSerial_ = 0;
  TouchEvent<Finger*> onSelect_;
  TouchEvent<> onDeselect_;
  TouchEvent<Finger&> onSelectUp_;
};

// A selectable that a finger selects by touching one of its object's 2D colliders (or those of
// its children). When several are under the finger the top one wins: the higher sorting key, then
// the one nearer the camera along the finger's ray, then the one created last.
class TouchSelectableByFinger : public TouchSelectable {
 public:
  // Drawing order of the object, higher on top: the installed provider's answer, else that of
  // the Renderer on its object (Selector::RendererSortingKey), none without either.
  virtual std::optional<int64_t> SortingKey() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Decides which TouchSelectableByFinger a new finger selects. Engine-wide settings.
class Selector {
 public:
  // Camera for picking (null: the main camera at the time of the touch).
  static void SetCamera(const Ref<Camera>& camera);
  static void SetLayerMask(int mask);
  // Selecting one by finger deselects the others selected by finger (off by default).
  static void SetDeselectOthers(bool value);
  // A touch on nothing deselects every finger-selectable (off by default).
  static void SetDeselectOnEmpty(bool value);
  // A new touch deselects the finger-selectables whose selecting finger has lifted (on by
  // default): a tap's selection lasts until the next touch, so a tap elsewhere, on nothing or on
  // another object, ends it. Selections of fingers still down are kept.
  static void SetDeselectLifted(bool value);
  // Ignore fingers that went down over the UI (on by default).
  static void SetIgnoreStartedOverGui(bool value);
  // Replaces the default drawing order of objects (null: back to the default); nothing when the
  // object draws nothing.
  static void SetSortingOrderProvider(std::function<std::optional<int64_t>(const SceneObject&)> provider);
  // The default: the sorting layer value and order of the Renderer on the object, layer first.
  static std::optional<int64_t> RendererSortingKey(const SceneObject& object);

  // The top finger-selectable under the screen point; null when none.
  static Ref<TouchSelectableByFinger> PickAt(const Vector2& screen);
  static void DeselectAll();

  // Makes sure the selector listens to the touch system (done when a TouchSelectableByFinger is enabled).
  static void EnsureActive();
};

}  // namespace Engine
