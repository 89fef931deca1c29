/*
 * Runs the factory a test declared for a dialog class and id, and notes the new dialog in spawns
 * before returning it. An undeclared pair yields an empty reference and leaves no record.
 */
#include "tests/support/recording_dialogs.hpp"

#include "engine/core/scene_object.hpp"

namespace TestSupport {

Engine::Ref<VisualFlow::Services::BaseModalDialog> RecordingDialogManager::SpawnModalDialog(
    std::type_index dialogClass, VisualFlow::Services::DialogId id) {
  const auto found = data_.find({dialogClass, id});
  if (found == data_.end()) return {};
  auto dialog = found->second();
  spawns.push_back({dialogClass, id, dialog});
  return dialog;
}

Engine::Ref<Engine::SceneObject> RecordingDialogManager::NewDialogObject() {
  return Engine::SceneObject::Create("Dialog");
}

}  // namespace TestSupport
