#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace Engine {

// Plays one clip at a time. Playing advances on the engine clock (unscaled, from the frame after
// Play); a clip that does not loop stops after its length. Disabling or destroying the source
// stops it.
class AudioSource : public Component {
 public:
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // A new clip stops what plays.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  // In [0, 1]; values outside are clamped.
  float Volume() const { return volume_; }
  void SetVolume(float volume);

  // Starts the clip from its beginning (again, when it plays); nothing without a clip or while the
  // source is not active and enabled (with a warning).
  void Play();
  void Stop();
  bool IsPlaying() const;
  // Seconds into the clip; 0 when not playing.
  float Time() const;

  bool WantsFrameSteps() const override { return false; }

 protected:
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1.0f;
  std::uint64_t playback_ = 0;
};

}  // namespace Engine
