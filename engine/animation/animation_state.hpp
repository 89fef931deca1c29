#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/skeleton_data.hpp"
#include "engine/core/event.hpp"

namespace Engine {

class Skeleton;

// An event fired by a playing animation: its definition and the key's time in the animation.
class SkeletonEvent {
 public:
  SkeletonEvent(std::shared_ptr<const EventData> data, float time) : data_(std::move(data)), time_(time) {}
  const EventData& Data() const { return *data_; }
  float Time() const { return time_; }

 private:
  std::shared_ptr<const EventData> data_;
  float time_;
};

// One animation playing on a track. Track time advances by the frame time times the state's and
// the entry's time scales; the pose shown is the animation at AnimationStart + track time
// (wrapped into [start, end] when looping, held at the end otherwise). Events keyed in
// (AnimationLast, shown time] fire when the state is applied, once per pass crossed. Setting time
// scale 0 and AnimationStart = AnimationLast = t freezes the entry at t without firing events.
class TrackEntry {
 public:
  TrackEntry(int trackIndex, std::shared_ptr<const AnimationData> animation, bool loop);

  int TrackIndex() const { return trackIndex_; }
  const AnimationData& Animation() const { return *animation_; }
  const std::shared_ptr<const AnimationData>& AnimationPtr() const { return animation_; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  // Non-finite values are refused with a log line (they would poison the track's time).
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  // Kept for callers; a new entry replaces the old one at once (no cross-fade).
  float MixDuration() const { return mixDuration_; }
  void SetMixDuration(float seconds);
  float AnimationStart() const { return animationStart_; }
  void SetAnimationStart(float time);
  float AnimationEnd() const { return animationEnd_; }
  void SetAnimationEnd(float time);
  // Animation time of the last apply; -1 before the first.
  float AnimationLast() const { return animationLast_; }
  void SetAnimationLast(float time);
  float TrackTime() const { return trackTime_; }
  void SetTrackTime(float time);

  // The animation's own length.
  float Duration() const { return animation_->Duration(); }
  // The animation time the entry shows now.
  float AnimationTime() const;
  // Played through to the end at least once.
  bool IsComplete() const { return trackTime_ >= animationEnd_ - animationStart_; }

 private:
  friend class AnimationState;
  static bool Finite(float value, const char* what);

  int trackIndex_;
  std::shared_ptr<const AnimationData> animation_;
  bool loop_;
  float timeScale_ = 1.0f;
  float mixDuration_ = 0.0f;
  float animationStart_ = 0.0f;
  float animationEnd_;
  float animationLast_ = -1.0f;
  float trackTime_ = 0.0f;
  double lastPass_ = 0.0;  // passes completed at the last apply (looping entries)
};

// Plays animations of one skeleton data on numbered tracks (higher tracks pose over lower ones)
// and raises the events the played keys fire.
class AnimationState : public std::enable_shared_from_this<AnimationState> {
 public:
  static constexpr int kMaxTracks = 64;
  // Events one track may fire in one apply; past it the rest of that pass is skipped with a
  // warning (a huge frame over a tiny looping animation).
  static constexpr int kMaxEventsPerApply = 4096;

  using EventHandler = Event<TrackEntry&, const SkeletonEvent&>;

  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& Data() const { return *data_; }

  // Replaces the track's entry. Throws std::invalid_argument for an animation the data lacks or a
  // track outside [0, kMaxTracks).
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName, bool loop);
  std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::shared_ptr<const AnimationData> animation, bool loop);
  // Null when the track is empty.
  std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
  void ClearTrack(int trackIndex);
  void ClearTracks();

  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale);

  // Advances every entry's track time by `delta` seconds (times the time scales).
  void Update(float delta);
  // Poses the skeleton from every track, then raises the events crossed since the last apply.
  // Handlers may change this state or destroy whatever holds it; it stays alive for the call.
  bool Apply(Skeleton& skeleton);

  EventHandler& OnEvent() { return onEvent_; }

 private:
  struct Fired {
    std::shared_ptr<TrackEntry> entry;
    SkeletonEvent event;
  };
  void CollectEvents(const std::shared_ptr<TrackEntry>& entry, std::vector<Fired>& out);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  float timeScale_ = 1.0f;
  EventHandler onEvent_;
};

}  // namespace Engine
