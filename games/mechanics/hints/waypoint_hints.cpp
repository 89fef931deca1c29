/*
 * Drives hands and objects along points with a routine that starts one tween, waits as long as the
 * tween lasts and loops. For the hand hints, initialization collects the points, and a run checks
 * them, places the hand, starts the subclass's routine and polls until the hinted step is done.
 * The latest tween is shared through handMove_, which lets a new pass or a new run settle the one
 * before. MoveObjectHint works without a run and keeps its tween inside its own routine.
 */
#include "games/mechanics/hints/waypoint_hints.hpp"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics::Hints {

std::vector<Engine::Vector3> WaypointHint::CreateVectorHintPath() const {
  std::vector<Engine::Vector3> points;
  const Engine::Transform* parent = pathParent.TryGet();
  if (!parent) return points;
  points.reserve(static_cast<size_t>(parent->ChildCount()));
  for (int i = 0; i < parent->ChildCount(); ++i) points.push_back(parent->GetChild(i).Position());
  return points;
}

Engine::Task<> WaypointHint::OnInitializing() {
  co_await BaseHint::OnInitializing();
  // Only logged here; the empty list then makes OnExecuting throw.
  if (!pathParent) Engine::Log::Error("The hint '" + GetSceneObject().Name() + "' has no path parent");
  waypoints = CreateVectorHintPath();
}

Engine::Task<> WaypointHint::OnExecuting(Engine::CancellationToken cancellationToken) {
  // Checked before the earlier routine is stopped, so a refused run leaves a running hand alone.
  // Two points also make both start indexes, 0 and 1, valid.
  if (waypoints.size() < 2 || !hand) {
    const std::string message = "The hint '" + GetSceneObject().Name() + "' needs " + (hand ? "" : "a hand and ") +
                                "at least two waypoints; it has " + std::to_string(waypoints.size());
    Engine::Log::Error(message);
    throw std::invalid_argument(message);
  }
  // One hand routine per hint: an earlier run still waiting gives the hand up to this one.
  Engine::StopRoutine(moveHand);
  // The tween is separate from the routine that started it and could otherwise still move the hand
  // after it is placed below.
  handMove_.Kill();
  hand->SetPosition(waypoints[StartPoint()]);
  moveHand = Engine::StartRoutine(*this, MoveObjectThroughWaypoints());
  const Engine::RoutineHandle mine = moveHand;
  std::exception_ptr failure;
  try {
    co_await VisualFlow::Actions::PollUntil(
        *this, [this] { return BaseHint::Completed(); }, cancellationToken);
  } catch (...) {
    failure = std::current_exception();
  }
  // A newer run has already stored its own handle in moveHand, and an older run ending late must
  // not stop that routine or hide its hand.
  if (moveHand == mine) StopAndHide();
  if (failure) std::rethrow_exception(failure);
}

void WaypointHint::StopAndHide() {
  Engine::StopRoutine(moveHand);
  moveHand = {};
  if (hand) hand->GetSceneObject().SetActive(false);
}

// The routine and the tweens count the same frames, so a pass may begin in the frame in which the
// previous move ends, before the tween stage has finished it. Each pass therefore first puts the
// previous move at its end (with its completion callback): a late end never overwrites the new
// pass's start.
void WaypointHint::FinishMove() {
  if (handMove_.IsActive()) handMove_.Complete();
}

namespace {
void Finish(const Engine::Tween& move) {
  if (move.IsActive()) move.Complete();
}
}  // namespace

Engine::Routine ShowDragHint::MoveObjectThroughWaypoints() {
  const Engine::Vector3 from = waypoints[0];
  const Engine::Vector3 to = waypoints[1];
  const float seconds = duration;
  for (bool firstPass = true;; firstPass = false) {
    // Must come before the hand is shown again, because completing the old move runs the callback
    // that hides it.
    FinishMove();
    if (!hand) co_return;
    if (!firstPass) {
      hand->SetPosition(from);
      hand->GetSceneObject().SetActive(true);
    }
    // The callback captures its own reference to the hand and tests it, since the hand may be gone
    // when the move ends.
    handMove_ = Engine::Tweens::Move(*hand, to, seconds).OnComplete([moved = hand] {
      if (moved) moved->GetSceneObject().SetActive(false);
    });
    co_yield Engine::Routines::WaitForSeconds(seconds);
  }
}

Engine::Routine DeleteHintEffect::MoveObjectThroughWaypoints() {
  const std::vector<Engine::Vector3> points = waypoints;
  const float seconds = duration;
  for (size_t i = 0;; ++i) {
    FinishMove();
    if (!hand) co_return;
    // With three points the targets run 0, 1, 2, and then i reaches 3 and wraps to 0.
    if (i >= points.size()) i = 0;
    handMove_ = Engine::Tweens::Move(*hand, points[i], seconds).SetEase(Engine::Ease::Linear);
    co_yield Engine::Routines::WaitForSeconds(seconds);
  }
}

void MoveObjectHint::Move() {
  startPos = startTFPos->Position();
  Engine::StartRoutine(*this, MoveCoroutine());
}

Engine::Routine MoveObjectHint::MoveCoroutine() {
  const Engine::Routines::WaitForSeconds wait(duration);
  Engine::Tween move;
  for (;;) {
    Finish(move);
    GetTransform().SetPosition(startPos);
    move = Engine::Tweens::Move(GetTransform(), endPos->Position(), duration);
    co_yield wait;
    if (!isResetStartWhenReachEnd) {
      // Ends the forward move first, so two tweens never pull on the transform at once. With a
      // duration of 2, a round trip takes 4 seconds, or 2 when the return is skipped.
      Finish(move);
      move = Engine::Tweens::Move(GetTransform(), startPos, duration);
      co_yield wait;
    }
  }
}

}  // namespace Games::Mechanics::Hints
