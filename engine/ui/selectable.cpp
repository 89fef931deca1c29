/*
 * Turns pointer and selection events into state flags, tints and values for the interactive
 * controls. Every state change in the shared base ends in ApplyTransition, which derives one
 * SelectionState from the flags and colours the target graphic. Toggle and Slider funnel their
 * changes through a private Set that stores the new state before raising onValueChanged, so
 * handlers read the new value. A toggle that turns on has its group switch the others off, and a
 * slider maps pointer positions to a normalized value first.
 */
#include "engine/ui/selectable.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/ui/canvas.hpp"

namespace Engine {

// Selectable

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  // A press held at this moment is forgotten, so turning the control back on does not show it
  // pressed. Hover and selection are kept.
  if (!on) pointerDown_ = false;
  ApplyTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && EffectiveCanvasGroupState(GetTransform()).interactable;
}

SelectionState Selectable::CurrentSelectionState() const {
  // The order of the tests is the priority: a selected control under the pointer reports Selected,
  // and a pressed one stays Pressed after the pointer leaves, since OnPointerExit leaves
  // pointerDown_ alone.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyTransition() {
  if (transition != SelectableTransition::ColorTint) return;
  Graphic* g = targetGraphic.TryGet();
  if (!g) return;
  Color tint = colors.normalColor;
  switch (CurrentSelectionState()) {
    case SelectionState::Normal:
      tint = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      tint = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors.pressedColor;
      break;
    case SelectionState::Selected:
      tint = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      tint = colors.disabledColor;
      break;
  }
  g->SetRendererColor(tint * colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  pointerDown_ = true;
  ApplyTransition();
}
void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  pointerDown_ = false;
  ApplyTransition();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyTransition();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyTransition();
}
void Selectable::OnSelect() {
  selected_ = true;
  ApplyTransition();
}
void Selectable::OnDeselect() {
  selected_ = false;
  ApplyTransition();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
  // Clears the flags without tinting; OnEnable applies the resulting state when the control comes
  // back.
  pointerDown_ = false;
  pointerInside_ = false;
  selected_ = false;
}

// Button

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// Toggle

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  // Setting the current state again does nothing, so no event is raised and the group is not
  // consulted.
  if (isOn_ == on) return;
  ToggleGroup* group = group_.TryGet();
  // The refusal covers only an active, enabled toggle; an inactive one can be switched off even
  // when it is the last one on.
  if (group && !on && !group->allowSwitchOff && IsActiveAndEnabled()) {
    // The group's only toggle that is on stays on.
    bool anotherOn = false;
    for (auto& t : group->toggles_)
      if (Toggle* other = t.TryGet(); other && other != this && other->isOn_) anotherOn = true;
    if (!anotherOn) return;
  }
  // Stored before the group is told, so the others' off events already see this toggle on. They
  // are raised before this toggle's own on event.
  isOn_ = on;
  if (group && on) group->NotifyToggleOn(*this, notify);
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(const Ref<ToggleGroup>& group) {
  // Leaves the old group before joining the new one, so the toggle is not listed in both.
  if (ToggleGroup* old = group_.TryGet()) old->Unregister(*this);
  group_ = group;
  if (ToggleGroup* g = group_.TryGet()) {
    g->Register(*this);
    // Joining while on makes this toggle the group's choice: the others go off and raise their
    // events.
    if (isOn_) g->NotifyToggleOn(*this, true);
  }
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.TryGet()) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.TryGet()) g->Unregister(*this);
}

// ToggleGroup

