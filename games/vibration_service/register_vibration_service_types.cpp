/*
 * Registers EventVibration under its full text name, with its component base and its one public
 * duration field, so the engine can find the type and set timeMs by name.
 */
#include "games/vibration_service/register_vibration_service_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "games/vibration_service/event_vibration.hpp"

namespace Games::VibrationService {

void RegisterVibrationServiceTypes(Engine::TypeRegistry& registry) {
  registry.Register<EventVibration>("Games.VibrationService.EventVibration")
      .Base<Engine::Component>()
      .Field("timeMs", &EventVibration::timeMs);
}

}  // namespace Games::VibrationService
