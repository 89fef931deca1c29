#pragma once
#include <cstdint>

#include "engine/core/transform.hpp"
#include "engine/registry/template_event.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/actions/action_interfaces.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"

namespace VisualFlow::TapHold {

// A step in which the player keeps a finger on targetArea. The base watches every finger on every
// frame and tells its subclass when a hold starts and, frame by frame, while it lasts; the
// subclass decides when the goal is met and calls InvokeComplete.
//
// What a subclass supplies (the three hooks, in this order):
// - OnStartExecuting(): once per run, after the finger subscription; reset per-run progress here.
// - OnStartHold(): the first frame of a hold (after onStartHold, before the vibration pulse).
// - OnHold(finger): every frame of a hold, the start frame included, after onHold.
// A subclass may override OnInitializing (base first). It never subscribes to fingers itself.
//
// A finger update counts when the selectable (if set) is selected, the area's own active flag is
// on, the step is not complete and the area contains the finger's screen point plus `offset`
// seen through the main camera taken at creation. The first counting update after one that did
// not starts a hold (onStartHold, OnStartHold, IVibrationService::PlayLoopDefault); every counting
// update raises onHold and calls OnHold. An update with the selectable unselected changes nothing;
// any other update ends the hold. With two fingers, one on and one off the area, the hold thus
// ends and restarts on alternate updates.
//
// A run: complete = false, subscribe, OnStartExecuting, wait (one poll per update) until
// complete, then switch dragFxTrans off and unsubscribe. A cancellation (or any failure) of the
// wait fails the run at once without that clean-up: the subscription stays until Dispose, and the
// handler holds the step weakly, so it never reaches a destroyed step.
class BaseTapHold : public Actions::VisualAction, public Actions::IMechanic {
 public:
  Engine::Ref<Areas::BaseArea> targetArea;
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Vector2 offset{0.0f};  // screen pixels
  // Run-time state.
  bool complete = false;
  Engine::Ref<Engine::Camera> currentCamera;
  bool inside = false;
  Engine::TemplateEvent<> onStartHold;
  Engine::TemplateEvent<> onHold;
  Engine::Ref<Engine::Transform> dragFxTrans;

  const Engine::Ref<Areas::BaseArea>& TargetArea() const { return targetArea; }

  void Dispose() override;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

  virtual void OnStartExecuting() = 0;
  virtual void OnStartHold() = 0;
  virtual void OnHold(Engine::Finger& finger) = 0;

  // The goal is met: a default vibration pulse, and the wait ends at the next poll. A missing
  // vibration service is a NullReferenceException (the flag is not set then).
  void InvokeComplete();

 private:
  void OnFingerUpdate(Engine::Finger& finger);
  void Unsubscribe();
  void HideFx();

  uint64_t updateToken_ = 0;
};

}  // namespace VisualFlow::TapHold
