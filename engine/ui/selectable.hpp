#pragma once
#include <vector>

#include "engine/core/event.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"

namespace Engine {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
};

// Base of the interactive UI controls: an interactable flag (also gated by canvas groups above),
// the pointer state, and an optional colour tint of a target graphic by state.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool WantsFrameSteps() const override { return false; }

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Own flag, and every canvas group above allows interaction.
  bool IsInteractable() const;

  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  // The graphic tinted by state; defaults to a graphic on the same object at Awake.
  Ref<Graphic> targetGraphic;

  SelectionState CurrentSelectionState() const;
  bool IsPointerInside() const { return pointerInside_; }
  bool IsPointerDown() const { return pointerDown_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void ApplyTransition();

 private:
  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
};

// Raises onClick when clicked (down and up on it) while interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  TemplateEvent<> onClick;

  void OnPointerClick(PointerEventData& data) override;
  // Clicks from code (the same checks as a pointer click).
  void Press();
};

class ToggleGroup;

// A switch that flips on click and reports its new state.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  TemplateEvent<bool> onValueChanged;
  // Shown while on (its renderer alpha follows the state).
  Ref<Graphic> graphic;

  bool IsOn() const { return isOn_; }
  // Raises onValueChanged when the state changes. A group that does not allow all off keeps its
  // last toggle on.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  const Ref<ToggleGroup>& Group() const { return group_; }
  void SetGroup(const Ref<ToggleGroup>& group);

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool isOn_ = true;
  Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on.
class ToggleGroup : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Ref<Toggle>> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  void NotifyToggleOn(Toggle& toggle, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value in [min, max] set from code or by pressing and dragging along the slider.
class Slider : public Selectable, public IDragHandler {
 public:
  TemplateEvent<float> onValueChanged;
  // Optional visuals: the fill is stretched to the value, the handle placed at it.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;

  float MinValue() const { return minValue_; }
  void SetMinValue(float v);
  float MaxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  float Value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void SetFromPointer(const Vector2& screen);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

}  // namespace Engine
