#pragma once
#include "engine/core/component.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/touch_selectable.hpp"

namespace Engine {

// Moves its transform with the finger(s) in world space: the object stays under the same screen
// point through the camera, at its own depth. With requireSelection it moves only while the
// TouchSelectable on its object is selected, following the selecting finger (every touching finger when
// selected by code; none once the selecting finger has been lifted). A locked axis keeps its world value.
class DragTranslate : public Component {
 public:
  bool lockX = false;
  bool lockY = false;
  bool requireSelection = true;
  bool ignoreStartedOverGui = true;
  float sensitivity = 1.0f;
  // Camera to move through (null: the main camera).
  Ref<Camera> camera;

  // Moves the transform by this frame's finger motion (called from Update).
  void Translate();

 protected:
  void Update() override;
  // Runs every frame after the translation step, moved or not.
  virtual void OnAfterTranslate() {}

 private:
  // The object's selectable as of Object::StructureStamp() `selectableStamp_`: adding or destroying
  // a component changes the stamp, so the search over the object's components runs only then.
  const TouchSelectable* selectable_ = nullptr;
  uint64_t selectableStamp_ = 0;
};

}  // namespace Engine
