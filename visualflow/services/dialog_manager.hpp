#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "kel/services/i_service.hpp"
#include "visualflow/services/base_modal_dialog.hpp"
#include "visualflow/services/dialog_id.hpp"

namespace VisualFlow::Services {

// The scene's modal dialog manager, registered in the service locator under this class. The
// showing list and the show-once rule live here; the game's manager only spawns: from the dialog
// data registered for a dialog class and id it takes a template from the pool service.
//
// A dialog of class T with id `id` counts as showing from its show until it starts to hide (or is
// destroyed). Classes are exact: a dialog of a class derived from T is not a T here.
class DialogManager : public Engine::Component, public Kel::Services::IService {
 public:
  // Shows a new T with `id` unless a T with that id is showing; then false and an empty `dialog`.
  // No dialog data for (T, id), or data whose template is not a T, fails with
  // std::invalid_argument.
  template <class T>
  bool TryShowModalDialogOnce(DialogId id, Engine::Ref<T>& dialog) {
    dialog = {};
    if (IsShowing(typeid(T), id)) return false;
    dialog = Spawn<T>(id);
    Present(typeid(T), id, dialog);
    return true;
  }

  // Shows a new T with `id` whether or not one is showing already; always true. Fails as above.
  template <class T>
  bool TryShowModalDialog(DialogId id, Engine::Ref<T>& dialog) {
    dialog = {};
    dialog = Spawn<T>(id);
    Present(typeid(T), id, dialog);
    return true;
  }

  template <class T>
  bool IsShowing(DialogId id) const {
    return IsShowing(typeid(T), id);
  }
  bool IsShowing(std::type_index dialogClass, DialogId id) const;

 protected:
  // A fresh (or pooled) dialog of exactly `dialogClass` from the data for that class and id, not
  // yet shown; empty when there is no such data.
  virtual Engine::Ref<BaseModalDialog> SpawnModalDialog(std::type_index dialogClass, DialogId id) = 0;

  bool WantsFrameSteps() const override { return false; }

 private:
  struct Showing {
    std::type_index dialogClass;
    DialogId id;
    Engine::Ref<BaseModalDialog> dialog;
  };

  template <class T>
  Engine::Ref<T> Spawn(DialogId id) {
    static_assert(std::is_base_of_v<BaseModalDialog, T>, "dialogs derive from BaseModalDialog");
    Engine::Ref<BaseModalDialog> spawned = SpawnModalDialog(typeid(T), id);
    Engine::Ref<T> typed = spawned.template As<T>();
    if (!typed) ThrowNoDialog(typeid(T), id, static_cast<bool>(spawned));
    return typed;
  }

  [[noreturn]] static void ThrowNoDialog(std::type_index dialogClass, DialogId id, bool wrongClass);
  void Present(std::type_index dialogClass, DialogId id, const Engine::Ref<BaseModalDialog>& dialog);
  void HandleHiding(Engine::Ref<BaseModalDialog> dialog);

  std::vector<Showing> showing_;
};

}  // namespace VisualFlow::Services
