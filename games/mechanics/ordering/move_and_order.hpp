#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/disposable.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tasks/task.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "engine/tween/ease.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/mechanics/input_action_run.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/drag/drag_actions.hpp"

namespace Games::Mechanics {

class MoveGameObject : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<Engine::Transform> moveObject;
  Engine::Ref<Engine::Transform> targetPos;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

// Sends the ordered-drag items lying near their targets back, without waiting for the moves.
class MoveToStartPosition : public VisualFlow::Actions::VisualAction {
 public:
  std::vector<Engine::Ref<FindSortMatch::DragInOrder>> gameObjects;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

class OrderLayer : public Engine::Component {
 public:
  int orderLayer = 0;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// Gives the renderer its first sorting order back (or `snapOrder`) once `action` completes. The
// wait has no token of its own: it belongs to this component and ends with it (and so with its
// level), never acting on a renderer of a level that is gone.
class RestoreOrderLayer : public Engine::Component {
 public:
  Engine::Ref<VisualFlow::Actions::VisualAction> action;
  Engine::Ref<Engine::Renderer> renderer;
  int startOrder = 0;
  bool canSnapOrder = false;
  int snapOrder = 0;

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Start() override;

 private:
  Engine::Task<> WaitActionComplete();
};

// At a release while selected, takes the sorting order of the OrderLayer under this component.
class RestoreOrderLayerMultiTarget : public ReactiveComponent {
 public:
  Engine::Ref<Engine::TouchSelectable> selectable;
  int layerMask = ~0;

  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;
};

// At a release while selected, plays `nameMusic` when the slot under the object holds a label of
// its own group.
class PlayCorrectSound : public ReactiveComponent {
 public:
  Engine::Ref<Engine::TouchSelectable> targetTransform;
  std::string nameMusic;
  int layerMask = ~0;

  void FingerUpHandler(Engine::Finger& finger);

 protected:
  FingerHandlers EnabledHandlers() override;
};

// Hidden from its first frame; shrinks to nothing after `delayTime`.
class AutoDestroy : public Engine::Component {
 public:
  float delayTime = 0.0f;

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Start() override;
};

// A stack of items laid out in a row; each completed swipe moves the next visible ones forward.
class MoveTopItem : public Engine::Component, public Engine::IDisposable {
 public:
  std::vector<Engine::Ref<Engine::Transform>> swipeItems;
  int visibleItemNumber = 0;
  float scaleInterval = 0.0f;
  float moveInterval = 0.0f;
  Engine::Ease moveEase = Engine::Ease::Linear;
  Engine::Ease scaleEase = Engine::Ease::Linear;
  float duration = 0.0f;
  std::vector<Engine::Ref<VisualFlow::Drag::DragLockAxis>> swipes;
  int currentIndex = 0;

  void ItemOrganize();
  void SwipeCompleteHandler();
  void GetSwipeObjects();
  void Dispose() override;

 protected:
  bool WantsFrameSteps() const override { return false; }
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<std::pair<Engine::Ref<VisualFlow::Drag::DragLockAxis>, Engine::Event<>::Handler>> subscribed_;
};

class CountBtn : public Engine::Component {
 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Games::Mechanics
