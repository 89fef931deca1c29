/*
 * Counts how long an object stays inside an area under a finger and turns that time into a change
 * of colour, position or scale. GetTimeInsideArea adds to `insideTime`; the TimeProgressAction
 * types read it, divide it by `limitTime` and hand the result to their own Blend. Start values are
 * captured in OnInitializing, and Blend works from them rather than from the current value, so
 * repeated frames do not compound.
 */
#include "games/mechanics/area_progress/time_inside_area.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "games/mechanics/feedback.hpp"
#include "games/mechanics/picking.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

namespace {
Engine::Vector3 OnScreen(const Engine::Finger& finger) {
  const Engine::Vector2& p = finger.ScreenPosition();
  return {p.x, p.y, 0.0f};
}
}  // namespace

FingerHandlers GetTimeInsideArea::EnabledHandlers() { return PressHandlers(this); }

// Without this starting point, the first update of a press would measure the jump from the last
// finger position and take it for movement.
void GetTimeInsideArea::FingerDownHandler(Engine::Finger& finger) { prevFingerPos = OnScreen(finger); }

bool GetTimeInsideArea::ObjectInside() const {
  auto area = targetArea;
  auto object = insideObject;
  if (!area || !object) return false;
  const Engine::Vector3 p = object->GetTransform().Position();
  return area->ContainsWorldSpace(Engine::Vector2(p.x, p.y));
}

void GetTimeInsideArea::FingerUpdateHandler(Engine::Finger& finger) {
  currentFingerPos = OnScreen(finger);
  bool counts = ObjectInside();
  if (counts && moveInsideArea) {
    const Engine::Vector3 d = currentFingerPos - prevFingerPos;
    // Compares the squared length, so kTinyMove bounds the squared distance: a move of (3, 4) is
    // tested as 25, not 5.
    counts = d.x * d.x + d.y * d.y + d.z * d.z >= kTinyMove;
  }
  if (counts) {
    PlaySound(soundFx);
    insideTime += Engine::Time::DeltaTime();
  }
  prevFingerPos = OnScreen(finger);
}

void GetTimeInsideArea::FingerUpHandler(Engine::Finger& /*finger*/) { StopSound(soundFx); }

float TimeProgressAction::InsideTime() const {
  auto source = getTimeInsideArea;
  return source ? source->insideTime : 0.0f;
}

float TimeProgressAction::Progress() const {
  // Written as a negation so that a NaN limit also ends here.
  if (!(limitTime > 0.0f)) return 1.0f;
  const float t = InsideTime() / limitTime;
  // std::clamp would let NaN through to Blend. Ordinary values need only the clamp: 1.5 of 2 gives
  // 0.75, and 3 of 2 gives 1.
  if (std::isnan(t)) return 0.0f;
  return std::clamp(t, 0.0f, 1.0f);
}

bool TimeProgressAction::completed() const { return InsideTime() >= limitTime; }

Engine::Task<> TimeProgressAction::OnExecuting(Engine::CancellationToken token) {
  // The predicate calls the virtual completed(), so a subclass with a different test changes when
  // the run ends.
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return completed(); }, token);
}

void TimeProgressAction::Update() { Blend(Progress()); }

Engine::Task<> ChangeColorByTimeProgress::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (auto sprite = fadeSprite) startColor = sprite->GetColor();
}

void ChangeColorByTimeProgress::Blend(float t) {
  if (auto sprite = fadeSprite) sprite->SetColor(startColor + (targetColor - startColor) * t);
}

Engine::Task<> MoveByTimeProgress::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (auto moved = moveObject) startPosition = moved->Position();
}

void MoveByTimeProgress::Blend(float t) {
  auto moved = moveObject;
  auto goal = target;
  if (!moved || !goal) return;
  // The goal is read on each call, so a moving target is followed; only the start is fixed.
  moved->SetPosition(startPosition + (goal->Position() - startPosition) * t);
}

Engine::Task<> ScaleByTimeProgress::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (auto scaled = scaleObject) startScale = scaled->GetTransform().LocalScale();
}

void ScaleByTimeProgress::Blend(float t) {
  auto scaled = scaleObject;
  auto goal = targetTransform;
  if (!scaled || !goal) return;
  scaled->GetTransform().SetLocalScale(startScale + (goal->LocalScale() - startScale) * t);
}

// With a limit of 0 the base test passes at a time of 0, while this one first needs some counted
// time.
bool ScaleByTimeProgress::completed() const { return InsideTime() > limitTime; }

}  // namespace Games::Mechanics
