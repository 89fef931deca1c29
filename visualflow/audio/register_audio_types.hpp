#pragma once

namespace Engine {
class TypeRegistry;
}

namespace VisualFlow::Audio {

// The sound steps and the sound component of templates.
void RegisterAudioTypes(Engine::TypeRegistry& registry);

}  // namespace VisualFlow::Audio
