#pragma once

namespace Engine {

// Touch selection and dragging components. Called by RegisterEngineTypes.
void RegisterTouchTypes();

}  // namespace Engine
