/*
 * Scrolls a content rectangle behind a view by dragging, by inertia or by setting a normalized
 * position. Boxes measures both rectangles in the view's local space, and the position and bounds
 * calculations build on it. Moves go through MoveContent, which raises the change event when the
 * normalized position differs from the last one reported. A drag also builds up velocity, which
 * LateUpdate spends after release, once any overshoot has been corrected.
 */
#include "engine/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"

namespace Engine {

// Without a viewport, this object's own rectangle is the view; null if it has a plain Transform.
RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.TryGet()) return v;
  return dynamic_cast<RectTransform*>(&GetTransform());
}

bool ScrollRect::Boxes(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const {
  RectTransform* view = View();
  RectTransform* c = content.TryGet();
  if (!view || !c) return false;
  auto vr = view->Rect();
  viewMin = Vector2(vr.x, vr.y);
  viewMax = viewMin + Vector2(vr.width, vr.height);
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  // Inverted extremes, so the first corner replaces both. Taking all four corners gives an
  // enclosing box even when the content is rotated relative to the view.
  contentMin = Vector2(std::numeric_limits<float>::max());
  contentMax = Vector2(std::numeric_limits<float>::lowest());
  for (const Vector3& w : corners) {
    Vector2 p(view->InverseTransformPoint(w));
    contentMin = glm::min(contentMin, p);
    contentMax = glm::max(contentMax, p);
  }
  return true;
}

Vector2 ScrollRect::NormalizedPosition() const {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Boxes(cMin, cMax, vMin, vMax)) return Vector2(0.0f);
  Vector2 out;
  for (int axis = 0; axis < 2; ++axis) {
    float cs = cMax[axis] - cMin[axis], vs = vMax[axis] - vMin[axis];
    // Content that fits has no scroll range; this also avoids dividing by zero. Otherwise, content
    // from -50 to 250 in a view from 0 to 100 gives 50 / 200 = 0.25.
    if (cs <= vs)
      out[axis] = vMin[axis] > cMin[axis] ? 1.0f : 0.0f;
    else
      out[axis] = (vMin[axis] - cMin[axis]) / (cs - vs);
  }
  return out;
}

void ScrollRect::SetNormalizedAxis(int axis, float n) {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Boxes(cMin, cMax, vMin, vMax)) return;
  float cs = cMax[axis] - cMin[axis], vs = vMax[axis] - vMin[axis];
  // Inverts NormalizedPosition: 0.25 with sizes 300 and 100 and a view starting at 0 puts the
  // content's low edge at -50.
  float wantedMin = vMin[axis] - n * (cs - vs);
  Vector2 offset(0.0f);
  offset[axis] = wantedMin - cMin[axis];
  MoveContent(offset);
}

void ScrollRect::SetNormalizedPosition(const Vector2& n) {
  SetNormalizedAxis(0, n.x);
  // Measures again after the first move, so a change on both axes can raise the event twice.
  SetNormalizedAxis(1, n.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float n) { SetNormalizedAxis(0, n); }
void ScrollRect::SetVerticalNormalizedPosition(float n) { SetNormalizedAxis(1, n); }

void ScrollRect::MoveContent(const Vector2& offset) {
  RectTransform* view = View();
  RectTransform* c = content.TryGet();
  if (!view || !c || (offset.x == 0.0f && offset.y == 0.0f)) return;
  // The offset is in view units and must be turned into world units before it is added.
  c->SetPosition(c->Position() + view->TransformVector(Vector3(offset, 0.0f)));
  Vector2 value = NormalizedPosition();
  if (value != lastValue_) {
    lastValue_ = value;
    onValueChanged.Invoke(value);
  }
}

Vector2 ScrollRect::OutOfBounds() const {
  Vector2 cMin, cMax, vMin, vMax;
  if (!Boxes(cMin, cMax, vMin, vMax)) return Vector2(0.0f);
  Vector2 out(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    float cs = cMax[axis] - cMin[axis], vs = vMax[axis] - vMin[axis];
    if (cs <= vs) {
      // Smaller content rests against the high edge vertically (lists start at the top), the low
      // edge horizontally.
      float target = axis == 1 ? vMax[axis] - cs : vMin[axis];
      out[axis] = target - cMin[axis];
    } else if (cMin[axis] > vMin[axis]) {
      out[axis] = vMin[axis] - cMin[axis];
    } else if (cMax[axis] < vMax[axis]) {
      out[axis] = vMax[axis] - cMax[axis];
    }
  }
  if (!horizontal) out.x = 0.0f;
  if (!vertical) out.y = 0.0f;
  return out;
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsActiveAndEnabled()) return;
  velocity = Vector2(0.0f);
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || data.button != InputButton::Left || !IsActiveAndEnabled()) return;
  RectTransform* view = View();
  if (!view) return;
  Vector2 delta(view->InverseTransformVector(Vector3(data.delta, 0.0f)));
  if (!horizontal) delta.x = 0.0f;
  if (!vertical) delta.y = 0.0f;
  MoveContent(delta);
  // Clamped removes the overshoot within the same drag event; Elastic leaves it for LateUpdate
  // after release.
  if (movementType == ScrollMovementType::Clamped) MoveContent(OutOfBounds());
  float dt = Time::UnscaledDeltaTime();
  // Averages old and new speed to smooth uneven input: from rest, 10 units in 0.02 s gives 250,
  // not 500.
  if (dt > 0.0f) velocity = glm::mix(velocity, delta / dt, 0.5f);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  if (dragging_ || !content) return;
  float dt = Time::UnscaledDeltaTime();
  if (dt <= 0.0f) return;
  Vector2 out = OutOfBounds();
  if (movementType != ScrollMovementType::Unrestricted && (out.x != 0.0f || out.y != 0.0f)) {
    // Clamped snaps; elastic eases back over about `elasticity` seconds.
    float k = movementType == ScrollMovementType::Clamped ? 1.0f : std::min(1.0f, dt / std::max(elasticity, 1e-4f));
    Vector2 step = out * k;
    // An eased step shrinks with the distance left, so the last half unit is covered in one go.
    if (std::abs(out.x) < 0.5f) step.x = out.x;
    if (std::abs(out.y) < 0.5f) step.y = out.y;
    MoveContent(step);
    velocity = Vector2(0.0f);
    return;
  }
  if (!inertia) velocity = Vector2(0.0f);
  if (velocity == Vector2(0.0f)) return;
  // The rate is the share of speed kept after one second, whatever the frame rate: 0.25 over half
  // a second keeps 0.5.
  velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
  if (std::abs(velocity.x) < 1.0f) velocity.x = 0.0f;
  if (std::abs(velocity.y) < 1.0f) velocity.y = 0.0f;
  MoveContent(velocity * dt);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = Vector2(0.0f);
}

}  // namespace Engine
