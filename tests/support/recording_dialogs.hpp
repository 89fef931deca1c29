#pragma once
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "visualflow/services/auto_hide_notification_dialog.hpp"
#include "visualflow/services/dialog_manager.hpp"
#include "visualflow/services/notification_ok_dialog.hpp"

namespace TestSupport {

// Stand-ins for the game's dialogs: they record their texts and how often they were shown and
// hidden.
class RecordingNotificationOkDialog final : public VisualFlow::Services::NotificationOkDialog {
 public:
  void SetTitleText(const std::string& text) override { title = text; }
  void SetContentText(const std::string& text) override { content = text; }
  void SetButtonText(const std::string& text) override { button = text; }

  std::string title;
  std::string content;
  std::string button;
  int shows = 0;
  int hides = 0;

 protected:
  void OnShow() override { ++shows; }
  void OnHide() override { ++hides; }
};

class RecordingAutoHideNotificationDialog final : public VisualFlow::Services::AutoHideNotificationDialog {
 public:
  void SetText(const std::string& value) override { text = value; }

  std::string text;
  int shows = 0;
  int hides = 0;

 protected:
  void OnShow() override { ++shows; }
  void OnHide() override { ++hides; }
};

// The dialog manager with dialog data declared by the test: each spawn makes a new dialog object
// (no pool) and is recorded. A class and id without data spawn nothing, so the show fails as the
// game's manager does.
class RecordingDialogManager final : public VisualFlow::Services::DialogManager {
 public:
  struct Spawned {
    std::type_index dialogClass;
    VisualFlow::Services::DialogId id;
    Engine::Ref<VisualFlow::Services::BaseModalDialog> dialog;
  };

  // Shows of `Class` with `id` spawn a `Concrete` (by default the class itself), e.g.
  // AddDialogData<NotificationOkDialog, RecordingNotificationOkDialog>(DialogId::Hint).
  template <class Class, class Concrete = Class>
  void AddDialogData(VisualFlow::Services::DialogId id) {
    static_assert(std::is_base_of_v<Class, Concrete>);
    data_[{std::type_index(typeid(Class)), id}] = [] { return SpawnOn<Concrete>(); };
  }

  std::vector<Spawned> spawns;

 protected:
  Engine::Ref<VisualFlow::Services::BaseModalDialog> SpawnModalDialog(std::type_index dialogClass,
                                                                      VisualFlow::Services::DialogId id) override;

 private:
  using Factory = std::function<Engine::Ref<VisualFlow::Services::BaseModalDialog>()>;
  template <class Concrete>
  static Engine::Ref<VisualFlow::Services::BaseModalDialog> SpawnOn();
  static Engine::Ref<Engine::SceneObject> NewDialogObject();

  std::map<std::pair<std::type_index, VisualFlow::Services::DialogId>, Factory> data_;
};

template <class Concrete>
Engine::Ref<VisualFlow::Services::BaseModalDialog> RecordingDialogManager::SpawnOn() {
  return NewDialogObject()->template AddComponent<Concrete>();
}

}  // namespace TestSupport
