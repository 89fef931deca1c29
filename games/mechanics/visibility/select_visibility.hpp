#pragma once

#include "engine/core/component.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/routines/routine.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace Games::Mechanics {

// Gives the player `waitTime` seconds to pick `selectable` up. A routine started at each entering
// checks at once and then every frame: time up first shows `activeObject`; a selection first
// leaves it alone; either way `completed` is set (never cleared), which ends the run.
class ActiveIfNotSelected : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::SceneObject> activeObject;
  float waitTime = 0.0f;
  bool completed = false;

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken cancellationToken) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

 private:
  Engine::Routine WaitForSelection();
};

// Cross-fades two looks of an object with its selection, tested at the end of the frame of each
// finger down and up (any finger): picked up, `before` fades to 0 and `after` to 1; at a release
// while still selected, back. Each fade lasts `duration` with the default ease, from the alpha the
// sprite has then.
class FadeOnSelect : public ReactiveComponent {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  Engine::Ref<Engine::SpriteRenderer> before;
  Engine::Ref<Engine::SpriteRenderer> after;
  float duration = 0.0f;

  void FingerDownHandler(Engine::Finger& finger);
  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;

 private:
  void FadeLooks(float beforeAlpha, float afterAlpha);
};

}  // namespace Games::Mechanics
