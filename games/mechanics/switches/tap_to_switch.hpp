#pragma once
#include <string>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/finger.hpp"
#include "games/mechanics/conditions/conditions.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/areas/base_area.hpp"
#include "visualflow/conditions/visual_condition.hpp"

namespace Games::Mechanics {

// Finger updates reported this far out on either axis are not real touches and are ignored.
inline constexpr float kFarScreenPosition = 10000.0f;

// A two-state switch drawn by an "on" and an "off" object, toggled by a tap in its area or, with
// `canDragSwitch`, by every frame a finger is inside it. Without `canSwitchBack` the first switch
// locks it until the next entry. It completes only when `currentState` reaches `targetState`.
// Entering replaces the shared entering step: it only unlocks, clears the flag and shows the
// default state's objects, keeping `currentState` from the previous run.
class TapToSwitch : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Areas::BaseArea> tapArea;
  Engine::Ref<Engine::SceneObject> switchTrue;
  Engine::Ref<Engine::SceneObject> switchFalse;
  bool defaultState = false;
  bool vibrateOnSwitch = false;
  std::string onSound;
  std::string offSound;
  bool canSwitchBack = false;
  bool canDragSwitch = false;
  bool haveTargetState = false;
  bool targetState = false;
  bool switched = false;
  bool currentState = false;
  bool completed = false;
  Engine::Ref<Engine::Camera> mainCamera;

  void FingerTapHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void SwitchState(bool toState);

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnEnter(Engine::CancellationToken token) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;

 private:
  bool InArea(const Engine::Vector2& screen) const;
  void CheckTarget();
};

// The same switch drawn by one skeletal figure: "on" loops `trueStateAnim`, "off" loops
// `falseStateAnim` or, without it, hides the figure. Every entry takes the default state again
// (with its sound). A tap with `canSwitchBack` false locks and completes it; with it true the
// switch never completes by itself and serves as a state a condition reads.
class TapToSwitchAnim : public VisualFlow::Actions::VisualAction {
 public:
  Engine::Ref<VisualFlow::Areas::BaseArea> tapArea;
  Engine::Ref<Engine::SkeletonAnimation> skeletonAnim;
  std::string trueStateAnim;
  std::string falseStateAnim;
  bool defaultState = false;
  bool vibrateOnSwitch = false;
  std::string onSound;
  std::string offSound;
  bool haveFalseStateAnim = false;
  bool canSwitchBack = false;
  bool canDragSwitch = false;
  int track = 0;
  bool switched = false;
  bool currentState = false;
  bool completed = false;

  void FingerTapHandler(Engine::Finger& finger);
  void FingerUpdateHandler(Engine::Finger& finger);
  void SwitchState(bool toState);

 protected:
  Engine::Task<> OnEnter(Engine::CancellationToken token) override;
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;

 private:
  void Loop(const std::string& animation);
};

// Objects shown one at a time: each tap in the area shows the next; showing the last completes
// the step with `tapSound`. `index` is never reset, so a later run goes on from where it stood.
// A tap once the last object shows (a second finger in the completing frame) is ignored.
class TapToSwitchGameObjects : public VisualFlow::Actions::VisualAction {
 public:
  std::vector<Engine::Ref<Engine::SceneObject>> objectsToSwitch;
  Engine::Ref<VisualFlow::Areas::BaseArea> tapArea;
  std::string tapSound;
  int index = 0;
  bool completed = false;

  void FingerTapHandler(Engine::Finger& finger);

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override;
};

// The switches share one state: `switchItems` when it has any, else `switchAnimItems` (then not
// read at all). That shared state must be `targetState`; `None` takes either. No switch is true.
class IsAllCorrectSwitchState : public VisualFlow::Conditions::VisualCondition {
 public:
  std::vector<Engine::Ref<TapToSwitch>> switchItems;
  std::vector<Engine::Ref<TapToSwitchAnim>> switchAnimItems;
  TargetState targetState = TargetState::True;

  bool Check() override;
};

}  // namespace Games::Mechanics
