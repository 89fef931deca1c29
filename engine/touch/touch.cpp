/*
 * Runs once per frame from the Input hook and turns queued finger reports into finger records,
 * then into events. Process drops fingers lifted in the previous frame, saves the old state,
 * applies the reports, lifts fingers nobody reported, classifies releases as tap or swipe,
 * rebuilds the pointer lists and only then raises events. Finger objects are owned by fingers_ and
 * recycled through spare_, while view_ and touching_ merely point at them. The static queries and
 * gesture helpers work on those records.
 */
#include "engine/touch/touch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scratch_vector.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/event_system.hpp"

namespace Engine {

// Fingers are over the UI where the UI's event system would hit a raycast target; tests and
// backends may install another test.
Touch::Touch() : overGui_([](const Vector2& screen) { return EventSystem::IsPointerOverGameObject(screen); }) {
  hook_ = Player::AddHook(FrameStage::Input, [this] { Process(); });
}

Touch::~Touch() = default;

// Drops every subscriber and the hit test; with no test, PointOverGui answers false.
void Touch::Shutdown() {
  select_.Clear();
  down_.Clear();
  update_.Clear();
  up_.Clear();
  tap_.Clear();
  swipe_.Clear();
  gesture_.Clear();
  overGui_ = nullptr;
}

void Touch::InjectFinger(int index, const Vector2& screenPosition, bool down) {
  if (!std::isfinite(screenPosition.x) || !std::isfinite(screenPosition.y)) {
    Log::Warning("Touch: ignored a finger with a position that is not a number.");
    return;
  }
  // Only queued here; Process applies the reports in the order they came, so a down and an up for
  // one index can both count.
  Instance().injected_.push_back({index, screenPosition, down});
}

Finger* Touch::FindFinger(int index) {
  for (Finger* f : Instance().view_)
    if (f->index == index) return f;
  return nullptr;
}

Finger* Touch::FindBySerial(uint64_t serial) {
  // Serials are handed out from 1, so 0 can stand for no finger.
  if (serial == 0) return nullptr;
  for (Finger* f : Instance().view_)
    if (f->serial == serial) return f;
  return nullptr;
}

std::vector<Finger*> Touch::GetFingers(bool ignoreOverGui, bool ignoreStartedOverGui) {
  std::vector<Finger*> out;
  GetFingers(out, ignoreOverGui, ignoreStartedOverGui);
  return out;
}

void Touch::GetFingers(std::vector<Finger*>& out, bool ignoreOverGui, bool ignoreStartedOverGui) {
  out.clear();
  for (Finger* f : Instance().view_) {
    if (!f->set) continue;
    if (ignoreOverGui && f->isOverGui) continue;
    if (ignoreStartedOverGui && f->startedOverGui) continue;
    out.push_back(f);
  }
}

// A hit test that throws is logged and counts as not over the UI, so finger processing carries on.
bool Touch::PointOverGui(const Vector2& screen) {
  auto& self = Instance();
  if (!self.overGui_) return false;
  try {
    return self.overGui_(screen);
  } catch (...) {
    Log::Exception(std::current_exception());
    return false;
  }
}

// With a threshold of 100 and a 400 dpi screen the result is 200 pixels. A dpi of zero or less
// leaves the threshold unscaled.
float Touch::ScaledSwipeThreshold() {
  const float dpi = Application::ScreenDpi();
  const float scale = dpi > 0.0f ? dpi / ReferenceDpi : 1.0f;
  return Instance().swipeThreshold_ * scale;
}

// Must run after fingers_ or a set flag changes, or the lists would show the previous frame. The
// records live on the heap, so growth of fingers_ does not move them.
void Touch::RebuildView() {
  view_.clear();
  touching_.clear();
  for (auto& f : fingers_) {
    view_.push_back(f.get());
    if (f->set) touching_.push_back(f.get());
  }
}

void Touch::Process() {
  // Fingers lifted last frame have had their frame.
  // Their objects are kept for the next fingers, so a touch starting allocates nothing.
  for (auto& f : fingers_)
    if (!f->set) spare_.push_back(std::move(f));
  // The move above left null pointers behind, and those are what is erased.
  std::erase_if(fingers_, [](const std::unique_ptr<Finger>& f) { return !f; });
  for (auto& f : fingers_) {
    // Has to happen before the reports are applied: Down, Up and ScreenDelta all compare the new
    // values with these.
    f->lastSet = f->set;
    f->lastScreenPosition = f->screenPosition;
    f->tap = f->swipe = false;
  }

  const double now = Time::UnscaledElapsed();
  const float dt = Time::UnscaledDeltaTime();
  ScratchVector<int> reported;
  for (const Injection& in : injected_) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f->index == in.index; });
    Finger* f = it == fingers_.end() ? nullptr : it->get();
    reported->push_back(in.index);
    if (in.down) {
      if (!f) {
        std::unique_ptr<Finger> created;
        if (spare_.empty()) {
          created = std::make_unique<Finger>();
        } else {
          // A recycled record is reset in full, otherwise the age, tap count and furthest distance
          // of its former touch would carry over.
          created = std::move(spare_.back());
          spare_.pop_back();
          *created = Finger{};
        }
        created->index = in.index;
        created->serial = ++nextSerial_;
        // The last position equals the start, so a new finger adds no delta in its first frame.
        created->startScreenPosition = created->lastScreenPosition = in.position;
        // Tested once at touch-down and then kept, while isOverGui is tested again each frame.
        created->startedOverGui = PointOverGui(in.position);
        downTime_[in.index] = now;
        f = created.get();
        fingers_.push_back(std::move(created));
      }
      f->set = true;
      f->screenPosition = in.position;
    } else if (f && f->set) {
      f->screenPosition = in.position;
      // Down and up within one frame: it stays down for this frame so both edges are seen; not
      // being reported next frame lifts it.
      if (f->lastSet) f->set = false;
    }
  }
  injected_.clear();
  for (auto& f : fingers_)
    if (f->set && std::find(reported->begin(), reported->end(), f->index) == reported->end()) f->set = false;

  const float threshold = ScaledSwipeThreshold();
  for (auto& f : fingers_) {
    // The down frame adds nothing. A touch seen down, held for one frame of 0.05 s and lifted in
    // the next of 0.05 s has age 0.1.
    if (f->lastSet) f->age += dt;
    // Remembers the furthest excursion, so a finger that wanders off and comes back to its start
    // is not a tap.
    f->maxSwipeDistance = std::max(f->maxSwipeDistance, glm::length(f->SwipeScreenDelta()));
    f->isOverGui = PointOverGui(f->screenPosition);
    if (!f->Up()) continue;
    // Tap and swipe exclude each other, since a release at the threshold also brings
    // maxSwipeDistance up to it. A long press that stays in place is neither.
    f->swipe = glm::length(f->SwipeScreenDelta()) >= threshold;
    f->tap = f->age <= tapThreshold_ && f->maxSwipeDistance < threshold;
    if (f->tap) {
      // A tap soon after the previous tap of this index continues the series.
      auto last = lastTap_.find(f->index);
      // The gap runs from the previous release to this touch-down, not to this release. With a
      // threshold of 0.2, a release at 1.0 and a new touch at 1.15 give 0.15, so the count goes
      // up. The small tolerance absorbs rounding.
      const double downAt = downTime_.count(f->index) ? downTime_[f->index] : now;
      const bool series = last != lastTap_.end() && downAt - last->second.releaseTime <= tapThreshold_ + 1e-6;
      f->tapCount = series ? last->second.count + 1 : 1;
      lastTap_[f->index] = {now, f->tapCount};
    } else {
      f->tapCount = 0;
      // A release that is no tap ends the series, so the next tap counts as 1.
      lastTap_.erase(f->index);
    }
  }
  // Rebuilt before any event is raised, so handlers that query fingers see this frame.
  RebuildView();

  // Raised over a copy: a handler that injects or queries fingers must not disturb the walk.
  ScratchVector<Finger*> frame;
  frame->assign(view_.begin(), view_.end());
  // Each event goes out for all fingers before the next kind starts, so every selection is made
  // before the first down handler runs.
  for (Finger* f : *frame)
    if (f->Down()) select_.Raise(*f);
  for (Finger* f : *frame)
    if (f->Down()) down_.Raise(*f);
  for (Finger* f : *frame)
    if (f->set) update_.Raise(*f);
  for (Finger* f : *frame)
    if (f->Up()) up_.Raise(*f);
  for (Finger* f : *frame)
    if (f->tap) tap_.Raise(*f);
  for (Finger* f : *frame)
    if (f->swipe) swipe_.Raise(*f);
  if (!touching_.empty()) {
    ScratchVector<Finger*> touching;
    touching->assign(touching_.begin(), touching_.end());
    gesture_.Raise(*touching);
  }
}

