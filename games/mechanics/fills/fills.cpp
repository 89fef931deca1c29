#include "games/mechanics/fills/fills.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "games/mechanics/feedback.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace Games::Mechanics {

Engine::Tween FadeGraphic(const Engine::Ref<Engine::Image>& image, float end, float seconds) {
  auto* target = image.TryGet();
  return target ? Engine::Tweens::Fade(*target, end, seconds) : Engine::Tween{};
}

Engine::Tween FadeSprite(const Engine::Ref<Engine::SpriteRenderer>& sprite, float end, float seconds) {
  auto* target = sprite.TryGet();
  return target ? Engine::Tweens::Fade(*target, end, seconds) : Engine::Tween{};
}

namespace {

void SetFill(const Engine::Ref<Engine::Image>& image, float amount) {
  if (auto i = image.Lock()) i->SetFillAmount(amount);
}

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
  if (auto o = object.Lock()) o->SetActive(active);
}

Engine::Routine ProgressFillRoutine(Engine::Ref<Engine::Image> image, float start, float target, float time) {
  float elapsed = 0.0f;
  while (elapsed < time) {
    elapsed += Engine::Time::DeltaTime();
    SetFill(image, LinearFill(start, target, elapsed, time));
    co_yield Engine::Routines::NextFrame;
  }
  SetFill(image, target);
}

}  // namespace

float LinearFill(float start, float target, float elapsed, float time) {
  const float t = time > 0.0f ? std::clamp(elapsed / time, 0.0f, 1.0f) : 1.0f;
  return start + t * (target - start);
}

Engine::Task<> ChangeFillAmount::OnInitializing() {
  co_await VisualAction::OnInitializing();
  if (auto image = fillImage.Lock()) startFillAmount = image->FillAmount();
}

Engine::Task<> ChangeFillAmount::OnExecuting(Engine::CancellationToken cancellationToken) {
  StartMechanicRoutine(*this, Fill());
  co_await VisualFlow::Actions::PollUntil(
      *this, [this] { return completed; }, cancellationToken);
}

Engine::Routine ChangeFillAmount::Fill() {
  float elapsed = 0.0f;
  while (elapsed < fillTime) {
    elapsed += Engine::Time::DeltaTime();
    SetFill(fillImage, LinearFill(startFillAmount, targetFillAmount, elapsed, fillTime));
    co_yield Engine::Routines::NextFrame;
  }
  StopSound(soundFx);
  completed = true;
}

Engine::Task<> SetProgressFill::OnExecuting(Engine::CancellationToken /*cancellationToken*/) {
  SetFill(fillImage, startFill);
  // On the global scheduler: the bar goes on filling when the action's object is switched off.
  Engine::RoutineScheduler::Run(ProgressFillRoutine(fillImage, startFill, targetFill, duration));
  co_return;
}

void StageTimer::StartTimer() { StartMechanicRoutine(*this, FillRoutine()); }

Engine::Routine StageTimer::FillRoutine() {
  float progress = 0.0f;
  while (progress < fillTime) {
    progress += Engine::Time::DeltaTime();
    SetFill(fillImage, LinearFill(startFillAmount, targetFillAmount, progress, fillTime));
    if (progress > 2.0f) FadePadIn();
    co_yield Engine::Routines::NextFrame;
  }
  FadeTimer();
}

void StageTimer::FadePadIn() {
  // Every frame aims a new one-second fade at the pad. Fades advance in the order they were
  // made, so in each frame the newest starts from what the one before it has just written and
  // writes last: only those two shape what the player sees. Older ones are ended instead of
  // piling up one tween per frame for as long as the timer fills.
  previousPadFade_.Kill();
  previousPadFade_ = newestPadFade_;
  newestPadFade_ = FadeSprite(pad, 1.0f, 1.0f);
}

void StageTimer::FadeTimer() {
  FadeGraphic(fillImage, 0.0f, 1.0f);
  FadeGraphic(frameImage, 0.0f, 1.0f);
}

void SetUpWaxPad::Start() {
  const auto drags = dragToSelectAreas;
  for (const auto& drag : drags) {
    auto d = drag;
    if (!d) continue;
    Engine::Event<int>::Handler handler = [self = Engine::RefTo(this)](int areaId) {
      if (auto pad = self) pad->DragCompleteHandler(areaId);
    };
    d->OnDragComplete().Add(handler);
    subscribed_.emplace_back(d, handler);
  }
}

void SetUpWaxPad::Dispose() {
  for (auto& [drag, handler] : subscribed_)
    if (auto d = drag) d->OnDragComplete().Remove(handler);
  subscribed_.clear();
}

void SetUpWaxPad::OnDestroy() { Dispose(); }

bool SetUpWaxPad::KnowsArea(int areaId) const {
  if (areaId < 0) return false;
  const auto id = static_cast<size_t>(areaId);
  return id < timerGOs.size() && id < timers.size() && id < waxPads.size() && id < hairs.size() && id < waxs.size() &&
         id < hints.size() && id < areaIds.size();
}

void SetUpWaxPad::DragCompleteHandler(int areaId) {
  if (!KnowsArea(areaId)) {
    Engine::Log::Warning("SetUpWaxPad on '" + GetSceneObject().Name() + "': drop on area id " + std::to_string(areaId) +
                         " outside its per-area lists, ignored");
    return;
  }
  const auto area = static_cast<size_t>(areaId);
  SetActive(timerGOs[area], true);
  if (auto timer = timers[area]) timer->StartTimer();
  SetActive(hairs[area], false);
  SetActive(waxs[area], false);
  StartMechanicRoutine(*this, PadRoutine(area));
}

Engine::Routine SetUpWaxPad::PadRoutine(size_t area) {
  co_yield Engine::Routines::WaitForSeconds(kPadDelay);
  // Read again after the wait: the lists are the template's and may have been changed since.
  if (area < areaIds.size())
    if (auto marker = areaIds[area]) marker->GetSceneObject().SetActive(false);
  if (area < waxPads.size()) SetActive(waxPads[area], true);
  if (!isHintShown && area < hints.size()) {
    isHintShown = true;
    SetActive(hints[area], true);
  }
}

}  // namespace Games::Mechanics
