#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "visualflow/services/dialog_id.hpp"

namespace VisualFlow::Services {

// A modal dialog of the game's screens, spawned by the DialogManager from a pooled template.
// Show and Hide are the base's own so the manager's bookkeeping cannot be skipped: Hide raises
// OnHiding once per show, before the dialog's own OnHide (where the game's dialogs animate out
// and go back to the pool).
class BaseModalDialog : public Engine::Component {
 public:
  DialogId Id() const { return id_; }
  void SetId(DialogId id) { id_ = id; }
  bool IsShowing() const { return showing_; }

  void Show();
  // Nothing when the dialog is not showing.
  void Hide();

  // Raised with the dialog when it starts to hide.
  Engine::Event<Engine::Ref<BaseModalDialog>> OnHiding;

 protected:
  virtual void OnShow() {}
  virtual void OnHide() {}
  bool WantsFrameSteps() const override { return false; }

 private:
  DialogId id_ = DialogId::GenericOk;
  bool showing_ = false;
};

}  // namespace VisualFlow::Services
