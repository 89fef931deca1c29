#pragma once
#include <memory>

#include "tests/support/kel_fixture.hpp"
#include "tests/support/recording_dialogs.hpp"
#include "tests/support/recording_services.hpp"

namespace TestSupport {

// The service packages' fixture plus the level-scripting types in the registry and recording
// audio and vibration services and a recording dialog manager (no dialog data until a test adds
// some) in the service locator, as the game context would register them.
class VisualFlowTest : public QuovaTest {
 protected:
  void SetUp() override;

  RecordingAudioService& Audio() { return *audio_; }
  RecordingVibrationService& Vibration() { return *vibration_; }
  RecordingDialogManager& Dialogs() { return *dialogs_; }

 private:
  std::shared_ptr<RecordingAudioService> audio_;
  std::shared_ptr<RecordingVibrationService> vibration_;
  Engine::Ref<RecordingDialogManager> dialogs_;
};

}  // namespace TestSupport
