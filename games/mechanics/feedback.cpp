/*
 * Passes sound and pulse requests from mechanics to the audio and vibration services, and starts
 * routines on behalf of a mechanic. Each service call asks the locator first and returns early
 * with a warning when it gets nothing; a refused routine is logged as an error instead.
 */
#include "games/mechanics/feedback.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "kel/services/service_locator.hpp"
#include "visualflow/services/audio_service.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace Games::Mechanics {

void PlaySound(const std::string& soundName) {
  const auto audio = Kel::Services::ServiceLocator::GetService<VisualFlow::Services::IAudioService>();
  if (!audio) {
    Engine::Log::Warning("No audio service: sound \"" + soundName + "\" not played");
    return;
  }
  audio->PlaySound(soundName);
}

void StopSound(const std::string& soundName) {
  const auto audio = Kel::Services::ServiceLocator::GetService<VisualFlow::Services::IAudioService>();
  if (!audio) {
    Engine::Log::Warning("No audio service: sound \"" + soundName + "\" not stopped");
    return;
  }
  audio->StopSound(soundName);
}

void Vibrate(Pulse strength) {
  const auto vibration = Kel::Services::ServiceLocator::GetService<VisualFlow::Services::IVibrationService>();
  if (!vibration) {
    Engine::Log::Warning("No vibration service: pulse not given");
    return;
  }
  // There is no default branch: a value added to Pulse gives no pulse and no warning until it gets
  // its own case.
  switch (strength) {
    case Pulse::Default:
      vibration->PlayLoopDefault();
      break;
    case Pulse::Weak:
      vibration->PlayLoopWeak();
      break;
    case Pulse::Strong:
      vibration->PlayLoopStrong();
      break;
  }
}

Engine::RoutineHandle StartMechanicRoutine(Engine::Component& mechanic, Engine::Routine routine) {
  // Tested before the scene object is touched, since the next check and its message both read from
  // it.
  if (mechanic.IsDestroyed()) {
    Engine::Log::Error("Routine not started: the mechanic is destroyed");
    return {};
  }
  // Looks at the whole parent chain, so an object that is itself switched on is still refused
  // under an inactive parent.
  if (!mechanic.GetSceneObject().ActiveInHierarchy()) {
    Engine::Log::Error("Routine not started: " + mechanic.GetSceneObject().Name() + " is not active");
    return {};
  }
  return Engine::StartRoutine(mechanic, std::move(routine));
}

}  // namespace Games::Mechanics
