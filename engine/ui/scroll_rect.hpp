#pragma once
#include "engine/core/event.hpp"
#include "engine/ui/event_system.hpp"

namespace Engine {

class RectTransform;

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

// Scrolls its content rectangle inside a viewport by dragging, with optional inertia. Normalized
// positions are 0 at the left / bottom edge of the content and 1 at the right / top.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Ref<RectTransform> content;
  // The visible area; its own RectTransform when unset.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  ScrollMovementType movementType = ScrollMovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  Vector2 velocity{0.0f};
  TemplateEvent<Vector2> onValueChanged;

  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(const Vector2& n);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float n);
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float n);
  void StopMovement() { velocity = Vector2(0.0f); }
  bool IsDragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* View() const;
  // Content and view boxes in the viewport's local space.
  bool Boxes(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const;
  // How far the content must move (viewport space) to lie within the allowed range.
  Vector2 OutOfBounds() const;
  // Moves the content by a viewport-space offset.
  void MoveContent(const Vector2& offset);
  void SetNormalizedAxis(int axis, float n);
  Vector2 lastValue_{-1.0f};
  bool dragging_ = false;
};

}  // namespace Engine
