#pragma once

namespace Engine {

class TypeRegistry;

// Audio clips (and their WAV loader), the audio source and the audio manager's template set-up.
// Called by RegisterEngineTypes.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace Engine
