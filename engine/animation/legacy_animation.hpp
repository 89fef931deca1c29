#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace Engine {

// How a clip's playback goes on past its length. Default on a state means "the clip's own";
// Default on a clip means Once.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// A named clip of the legacy (clip-list) animation component. Only clips marked legacy play.
struct AnimationClip {
  std::string name;
  float length = 0.0f;  // seconds
  WrapMode wrapMode = WrapMode::Default;
  bool legacy = false;
};

// The playback state of one clip on one component.
class AnimationClipState {
 public:
  explicit AnimationClipState(std::shared_ptr<AnimationClip> clip) : clip_(std::move(clip)) {}

  const std::string& Name() const { return clip_->name; }
  AnimationClip& Clip() const { return *clip_; }
  float Length() const { return clip_->length; }
  WrapMode GetWrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
  // The wrap mode in effect: the state's, else the clip's, else Once.
  WrapMode EffectiveWrapMode() const;
  // Seconds played (grows past the length while looping).
  float Time() const { return time_; }
  void SetTime(float seconds);
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  bool IsPlaying() const { return playing_; }
  float NormalizedTime() const { return clip_->length > 0.0f ? time_ / clip_->length : 0.0f; }

 private:
  friend class LegacyAnimation;
  std::shared_ptr<AnimationClip> clip_;
  WrapMode wrapMode_ = WrapMode::Default;
  float time_ = 0.0f;
  float speed_ = 1.0f;
  bool playing_ = false;
};

// The engine's legacy animation component: a list of clips by name, each with a playback state
// that advances on the scaled frame time. A clip played with Once (or Default resolving to Once)
// stops and rewinds when it reaches its length; Loop, PingPong and ClampForever keep playing.
class LegacyAnimation : public Component {
 public:
  std::vector<AnimationClip> Clips() const;
  void SetClips(const std::vector<AnimationClip>& clips);
  void AddClip(const AnimationClip& clip);

  // Null when there is no clip of that name.
  std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
  std::shared_ptr<AnimationClipState> GetState(std::string_view name) const;

  // Plays the clip from where its state stands (the start, unless it is playing) and stops the
  // others. False, with a log line, for a missing clip or one not marked legacy.
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying() const;
  bool IsPlaying(std::string_view name) const;

 protected:
  void Update() override;

 private:
  std::vector<std::shared_ptr<AnimationClipState>> states_;
};

}  // namespace Engine