Vector2 Touch::GetScreenCenter(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return Vector2(0.0f);
  Vector2 sum(0.0f);
  for (const Finger* f : fingers) sum += f->screenPosition;
  return sum / static_cast<float>(fingers.size());
}

Vector2 Touch::GetLastScreenCenter(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return Vector2(0.0f);
  Vector2 sum(0.0f);
  for (const Finger* f : fingers) sum += f->lastScreenPosition;
  return sum / static_cast<float>(fingers.size());
}

// Movement of the centre: if one of two fingers moves 10 pixels right and the other rests, the
// delta is 5 pixels right.
Vector2 Touch::GetScreenDelta(const std::vector<Finger*>& fingers) {
  return GetScreenCenter(fingers) - GetLastScreenCenter(fingers);
}

float Touch::GetScreenSpread(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return 0.0f;
  const Vector2 c = GetScreenCenter(fingers);
  float sum = 0.0f;
  for (const Finger* f : fingers) sum += glm::length(f->screenPosition - c);
  return sum / static_cast<float>(fingers.size());
}

float Touch::GetLastScreenSpread(const std::vector<Finger*>& fingers) {
  if (fingers.empty()) return 0.0f;
  const Vector2 c = GetLastScreenCenter(fingers);
  float sum = 0.0f;
  for (const Finger* f : fingers) sum += glm::length(f->lastScreenPosition - c);
  return sum / static_cast<float>(fingers.size());
}

// Two fingers going from 100 to 150 pixels apart have spreads of 50 and 75, giving 1.5. Fingers
// that all shared one point last frame give 1 instead of a division by zero.
float Touch::GetPinchScale(const std::vector<Finger*>& fingers) {
  if (fingers.size() < 2) return 1.0f;
  const float last = GetLastScreenSpread(fingers);
  return last > 0.0f ? GetScreenSpread(fingers) / last : 1.0f;
}

}  // namespace Engine
