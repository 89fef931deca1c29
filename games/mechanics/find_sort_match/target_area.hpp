#pragma once
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "visualflow/conditions/visual_condition.hpp"

namespace Games::Mechanics::FindSortMatch {

// A drop slot. Drags write the four state fields directly and conditions read them; the slot
// itself only lets go of an object that has left it: every frame, while `containedObject` is set
// and lies outside, the slot reads as empty again (it keeps the reference).
class TargetArea : public Engine::Component {
 public:
  bool isEmpty = false;
  std::string areaGroup;
  std::string objectLabel;
  Engine::Ref<Engine::Transform> containedObject;
  Engine::Vector2 size{1.0f, 1.0f};

  // The point's x and y inside the inclusive rectangle of `size` around the slot; depth ignored.
  bool ContainWorldPosition(const Engine::Vector2& point) const;

 protected:
  void Update() override;
};

// The two drags whose drops other mechanics count. The drag behaviour itself belongs to the
// find-sort-match mechanics; these hold the events their listeners subscribe to.
class DragInWithSnap : public Engine::Component {
 public:
  // Once per release inside the target before the item snapped.
  Engine::Event<>& OnDragComplete() { return onDragComplete_; }
  void RaiseDragComplete() const { onDragComplete_.Raise(); }

 protected:
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::Event<> onDragComplete_;
};

class DragToSelectArea : public Engine::Component {
 public:
  // With the area id of the collider the item snapped to; after the first snap no further drop.
  Engine::Event<int>& OnDragComplete() { return onDragComplete_; }
  void RaiseDragComplete(int areaId) const { onDragComplete_.Raise(areaId); }

 protected:
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::Event<int> onDragComplete_;
};

// An ordered drag; other mechanics only send its item back toward the start when it lies near
// its target.
class DragInOrder : public Engine::Component {
 public:
  virtual void MoveToStartPotion() = 0;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// A premium drag whose return point other mechanics move. When enabled without a return point it
// returns to itself.
class DraggableObject : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> startPosition;
  float duration = 0.2f;

  void SetStartPosition(Engine::Ref<Engine::Transform> position) { startPosition = std::move(position); }

 protected:
  void OnEnable() override;
  bool WantsFrameSteps() const override { return false; }
};

// True when every slot holds the label `areaName` (exact text), asked in order up to the first
// mismatch; no slot is true. A missing slot is a NullReferenceException to the asking wait.
class IsCorrectArea : public VisualFlow::Conditions::VisualCondition {
 public:
  std::string areaName;
  std::vector<Engine::Ref<TargetArea>> targetAreas;

  bool Check() override;
};

}  // namespace Games::Mechanics::FindSortMatch
