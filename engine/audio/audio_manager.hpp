#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace Engine {

// A named sound of the audio manager: one or more clips (variations, taken in turn), a volume in
// [0, 1] and the bus that mixes it.
struct SoundGroup {
  std::string name;
  std::string bus;
  float volume = 1.0f;
  std::vector<std::shared_ptr<AudioClip>> variations;
};

// A volume bus: a percentage from 0 (silent) to 100 (full), kept as set.
struct AudioBus {
  std::string name;
  float volume = 100.0f;
};

// One call the audio manager received, in order; headless runs and tests read them back.
struct AudioManagerCall {
  enum class Operation { PlaySound, StopSound, StopBus, SetBusVolume };
  Operation operation = Operation::PlaySound;
  std::string name;
  float value = 0.0f;  // SetBusVolume: the volume given
  bool operator==(const AudioManagerCall&) const = default;
};

// The audio-manager package: named sounds mixed in named volume buses, played and stopped by
// name. Its state belongs to the running engine and starts empty after a reset. Sounds play on
// the engine clock and reach the sound device through the shared mixer.
class AudioManager {
 public:
  // Adds a bus, or sets the volume of the one of that name.
  static void AddBus(const AudioBus& bus);
  // Adds a sound, or replaces the one of that name (playing instances play on).
  static void AddSoundGroup(SoundGroup group);

  // Plays the named sound once at its configured volume with its next variation; false with a
  // warning when the name is unknown or the sound has no clip.
  static bool PlaySound(std::string_view soundName);
  // Stops every playing instance of the named sound; nothing when none plays.
  static void StopSound(std::string_view soundName);
  // Stops every sound playing in the named bus.
  static void StopBus(std::string_view busName);

  // Sets a bus's volume as given (a bus not yet known is added), changing what plays at once.
  static void SetBusVolume(std::string_view busName, float volume);
  // The bus's volume as last set; 0 with a warning for an unknown bus.
  static float GetBusVolume(std::string_view busName);

  // The names of the sounds (sound groups), in the order they were added.
  static std::vector<std::string> GetSoundGroupNames();
  static std::vector<std::string> GetBusNames();
  static bool IsSoundPlaying(std::string_view soundName);
  static int PlayingCount(std::string_view soundName);

  static const std::vector<AudioManagerCall>& Calls();
  static void ClearCalls();
};

// A template's set-up of the audio manager: its buses and sounds are added when it wakes.
class SoundLibrary : public Component {
 public:
  std::vector<AudioBus> buses;
  std::vector<SoundGroup> soundGroups;

  bool WantsFrameSteps() const override { return false; }

 protected:
  void Awake() override;
};

}  // namespace Engine
