/*
 * Keeps one playing entry per track, moves their times forward, poses a skeleton from them and
 * reports the event keys that were passed. Update only changes track times; Apply turns them into
 * poses and compares them with the time of the previous apply to find the events. Each frame
 * therefore needs Update and then Apply, and several updates before one apply are covered by a
 * single range of events. Events are gathered for all tracks before any handler runs, so handlers
 * can replace or clear tracks.
 */
#include "engine/animation/animation_state.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/animation/skeleton.hpp"
#include "engine/core/log.hpp"

namespace Engine {

// The end time is read through the member because the parameter has been moved from by then. This
// relies on animation_ being declared before animationEnd_, and on a non-null animation.
TrackEntry::TrackEntry(int trackIndex, std::shared_ptr<const AnimationData> animation, bool loop)
    : trackIndex_(trackIndex), animation_(std::move(animation)), loop_(loop), animationEnd_(animation_->Duration()) {}

bool TrackEntry::Finite(float value, const char* what) {
  if (std::isfinite(value)) return true;
  Log::Warning(std::string("TrackEntry: refused a non-finite ") + what);
  return false;
}

void TrackEntry::SetTimeScale(float scale) {
  if (Finite(scale, "time scale")) timeScale_ = scale;
}
void TrackEntry::SetMixDuration(float seconds) {
  if (Finite(seconds, "mix duration")) mixDuration_ = seconds;
}
void TrackEntry::SetAnimationStart(float time) {
  if (Finite(time, "animation start")) animationStart_ = time;
}
void TrackEntry::SetAnimationEnd(float time) {
  if (Finite(time, "animation end")) animationEnd_ = time;
}
void TrackEntry::SetAnimationLast(float time) {
  if (Finite(time, "animation last time")) animationLast_ = time;
}
void TrackEntry::SetTrackTime(float time) {
  if (Finite(time, "track time")) trackTime_ = std::max(time, 0.0f);
}

// With start 1, end 3 and track time 5, a looping entry shows 1 + fmod(5, 2) = 2 and a non-looping
// one holds at 3. An empty or reversed range shows the start.
float TrackEntry::AnimationTime() const {
  const float span = animationEnd_ - animationStart_;
  if (loop_ && span > 0.0f) return animationStart_ + std::fmod(trackTime_, span);
  return animationStart_ + std::min(trackTime_, std::max(span, 0.0f));
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) throw std::invalid_argument("AnimationState: no skeleton data");
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
  auto animation = data_->FindAnimation(animationName);
  if (!animation) throw std::invalid_argument("Animation not found: " + std::string(animationName));
  return SetAnimation(trackIndex, std::move(animation), loop);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::shared_ptr<const AnimationData> animation,
                                                         bool loop) {
  if (!animation) throw std::invalid_argument("AnimationState::SetAnimation: no animation");
  if (trackIndex < 0 || trackIndex >= kMaxTracks)
    throw std::invalid_argument("AnimationState::SetAnimation: track " + std::to_string(trackIndex) +
                                " is outside [0, " + std::to_string(kMaxTracks) + ")");
  const auto index = static_cast<std::size_t>(trackIndex);
  // Slots skipped by growing stay null, which is why the loops over tracks test each entry.
  if (tracks_.size() <= index) tracks_.resize(index + 1);
  tracks_[index] = std::make_shared<TrackEntry>(trackIndex, std::move(animation), loop);
  return tracks_[index];
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<std::size_t>(trackIndex)];
}

void AnimationState::ClearTrack(int trackIndex) {
  if (trackIndex >= 0 && static_cast<std::size_t>(trackIndex) < tracks_.size())
    tracks_[static_cast<std::size_t>(trackIndex)].reset();
}

void AnimationState::ClearTracks() { tracks_.clear(); }

void AnimationState::SetTimeScale(float scale) {
  if (std::isfinite(scale))
    timeScale_ = scale;
  else
    Log::Warning("AnimationState: refused a non-finite time scale");
}

void AnimationState::Update(float delta) {
  if (!std::isfinite(delta)) return;
  for (const auto& entry : tracks_) {
    if (!entry) continue;
    const float step = delta * timeScale_ * entry->timeScale_;
    // Checked again because finite factors can overflow when multiplied. Negative steps play
    // backwards, but no further than time zero.
    if (std::isfinite(step)) entry->trackTime_ = std::max(entry->trackTime_ + step, 0.0f);
  }
}

// Finds keys in the range (from, to]. With start 0, span 2, a last apply at 1.5 in pass 0 and
// track time 4.5, a key at 0.5 is tried at 0.5, 2.5 and 4.5 and fires for the last two.
void AnimationState::CollectEvents(const std::shared_ptr<TrackEntry>& entry, std::vector<Fired>& out) {
  TrackEntry& e = *entry;
  const double start = e.animationStart_, end = e.animationEnd_;
  const double span = end - start;
  const bool wraps = e.loop_ && span > 0.0;
  // Times as offsets from the start, unwrapped over the passes made so far.
  const double to = wraps ? static_cast<double>(e.trackTime_) : std::min<double>(e.trackTime_, std::max(span, 0.0));
  // Before the first apply, -1 lets a key right at the start fire, which a lower bound of 0 would
  // exclude.
  const double from = e.animationLast_ < 0.0f ? -1.0 : (wraps ? e.lastPass_ * span : 0.0) + (e.animationLast_ - start);
  const auto& events = e.animation_->Events();
  if (!events.empty() && to > from) {
    const double firstPass = wraps ? std::max(0.0, std::floor(from / span)) : 0.0;
    const double lastPass = wraps ? std::floor(to / span) : 0.0;
    int fired = 0;
    // The cap on passes bounds the walk even when no key matches, as with a tiny span and a long
    // frame.
    for (double pass = firstPass;
         pass <= lastPass && pass - firstPass < kMaxEventsPerApply && fired < kMaxEventsPerApply; ++pass) {
      for (const EventKey& key : events) {
        if (key.time < start || key.time > end) continue;
        const double at = pass * span + (key.time - start);
        if (at <= from || at > to) continue;
        out.push_back({entry, SkeletonEvent(key.data, key.time)});
        if (++fired >= kMaxEventsPerApply) {
          Log::Warning("AnimationState: animation '" + Log::Escape(e.animation_->Name()) +
                       "' fired too many events in one frame; the rest were skipped");
          break;
        }
      }
    }
  }
  // Stored even if nothing fired or the cap was hit, so skipped events are not raised later. Time
  // and pass belong together: the time alone can't tell one loop from the next.
  e.animationLast_ = e.AnimationTime();
  e.lastPass_ = wraps ? std::floor(static_cast<double>(e.trackTime_) / span) : 0.0;
}

bool AnimationState::Apply(Skeleton& skeleton) {
  // Handlers may clear this state's owner; the state and what it raises stay alive until the end.
  const std::shared_ptr<AnimationState> self = weak_from_this().lock();
  std::vector<Fired> fired;
  bool applied = false;
  for (const auto& entry : tracks_) {
    if (!entry) continue;
    entry->animation_->Apply(skeleton, entry->AnimationTime());
    CollectEvents(entry, fired);
    applied = true;
  }
  // Tested only after collecting, so a handler added later doesn't receive events from frames
  // already applied.
  if (onEvent_.Empty()) return applied;
  for (Fired& f : fired) {
    // Caught per event, so one throwing handler doesn't keep the remaining events from being
    // raised.
    try {
      onEvent_.Raise(*f.entry, f.event);
    } catch (const std::exception& error) {
      Log::Exception(error);
    }
  }
  return applied;
}

}  // namespace Engine
