/*
 * Lets the player drag a copy of an item into a world area and decides the result when the copy is
 * deselected. OnExecuting adds the handlers and then polls complete. Selecting swaps the resting
 * item for the header, finger updates refresh inside and checkPos, and a finger up deselects,
 * which leads to OnDeselected. That handler either sets complete or puts everything back for
 * another try.
 */
#include "visualflow/drag/drag_to_world.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/touch/touch.hpp"
#include "engine/tween/tween.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/drag/guarded_handler.hpp"

namespace VisualFlow::Drag {

namespace {

void Pop(Engine::Transform& target, const Engine::Vector3& to) {
  target.SetLocalScale(Engine::Vector3(0.0f));
  Engine::Tweens::Scale(target, to, DragToWorld::kPopSeconds).SetEase(Engine::Ease::OutBack);
}

}  // namespace

Engine::Task<> DragToWorld::OnInitializing() {
  co_await VisualAction::OnInitializing();
  draggable = GetComponent<Draggable>();
  if (!draggable) throw Engine::NullReferenceException("DragToWorld: no Draggable on " + GetSceneObject().Name());
  draggable->SetEnabled(false);
  trans = Engine::RefTo(&GetTransform());
  startingPos = GetTransform().Position();
  // Read before Pop, which sets the scale to zero at once; a failed drag pops back to this value,
  // not to 1.
  startingScale = targetTransform->LocalScale();
  // The item pops in to full size when the level shows, whatever its template scale.
  Pop(*targetTransform, Engine::Vector3(1.0f));
}

Engine::Task<> DragToWorld::OnExecuting(Engine::CancellationToken token) {
  cancellationToken = token;
  subscriptions_.Add(this, selectable, &DragToWorld::OnSelected, &DragToWorld::OnDeselected,
                     &DragToWorld::OnFingerUpdate, &DragToWorld::OnFingerUp);

  co_await Actions::PollUntilAbsorbingCancel(
      *this, [this] { return complete; }, token, [this] { Unsubscribe(); });
}

void DragToWorld::Dispose() {
  VisualAction::Dispose();
  // Covers a step disposed during its wait; a repeated removal finds the tokens already cleared.
  Unsubscribe();
}

void DragToWorld::OnSelected(Engine::Finger* /*finger*/) {
  targetTransform->GetSceneObject().SetActive(false);
  headerGraphic->SetActive(true);
  if (auto* d = draggable.TryGet()) d->SetEnabled(true);
  // The action is started but not awaited, so startDrag is raised without waiting for it to
  // finish.
  if (const Engine::Ref<Actions::VisualAction> action = startDragAction) action->Execute(cancellationToken).Forget();
  if (IsDestroyed()) return;
  startDrag.Invoke();
}

void DragToWorld::OnFingerUpdate(Engine::Finger& /*finger*/) {
  const Engine::TouchSelectable* s = selectable.TryGet();
  if (!s || !s->IsSelected() || !targetArea->Active()) return;
  const Engine::Vector3 p = headerGraphic->trans->Position();
  checkPos = {p.x, p.y};
  inside = targetArea->ContainsWorldSpace(checkPos);
}

void DragToWorld::OnFingerUp(Engine::Finger& /*finger*/) {
  if (auto* s = selectable.TryGet(); s && s->IsSelected()) s->Deselect();
}

void DragToWorld::OnDeselected() {
  if (auto* d = draggable.TryGet()) d->SetEnabled(false);
  headerGraphic->SetActive(false);
  if (inside) {
    // Set before the action and the listeners run, since either may destroy the step and cut the
    // rest short.
    complete = true;
    if (const Engine::Ref<Actions::VisualAction> action = completeDrag) action->Execute(cancellationToken).Forget();
    if (IsDestroyed()) return;
    completedEvent.Invoke();
    if (IsDestroyed()) return;
    // checkPos is the point that decided inside, taken at the last update that tested the area.
    targetArea->Occupy(checkPos);
    GetSceneObject().SetActive(false);
    return;
  }
  targetTransform->GetSceneObject().SetActive(true);
  GetTransform().SetPosition(startingPos);
  Pop(*targetTransform, startingScale);
  if (const Engine::Ref<Actions::VisualAction> action = endDragAction) action->Execute(cancellationToken).Forget();
  if (IsDestroyed()) return;
  endDrag.Invoke();
}

}  // namespace VisualFlow::Drag
