/*
 * Declares the camera types' registration function against a forward-declared registry.
 */
#pragma once

namespace Engine {
class TypeRegistry;
}

namespace Games::Camera {

void RegisterCameraTypes(Engine::TypeRegistry& registry);

}  // namespace Games::Camera