void ToggleGroup::Register(Toggle& toggle) {
  Ref<Toggle> ref = RefTo(&toggle);
  for (auto& t : toggles_)
    if (t.SameTarget(ref)) return;
  toggles_.push_back(ref);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  Ref<Toggle> ref = RefTo(&toggle);
  // Also drops references whose toggle no longer exists.
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return t.SameTarget(ref) || !t; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // Iterates over a copy because a handler may call SetGroup and change toggles_ during the loop.
  auto toggles = toggles_;
  for (auto& t : toggles) {
    Toggle* other = t.TryGet();
    if (!other || other == &toggle || !other->isOn_) continue;
    // Written directly rather than through Set, whose last-toggle rule could refuse the change.
    other->isOn_ = false;
    other->UpdateGraphic();
    if (notify) other->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) {
    Toggle* toggle = t.TryGet();
    return toggle && toggle->IsOn();
  });
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<Ref<Toggle>> out;
  for (auto& t : toggles_)
    if (Toggle* toggle = t.TryGet(); toggle && toggle->IsOn()) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff;
  // Lifted for the loop, since Set would otherwise refuse to switch off the last active toggle;
  // the previous setting is restored afterwards.
  allowSwitchOff = true;
  auto toggles = toggles_;
  for (auto& t : toggles)
    if (Toggle* toggle = t.TryGet()) toggle->Set(false, notify);
  allowSwitchOff = keep;
}

// Slider

float Slider::ClampValue(float v) const {
  // NaN and infinities become the minimum before clamping, so NaN never reaches value_.
  if (!std::isfinite(v)) v = minValue_;
  // Ordered bounds let a slider run with min above max; std::clamp requires lo <= hi.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float next = ClampValue(v);
  if (next == value_) {
    // The value may be unchanged while a limit moved: 5 in 0..10 sits at 0.5, but at 0.25 once the
    // maximum is 20.
    UpdateVisuals();
    return;
  }
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) {
  minValue_ = v;
  // Passing the current value through Set fits it to the new limit, raising the event if it had to
  // move.
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  // Avoids dividing by zero on an empty range. A reversed range still works: 7.5 with min 10 and
  // max 0 gives -2.5 / -10 = 0.25.
  if (minValue_ == maxValue_) return 0.0f;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
  float n = NormalizedValue();
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
  if (RectTransform* fill = fillRect.TryGet()) {
    Vector2 lo(0.0f), hi(1.0f);
    // At n = 0.25 a reversed fill spans anchors 0.75 to 1, a forward one 0 to 0.25. The other axis
    // stays fully stretched.
    if (reverse)
      lo[axis] = 1.0f - n;
    else
      hi[axis] = n;
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.TryGet()) {
    Vector2 lo(0.0f), hi(1.0f);
    // Equal anchors on the slide axis pin the handle to one point, 0.75 for a reversed slider at n
    // = 0.25.
    lo[axis] = hi[axis] = reverse ? 1.0f - n : n;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

void Slider::SetFromPointer(const Vector2& screen) {
  // Measured along the area the fill or handle moves in, else along the slider itself.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.TryGet()) area = dynamic_cast<RectTransform*>(h->Parent());
  if (!area)
    if (RectTransform* f = fillRect.TryGet()) area = dynamic_cast<RectTransform*>(f->Parent());
  if (!area) area = dynamic_cast<RectTransform*>(&GetTransform());
  if (!area) return;
  auto r = area->Rect();
  Vector3 local = area->InverseTransformPoint(Vector3(screen, area->Position().z));
  int axis = (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
  float origin = axis == 0 ? r.x : r.y;
  float length = axis == 0 ? r.width : r.height;
  if (length <= 0.0f) return;
  // With origin -100 and length 200, a local coordinate of 50 gives 150 / 200 = 0.75, which a
  // reversed direction turns into 0.25. Positions beyond the ends clamp to 0 or 1.
  float n = std::clamp((local[axis] - origin) / length, 0.0f, 1.0f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1.0f - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  // The base runs first to record the press and tint; the value then jumps to the pressed point
  // without waiting for a drag.
  Selectable::OnPointerDown(data);
  if (data.button != InputButton::Left || !IsInteractable()) return;
  SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  SetFromPointer(data.position);
}

}  // namespace Engine
