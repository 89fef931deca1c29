/*
 * Declares the registration function; the registry is taken by reference, so a forward declaration
 * suffices.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Games::VibrationService {

void RegisterVibrationServiceTypes(Engine::TypeRegistry& registry);

}  // namespace Games::VibrationService
