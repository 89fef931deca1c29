#include "engine/touch/drag_translate.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/scratch_vector.hpp"
#include "engine/core/transform.hpp"
#include "engine/touch/touch.hpp"

namespace Engine {

void DragTranslate::Update() {
  Translate();
  OnAfterTranslate();
}

void DragTranslate::Translate() {
  ScratchVector<Finger*> fingers;
  if (requireSelection) {
    // A sibling read before any user code runs: no hold needed, and none taken on every frame;
    // found again only after the object's components may have changed, not every frame.
    if (selectableStamp_ != Object::StructureStamp()) {
      selectable_ = GetSceneObject().FindComponent<TouchSelectable>();
      selectableStamp_ = Object::StructureStamp();
    }
    const TouchSelectable* selectable = selectable_;
    if (!selectable || !selectable->IsSelected()) return;
    if (selectable->SelectedByFinger()) {
      // Only the finger that took it; once that finger is gone nothing moves it.
      Finger* f = selectable->SelectingFinger();
      if (f && f->set) fingers->push_back(f);
    } else {
      Touch::GetFingers(*fingers, false, ignoreStartedOverGui);
    }
  } else {
    Touch::GetFingers(*fingers, false, ignoreStartedOverGui);
  }
  if (fingers->empty()) return;
  const Vector2 delta = Touch::GetScreenDelta(*fingers) * sensitivity;
  if (delta == Vector2(0.0f)) return;
  Ref<Camera> cam = camera ? camera : Camera::Main();
  if (!cam) return;
  Transform& t = GetTransform();
  const Vector3 before = t.Position();
  Vector3 screen = cam->WorldToScreenPoint(before);
  screen.x += delta.x;
  screen.y += delta.y;
  Vector3 after = cam->ScreenToWorldPoint(screen);
  if (lockX) after.x = before.x;
  if (lockY) after.y = before.y;
  t.SetPosition(after);
}

}  // namespace Engine
