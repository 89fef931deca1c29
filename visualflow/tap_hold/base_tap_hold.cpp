/*
 * Runs a hold as two cooperating parts: a finger handler that tracks whether a finger is on the
 * area, and a coroutine that polls the complete flag. InvokeComplete joins them by setting that
 * flag, which ends the wait and also makes the handler stop counting updates.
 */
#include "visualflow/tap_hold/base_tap_hold.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/touch/touch.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/actions/frame_waits.hpp"
#include "visualflow/drag/guarded_handler.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace VisualFlow::TapHold {

namespace {

void PulseDefault(const char* what) {
  const auto vibration = Kel::Services::ServiceLocator::GetService<Services::IVibrationService>();
  if (!vibration) throw Engine::NullReferenceException(std::string(what) + ": no IVibrationService is registered");
  vibration->PlayLoopDefault();
}

}  // namespace

Engine::Task<> BaseTapHold::OnInitializing() {
  co_await VisualAction::OnInitializing();
  currentCamera = Engine::Camera::Main();
}

Engine::Task<> BaseTapHold::OnExecuting(Engine::CancellationToken cancellationToken) {
  complete = false;
  // A cancelled run leaves its handler subscribed; removing it first keeps a second run from
  // getting two calls per update.
  Unsubscribe();
  updateToken_ = Engine::Touch::OnFingerUpdate().Add(Drag::GuardedHandler(this, &BaseTapHold::OnFingerUpdate));
  OnStartExecuting();
  co_await Actions::PollUntil(
      *this, [this] { return complete; }, cancellationToken);
  HideFx();
  Unsubscribe();
}

void BaseTapHold::InvokeComplete() {
  PulseDefault("BaseTapHold");
  complete = true;
}

void BaseTapHold::Dispose() {
  VisualAction::Dispose();
  HideFx();
  Unsubscribe();
}

void BaseTapHold::OnFingerUpdate(Engine::Finger& finger) {
  if (const auto* s = selectable.TryGet(); s && !s->IsSelected()) return;
  const Areas::BaseArea* area = targetArea.TryGet();
  const Engine::Camera* camera = currentCamera.TryGet();
  if (area && camera && area->Active() && !complete &&
      area->ContainsScreenPosition(finger.ScreenPosition() + offset, *camera)) {
    if (!inside) {
      inside = true;
      onStartHold.Invoke();
      // Template events and hooks can destroy the step, so this is checked after each one before
      // members are used again.
      if (IsDestroyed()) return;
      OnStartHold();
      if (IsDestroyed()) return;
      PulseDefault("BaseTapHold");
    }
    // Complete was tested only above, so a step finished in OnStartHold still gets onHold and
    // OnHold for this update.
    onHold.Invoke();
    if (IsDestroyed()) return;
    OnHold(finger);
    return;
  }
  inside = false;
}

void BaseTapHold::Unsubscribe() {
  // Zero means not subscribed, which makes repeated calls harmless, such as Dispose after a
  // finished run.
  if (updateToken_) Engine::Touch::OnFingerUpdate().Remove(updateToken_);
  updateToken_ = 0;
}

void BaseTapHold::HideFx() {
  if (auto* fx = dragFxTrans.TryGet()) fx->GetSceneObject().SetActive(false);
}

}  // namespace VisualFlow::TapHold
