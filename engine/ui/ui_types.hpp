#pragma once

namespace Engine {

// Canvas, graphics and controls with their enums and records. Called by RegisterEngineTypes.
void RegisterUITypes();

}  // namespace Engine
