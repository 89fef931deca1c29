/*
 * Adds the scripting types and recording services to a freshly reset fixture. The base SetUp has
 * to run first, because its reset clears the service locator that these registrations go into.
 */
#include "tests/support/visualflow_fixture.hpp"

#include "engine/core/scene_object.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/register_visualflow_types.hpp"

namespace TestSupport {

void VisualFlowTest::SetUp() {
  QuovaTest::SetUp();
  VisualFlow::RegisterVisualFlowTypes();
  audio_ = std::make_shared<RecordingAudioService>();
  vibration_ = std::make_shared<RecordingVibrationService>();
  Kel::Services::ServiceLocator::Register<VisualFlow::Services::IAudioService>(audio_);
  Kel::Services::ServiceLocator::Register<VisualFlow::Services::IVibrationService>(vibration_);
  // The manager is a component, so it needs a scene object to live on.
  dialogs_ = Engine::SceneObject::Create("DialogManager")->AddComponent<RecordingDialogManager>();
  Kel::Services::ServiceLocator::Register<VisualFlow::Services::DialogManager>(dialogs_.Lock());
}

}  // namespace TestSupport
