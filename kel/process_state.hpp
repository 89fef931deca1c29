#pragma once

namespace Kel {

// The framework's process-wide state (service locator, event hub) back to its start state.
void ResetFrameworkState();

// Everything process-wide below the game: the framework's state, then the engine's.
void ResetProcessState();

}  // namespace Kel
