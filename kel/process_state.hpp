#pragma once

namespace Kel {

// The framework's process-wide state (service locator, event hub) back to its start state; runs
// before Engine::ResetProcessState, since listeners and services may hold scene objects.
void ResetFrameworkState();

}  // namespace Kel
