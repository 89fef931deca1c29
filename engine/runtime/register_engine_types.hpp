#pragma once

namespace Engine {

// Registers the engine's own types. Call once at start-up before loading content (tests call it
// in their fixtures); calling again does nothing harmful.
void RegisterEngineTypes();

}  // namespace Engine
