#pragma once
#include <memory>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "visualflow/actions/visual_action.hpp"

namespace VisualFlow::Audio {

// Gives audioSource the clip and starts it, without waiting for the sound; nothing without a
// source. Completes within the call.
class PlayAudio : public Actions::VisualAction {
 public:
  std::shared_ptr<Engine::AudioClip> audioClip;
  Engine::Ref<Engine::AudioSource> audioSource;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Through the audio service found at that moment (none registered fails the step): with a name
// and Play on, PlaySound(nameMusic); otherwise, an empty name included, StopSound(nameMusic).
// Completes within the call.
class PlayAudioByService : public Actions::VisualAction {
 public:
  std::string nameMusic;
  bool Play = false;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken cancellationToken) override;
};

// Not a step: two operations for template events (an action's onEnter, a button) to call. Each
// finds the audio service when called; none registered is a NullReferenceException.
class PlaySound : public Engine::Component {
 public:
  std::string nameSound;

  void PlaySoundCorrect();
  // Stops every playing instance of nameSound.
  void StopSound();

 protected:
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace VisualFlow::Audio
