/*
 * Shows the player a path by sliding a picture along it over and over until the awaited action or
 * hint is complete. Both hints go the same way: initialization gathers the points, entering
 * subscribes to fingers, and executing starts the looping tween and polls for the end. A finger
 * down hides the picture in the meantime. `loop_` holds the current tween and also tells which run
 * owns the picture, so an older run that ends late leaves a newer one alone.
 */
#include "games/mechanics/hints/path_hints.hpp"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/ease.hpp"
#include "games/mechanics/hint/path_hintable.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics::Hints {

namespace {

// The pass both hints loop: a linear path move of `picture`, optionally followed by `after`; the
// sequence is the hint object's, so it dies with the hint.
Engine::Tween LoopAlong(Engine::SceneObject& hint, Engine::Transform& picture, const std::vector<Engine::Vector3>& path,
                        float seconds, const Engine::Tween& after = {}) {
  Engine::PathOptions linear;
  linear.type = Engine::PathType::Linear;
  Engine::Sequence loop = Engine::Tweens::NewSequence().Append(
      Engine::Tweens::Path(picture, path, seconds, linear).SetEase(Engine::Eases::kDefault));
  // A default `after` is not active, so the pass is the move alone. With a move of 2 s and a fade
  // of 0.5 s, one pass lasts 2.5 s and then starts over from the first point.
  if (after.IsActive()) loop = loop.Append(after);
  loop.SetLoops(-1, Engine::LoopType::Restart).SetTarget(Engine::RefTo(&hint));
  return loop;
}

// Never returns, so callers may use the path and the picture right after their check. They clean
// up before calling, since nothing after it runs.
[[noreturn]] void FailEmptyPath(const Engine::Component& hint) {
  const std::string message = "The path hint '" + hint.GetSceneObject().Name() + "' has no path to show";
  Engine::Log::Error(message);
  throw std::out_of_range(message);
}

}  // namespace

void SpirteHintGraphic::SetActive(bool active) {
  // The hint may still hold a graphic that has been destroyed; its scene object must not be
  // reached then.
  if (!IsDestroyed()) GetSceneObject().SetActive(active);
}

void SpirteHintGraphic::SetColor(const Engine::Color& /*color*/) { SetActive(false); }

Engine::Task<> HintMovePath::OnInitializing() {
  co_await BaseHint::OnInitializing();
  // Positions are taken once, so markers moved later do not bend the path. Clearing first keeps a
  // repeated initialization from appending. A missing marker is skipped: with three points and the
  // second unset, the path holds the first and third, and its indices no longer match `point`.
  path.clear();
  path.reserve(point.size());
  for (size_t i = 0; i < point.size(); ++i) {
    if (!point[i]) {
      Engine::Log::Error("The path hint '" + GetSceneObject().Name() + "' has no marker at point " + std::to_string(i));
      continue;
    }
    path.push_back(point[i]->GetTransform().Position());
  }
}

Engine::Task<> HintMovePath::OnEnter(Engine::CancellationToken cancellationToken) {
  co_await BaseHint::OnEnter(cancellationToken);
  FingerHandlers handlers;
  handlers.down = Handler(this, &HintMovePath::FingerDownHandler);
  handlers.up = Handler(this, &HintMovePath::FingerUpHandler);
  fingers_.Add(handlers);
}

Engine::Task<> HintMovePath::OnExecuting(Engine::CancellationToken cancellationToken) {
  if (path.empty() || !hintGraphic) {
    // OnEnter has already subscribed to the fingers, so this early failure has to undo that as
    // well.
    CleanUp();
    FailEmptyPath(*this);
  }
  Engine::Transform& picture = hintGraphic->GetTransform();
  picture.SetPosition(path.front());
  hintGraphic->SetActive(true);
  loop_.Kill();
  loop_ = LoopAlong(GetSceneObject(), picture, path, moveDuration);
  // Identifies this run. If run 1 started tween A and run 2 replaced it with B, run 1 finds B in
  // `loop_` when it ends and leaves everything to run 2. After Dispose `loop_` is empty, which
  // also differs, and the cleaning is already done.
  const Engine::Tween mine = loop_;
  Engine::Log::Debug("try");
  // Cancellation and a failing check arrive as exceptions. Holding one until after the cleanup
  // gives both endings the same path, and the caller still sees the failure.
  std::exception_ptr failure;
  try {
    // The qualified name asks the base class's own Completed, even if a derived class overrides
    // it.
    co_await VisualFlow::Actions::PollUntil(
        *this, [this] { return BaseHint::Completed(); }, cancellationToken);
  } catch (...) {
    failure = std::current_exception();
  }
  Engine::Log::Debug("finally");
  // A later run took the picture over: it cleans up when it ends.
  if (loop_ == mine) CleanUp();
  if (failure) std::rethrow_exception(failure);
}

