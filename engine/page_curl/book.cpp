#include "engine/page_curl/book.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/touch/touch.hpp"

namespace Engine {

void Book::SetCurrentPage(int page) {
  const int count = static_cast<int>(pages.size());
  currentPage_ = std::clamp(page, 0, std::max(count, 0));
}

bool Book::Raise(const Event<>& event) {
  // Handlers run game code that may destroy the book; keep its memory until they return.
  const auto self = SharedFromThis();
  event.Raise();
  return !IsDestroyed();
}

void Book::RaiseFlipStarted() { Raise(OnFlipStarted); }
void Book::RaisePageReleased() { Raise(OnPageReleased); }
void Book::RaiseFlipCompleted() { Raise(OnFlipCompleted); }

bool Book::LocalX(const Vector2& screen, float& x) const {
  Ref<Camera> cam = camera ? camera : Camera::Main();
  auto c = cam.Lock();
  if (!c) return false;
  const Transform& t = GetTransform();
  const float depth = c->WorldToScreenPoint(t.Position()).z;
  const Vector3 local = t.InverseTransformPoint(c->ScreenToWorldPoint({screen.x, screen.y, depth}));
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
  if (std::abs(local.y) > size.y * 0.5f) return false;
  x = local.x;
  return std::abs(x) <= size.x * 0.5f;
}

void Book::Update() {
  switch (state_) {
    case State::Idle:
      UpdateIdle();
      break;
    case State::Dragging:
      UpdateDrag();
      break;
    case State::Finishing:
    case State::FallingBack:
      UpdateAnimation();
      break;
  }
}

void Book::UpdateIdle() {
  if (!interactable) return;
  for (Finger* finger : Touch::Fingers()) {
    if (!finger->Down() || finger->StartedOverGui()) continue;
    float x = 0.0f;
    if (!LocalX(finger->ScreenPosition(), x)) continue;
    const bool forward = x > 0.0f;
    if (forward && currentPage_ >= static_cast<int>(pages.size())) continue;
    if (!forward && currentPage_ < 2) continue;
    state_ = State::Dragging;
    forward_ = forward;
    amount_ = 0.0f;
    finger_ = finger->serial;
    Raise(OnFlipStarted);
    return;
  }
}

void Book::UpdateDrag() {
  Finger* finger = Touch::FindBySerial(finger_);
  if (finger) {
    float x = 0.0f;
    LocalX(finger->ScreenPosition(), x);
    // Forward: 0 at the right edge, 1 at the left edge; backward the other way round.
    const float half = std::max(size.x * 0.5f, 1e-6f);
    const float fromEdge = forward_ ? (half - x) : (x + half);
    amount_ = std::clamp(fromEdge / (2.0f * half), 0.0f, 1.0f);
    if (finger->Set()) return;
  }
  // Released (or the finger is gone): past the spine the turn goes on, else the page falls back.
  state_ = amount_ > 0.5f ? State::Finishing : State::FallingBack;
  Raise(OnPageReleased);
}

void Book::UpdateAnimation() {
  const float step = flipDuration > 0.0f ? Time::DeltaTime() / flipDuration : 1.0f;
  if (state_ == State::FallingBack) {
    amount_ = std::max(0.0f, amount_ - step);
    if (amount_ <= 0.0f) state_ = State::Idle;
    return;
  }
  amount_ = std::min(1.0f, amount_ + step);
  if (amount_ < 1.0f) return;
  state_ = State::Idle;
  amount_ = 0.0f;
  SetCurrentPage(currentPage_ + (forward_ ? 2 : -2));
  Raise(OnFlipCompleted);
}

void Book::OnDisable() {
  // A turn cut off by disabling settles where it was: nothing half-turned survives.
  state_ = State::Idle;
  amount_ = 0.0f;
}

}  // namespace Engine
