/*
 * Swaps sprites, fades sprites in and hands a canvas its camera in answer to visual actions and
 * drag events. The two actions do their work in a single pass and start no wait of their own
 * beyond a poll on a flag. The sequence component works over time: Start subscribes one handler
 * per drag, each completion advances a shared index and water alpha, and Dispose takes back the
 * recorded subscriptions.
 */
#include "games/mechanics/display/object_display.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "games/mechanics/fills/fills.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

Engine::Task<> SetSprite::OnEnter(Engine::CancellationToken token) {
  co_await VisualAction::OnEnter(token);
  // The loop walks a copy, so a change to `renderers` during the calls cannot invalidate it.
  const auto list = renderers;
  for (const auto& renderer : list)
    if (auto r = renderer.Lock()) r->SetSprite(spriteToSet);
  completed = true;
}

Engine::Task<> SetSprite::OnExecuting(Engine::CancellationToken token) {
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return completed; }, token);
}

Engine::Task<> ShowObjectInFinishedTarget::OnExecuting(Engine::CancellationToken /*token*/) {
  ShowTarget();
  co_return;
}

void ShowObjectInFinishedTarget::ShowTarget() {
  const auto moved = target.Lock();
  if (!moved) return;
  const Engine::Vector3 p = moved->Position();
  const auto list = areas;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto area = list[i].Lock();
    if (!area || !area->ContainWorldPosition({p.x, p.y})) continue;
    // Areas 0 to 2 with two renderers: a hit in area 2 is logged, while hits in 0 and 1 still
    // fade.
    if (i >= spriteRenderer.size()) {
      Engine::Log::Error("ShowObjectInFinishedTarget on '" + GetSceneObject().Name() + "': area " + std::to_string(i) +
                         " has no sprite renderer to show");
      continue;
    }
    FadeSprite(spriteRenderer[i], 1.0f, duration);
  }
}

void ShowObjectInSequence::Start() {
  const auto drags = dragInWithSnaps;
  for (const auto& drag : drags) {
    auto d = drag;
    if (!d) continue;
    Engine::Event<>::Handler handler = [self = Engine::RefTo(this)] {
      if (auto shown = self) shown->DragCompleteHandler();
    };
    d->OnDragComplete().Add(handler);
    // The handler is kept beside its drag because Dispose must remove the same one from the same
    // event.
    subscribed_.emplace_back(d, handler);
  }
}

void ShowObjectInSequence::DragCompleteHandler() {
  const int i = currentIndex;
  if (i < 0 || static_cast<size_t>(i) >= rings.size() || static_cast<size_t>(i) >= cleanRings.size()) {
    Engine::Log::Warning("ShowObjectInSequence on '" + GetSceneObject().Name() + "': no ring for completion " +
                         std::to_string(i) + ", ignored");
    return;
  }
  const auto at = static_cast<size_t>(i);
  if (auto ring = rings[at].Lock()) ring->SetActive(true);
  FadeSprite(cleanRings[at], 1.0f, 3.0f);
  // From an alpha of 0 the first three completions fade the water to 0.5, 0.5 and 1.0.
  if (i == 0 || i == 2) targetAlpha += 0.5f;
  FadeSprite(water, targetAlpha, 2.0f);
  ++currentIndex;
}

void ShowObjectInSequence::Dispose() {
  for (auto& [drag, handler] : subscribed_)
    if (auto d = drag) d->OnDragComplete().Remove(handler);
  subscribed_.clear();
}

void ShowObjectInSequence::OnDestroy() { Dispose(); }

void SetCanvasSortingLayer::Start() {
  if (auto c = canvas.Lock()) c->SetWorldCamera(Engine::Camera::Main());
}

}  // namespace Games::Mechanics
