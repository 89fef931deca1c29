#pragma once
#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/renderer.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/conditions/visual_condition.hpp"

namespace Games::Mechanics {

// The arrangements a level's script waits for. Every test is a pure query, safe to ask any number
// of times per frame; only IsCollisionStay keeps state, the overlap time it adds up.

enum class TargetState : int { True = 0, False = 1, None = 2 };

// Every group correct, asked in order up to the first that is not; no group is true.
class IsAllAreaMatch : public VisualFlow::Conditions::VisualCondition {
 public:
  bool Check() override;

  std::vector<Engine::Ref<FindSortMatch::IsCorrectArea>> groups;
};

// One area group: every area carries the first area's label, and that label is not empty (an area
// that lost its item is empty, so such a group never matches). No area is true.
class IsGroupMatch : public Engine::Component {
 public:
  bool Check() const;

  std::vector<Engine::Ref<FindSortMatch::TargetArea>> targetAreas;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// The moved object and its place are together: closer than kPairDistance in all three axes.
class IsPairMatch : public Engine::Component {
 public:
  static constexpr float kPairDistance = 0.05f;
  bool CheckPairMatch() const;

  Engine::Ref<Engine::Transform> draggableObject;
  Engine::Ref<Engine::Transform> target;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// The watched action's own flag: true from the end of its exit until its next entry.
class IsActionComplete : public VisualFlow::Conditions::VisualCondition {
 public:
  bool Check() override;

  Engine::Ref<VisualFlow::Actions::VisualAction> visualAction;
};

// No listed renderer has its own enabled flag on; its object's active state does not count.
class IsAllDeactive : public VisualFlow::Conditions::VisualCondition {
 public:
  bool Check() override;

  std::vector<Engine::Ref<Engine::SpriteRenderer>> gameObjects;
};

// Adds the physics step to collisionTime in every step in which a collider overlaps this object's
// trigger and belongs to an object named as targetObject. The match is by name on purpose: level
// templates spawn copies of the target, and any of them counts. The time adds up over separate
// stays and is never reset; the condition holds once it passes kStayTime.
class IsCollisionStay : public VisualFlow::Conditions::VisualCondition, public Engine::IPhysicsListener2D {
 public:
  static constexpr float kStayTime = 0.5f;
  bool Check() override;
  void OnTriggerStay2D(Engine::Collider2D& other) override;

  Engine::Ref<Engine::SceneObject> targetObject;
  float collisionTime = 0.0f;
};

}  // namespace Games::Mechanics
