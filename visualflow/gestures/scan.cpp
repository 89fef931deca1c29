/*
 * Runs the scanner drag as a wait on `complete`, which the touch handlers set while OnExecuting
 * polls. Each run first spawns the scanner, then subscribes to its selection and to the fingers.
 * Selecting switches dragging on, finger updates keep `inside` current, and a finger up deselects,
 * which leads to OnDeselected, where `inside` decides between success and a return to the start.
 * The handlers share the stored token and the references that CreateScanner fills.
 */
#include "visualflow/gestures/scan.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/touch/touch.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/drag/guarded_handler.hpp"

namespace VisualFlow::Gestures {

Engine::Task<> Scan::OnInitializing() {
  co_await VisualAction::OnInitializing();
  trans = Engine::RefTo(&GetTransform());
  // Taken once at creation, not per run, so each failed drop returns the object to the same place.
  startingPos = GetTransform().Position();
}

Engine::Task<> Scan::OnExecuting(Engine::CancellationToken token) {
  // Must come before the subscription, which needs the `selectable` found here; the token is
  // stored before it too, because the handlers pass it to the actions they start.
  CreateScanner();
  cancellationToken = token;
  subscriptions_.Add(this, selectable, &Scan::OnSelected, &Scan::OnDeselected, &Scan::OnFingerUpdate,
                     &Scan::OnFingerUp);

  co_await Actions::PollUntilAbsorbingCancel(
      *this, [this] { return complete; }, token, [this] { Unsubscribe(); });
}

void Scan::CreateScanner() {
  const std::string name = GetSceneObject().Name();
  const auto pool = Kel::Services::ServiceLocator::GetService<Kel::Pools::IPoolService>();
  if (!pool) throw Engine::NullReferenceException("Scan '" + name + "': no IPoolService is registered");
  if (!scannerTemplate) throw Engine::NullReferenceException("Scan '" + name + "': scannerTemplate is not set");
  const auto scanner = pool->Spawn(scannerTemplate);
  if (!scanner) throw Engine::NullReferenceException("Scan '" + name + "': the scanner did not spawn");
  scannerTrans = Engine::RefTo(&scanner->GetTransform());
  scanner->GetTransform().SetParent(&GetTransform(), true);
  // Set after the parent, since the position is local to this step's object.
  scanner->GetTransform().SetLocalPosition(scannerStartingPosition);
  selectable = scanner->GetComponent<Engine::TouchSelectable>();
  draggable = scanner->GetComponent<Drag::Draggable>();
  if (!selectable || !draggable)
    throw Engine::NullReferenceException("Scan '" + name + "': the scanner needs a TouchSelectable and a Draggable");
  // Dragging stays off until OnSelected, so an unselected scanner does not follow a finger.
  draggable->SetEnabled(false);
}

void Scan::OnSelected(Engine::Finger* /*finger*/) {
  if (auto* d = draggable.TryGet()) d->SetEnabled(true);
  // Started without waiting for it. The action may destroy this step, hence the check before the
  // event is raised.
  if (const Engine::Ref<Actions::VisualAction> action = startDragAction) action->Execute(cancellationToken).Forget();
  if (IsDestroyed()) return;
  startDrag.Invoke();
}

void Scan::OnFingerUpdate(Engine::Finger& /*finger*/) {
  const Engine::TouchSelectable* s = selectable.TryGet();
  const Areas::BaseArea* area = target.TryGet();
  const Engine::Transform* scanner = scannerTrans.TryGet();
  if (!s || !s->IsSelected() || !area || !scanner || !area->Active()) return;
  const Engine::Vector3 p = scanner->Position();
  // Only x and y count, so the scanner's depth does not affect the hit.
  inside = area->ContainsWorldSpace({p.x, p.y});
}

void Scan::OnFingerUp(Engine::Finger& /*finger*/) {
  // Does nothing when the scanner is not selected, so a finger that lifts elsewhere cannot end a
  // drag that never began.
  if (auto* s = selectable.TryGet(); s && s->IsSelected()) s->Deselect();
}

void Scan::OnDeselected() {
  if (auto* d = draggable.TryGet()) d->SetEnabled(false);
  if (inside) {
    // Set before the event, so listeners already find the step complete. They may also destroy it,
    // which is checked before the target is touched.
    complete = true;
    onCompleted.Invoke();
    if (IsDestroyed()) return;
    if (auto* area = target.TryGet()) area->Occupy(checkPos);
    GetSceneObject().SetActive(false);
    return;
  }
  // Moved back before endDragAction starts, so the action and the endDrag listeners find the
  // object at its start.
  GetTransform().SetPosition(startingPos);
  if (const Engine::Ref<Actions::VisualAction> action = endDragAction) action->Execute(cancellationToken).Forget();
  if (IsDestroyed()) return;
  endDrag.Invoke();
}

void Scan::Dispose() {
  VisualAction::Dispose();
  Unsubscribe();
}

}  // namespace VisualFlow::Gestures
