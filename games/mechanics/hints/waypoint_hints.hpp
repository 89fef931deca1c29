#pragma once
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/routines/routine.hpp"
#include "engine/tween/tween.hpp"
#include "visualflow/hints/base_hint.hpp"

namespace Games::Mechanics::Hints {

// The shared frame of the two hand hints: the waypoints are the world positions of pathParent's
// direct children, taken once at creation. A run puts the hand on its start point, starts the hand
// routine on this component and waits (one poll per update, the run's token) for the hinted step;
// however the wait ends (done, cancelled, destroyed) the routine stops and the hand hides, so no
// hand goes on moving after its hint ended. A new run replaces the routine (and kills the move) of
// an earlier one, so two runs never drive one hand.
// Fewer than two waypoints (or no pathParent) is an error line and a failed run that touches
// nothing.
class WaypointHint : public VisualFlow::Hints::BaseHint {
 public:
  Engine::Ref<Engine::Transform> hand;
  Engine::Ref<Engine::Transform> pathParent;
  std::vector<Engine::Vector3> waypoints;
  float duration = 1.5f;  // seconds of one move, and of the wait after it
  int currentPoint = 0;   // kept for the templates; nothing reads it
  Engine::RoutineHandle moveHand;

  // The world positions of pathParent's direct children in child order; empty without a parent.
  std::vector<Engine::Vector3> CreateVectorHintPath() const;

 protected:
  Engine::Task<> OnInitializing() override;
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;

  // Where the run puts the hand before the routine starts.
  virtual size_t StartPoint() const = 0;
  virtual Engine::Routine MoveObjectThroughWaypoints() = 0;
  // Puts the routine's previous move at its end before a new pass starts.
  void FinishMove();

  // The latest move of the hand routine.
  Engine::Tween handMove_;

 private:
  void StopAndHide();
};

// A drag: the hand slides from the first waypoint to the second with the default ease, hides as
// it arrives, and shows again on the first point after `duration`. On the first pass the hand's
// visibility stays as the template left it. Waypoints after the second are not used.
class ShowDragHint : public WaypointHint {
 protected:
  size_t StartPoint() const override { return 0; }
  Engine::Routine MoveObjectThroughWaypoints() override;
};

// An erase stroke: the hand starts on the second waypoint and glides linearly to each waypoint in
// turn from the first, one every `duration`, starting over after the last. It never hides or
// shows the hand.
class DeleteHintEffect : public WaypointHint {
 public:
  DeleteHintEffect() { duration = 1.0f; }

 protected:
  size_t StartPoint() const override { return 1; }
  Engine::Routine MoveObjectThroughWaypoints() override;
};

// Moves its own object from startTFPos to endPos (read again at every forward move) and back, or
// jumps back to the start when isResetStartWhenReachEnd, without end from its Start on. The
// routine stops when the object is switched off and is not started again.
class MoveObjectHint : public Engine::Component {
 public:
  Engine::Ref<Engine::Transform> startTFPos;
  Engine::Ref<Engine::Transform> endPos;
  bool isResetStartWhenReachEnd = false;
  float duration = 0.0f;
  Engine::Vector3 startPos;

  void Move();

 protected:
  void Start() override { Move(); }
  bool WantsFrameSteps() const override { return false; }

 private:
  Engine::Routine MoveCoroutine();
};

}  // namespace Games::Mechanics::Hints