void HintMovePath::FingerDownHandler(Engine::Finger& /*finger*/) { SetGraphicActive(false); }

void HintMovePath::FingerUpHandler(Engine::Finger& /*finger*/) {
  // Lifting the finger brings the picture back only while there is a hinted action still to be
  // done; with none set it stays hidden after the first touch.
  SetGraphicActive(hintedAction && !hintedAction->Completed());
}

void HintMovePath::Dispose() {
  BaseHint::Dispose();
  Engine::Log::Debug("disposeeee");
  CleanUp();
}

void HintMovePath::SetGraphicActive(bool active) {
  if (hintGraphic) hintGraphic->SetActive(active);
}

void HintMovePath::CleanUp() {
  // Unsubscribing comes first, so no later release can show the picture again.
  fingers_.Remove();
  SetGraphicActive(false);
  loop_.Kill();
  loop_ = {};
}

Engine::Task<> ShowHintPathOldMechanic::OnInitializing() {
  co_await VisualAction::OnInitializing();
  SetRendererEnabled(false);
  // An unset action and one that offers no path both give null here, and the empty path then fails
  // the run in OnExecuting. The namespace matters: the interface of the same name in
  // Games::Mechanics::Hints is a different type and would not match.
  const auto* hintable = dynamic_cast<const Games::Hint::IPathHintable*>(hintedAction.TryGet());
  path = hintable ? hintable->Path() : std::vector<Engine::Vector3>{};
}

Engine::Task<> ShowHintPathOldMechanic::OnEnter(Engine::CancellationToken cancellationToken) {
  co_await VisualAction::OnEnter(cancellationToken);
  FingerHandlers handlers;
  handlers.down = Handler(this, &ShowHintPathOldMechanic::FingerDownHandler);
  handlers.up = Handler(this, &ShowHintPathOldMechanic::FingerUpHandler);
  fingers_.Add(handlers);
}

Engine::Task<> ShowHintPathOldMechanic::OnExecuting(Engine::CancellationToken cancellationToken) {
  if (path.empty() || !renderer) {
    CleanUp();
    FailEmptyPath(*this);
  }
  Engine::SpriteRenderer& picture = *renderer;
  picture.SetEnabled(true);
  picture.GetTransform().SetPosition(path.front());
  // The fade starts from the current alpha, and an earlier run may have left the picture partly or
  // wholly transparent.
  picture.SetColor(Engine::Color(1, 1, 1, 1));
  const Engine::Tween fade = Engine::Tweens::Fade(picture, 0.0f, fadeDuration);
  loop_.Kill();
  // The fade is appended after the move, so the picture travels the whole path opaque and fades at
  // the last point.
  loop_ = LoopAlong(GetSceneObject(), picture.GetTransform(), path, moveDuration, fade);
  const Engine::Tween mine = loop_;
  std::exception_ptr failure;
  try {
    co_await VisualFlow::Actions::PollUntil(
        *this, [this] { return HintedActionComplete(); }, cancellationToken);
  } catch (...) {
    failure = std::current_exception();
  }
  if (loop_ == mine) CleanUp();
  if (failure) std::rethrow_exception(failure);
}

void ShowHintPathOldMechanic::FingerDownHandler(Engine::Finger& /*finger*/) { SetRendererEnabled(false); }

void ShowHintPathOldMechanic::FingerUpHandler(Engine::Finger& /*finger*/) { SetRendererEnabled(true); }

// Unlike CleanUp, this leaves the renderer's enabled state as it is and ends only the finger
// handlers and the loop.
void ShowHintPathOldMechanic::Dispose() {
  VisualAction::Dispose();
  fingers_.Remove();
  loop_.Kill();
  loop_ = {};
}

void ShowHintPathOldMechanic::SetRendererEnabled(bool enabled) {
  if (renderer) renderer->SetEnabled(enabled);
}

void ShowHintPathOldMechanic::CleanUp() {
  fingers_.Remove();
  SetRendererEnabled(false);
  loop_.Kill();
  loop_ = {};
}

}  // namespace Games::Mechanics::Hints
