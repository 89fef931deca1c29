#pragma once
#include <cstdint>

#include "engine/core/object.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "visualflow/drag/guarded_handler.hpp"

namespace VisualFlow::Drag {

// The four handlers a step that drags a selected item listens with: select and deselect of its
// selectable, and the touch system's finger update and finger up. They are added together, each
// guarded against the step's destruction, and removed together, from the selectable they were
// added to even if the step's field now names another.
class SelectionSubscriptions {
 public:
  template <class T>
  void Add(T* owner, const Engine::Ref<Engine::TouchSelectable>& selectable, void (T::*onSelected)(Engine::Finger*),
           void (T::*onDeselected)(), void (T::*onUpdate)(Engine::Finger&), void (T::*onUp)(Engine::Finger&)) {
    Remove();
    Engine::TouchSelectable& s = *selectable;
    selectable_ = selectable;
    selectToken_ = s.OnSelect().Add(GuardedHandler(owner, onSelected));
    deselectToken_ = s.OnDeselect().Add(GuardedHandler(owner, onDeselected));
    updateToken_ = Engine::Touch::OnFingerUpdate().Add(GuardedHandler(owner, onUpdate));
    upToken_ = Engine::Touch::OnFingerUp().Add(GuardedHandler(owner, onUp));
  }

  void Remove() {
    if (auto* s = selectable_.TryGet()) {
      s->OnSelect().Remove(selectToken_);
      s->OnDeselect().Remove(deselectToken_);
    }
    selectable_ = nullptr;
    if (updateToken_) Engine::Touch::OnFingerUpdate().Remove(updateToken_);
    if (upToken_) Engine::Touch::OnFingerUp().Remove(upToken_);
    selectToken_ = deselectToken_ = updateToken_ = upToken_ = 0;
  }

 private:
  uint64_t selectToken_ = 0;
  uint64_t deselectToken_ = 0;
  uint64_t updateToken_ = 0;
  uint64_t upToken_ = 0;
  Engine::Ref<Engine::TouchSelectable> selectable_;
};

}  // namespace VisualFlow::Drag
