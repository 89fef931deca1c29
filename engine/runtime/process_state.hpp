#pragma once

namespace Engine {

// Returns every process-wide facility of the engine to its start state, in one call: the frame
// loop and its modules, the main-thread queue (bound to the calling thread), HTTP, preferences,
// random draws, the wall clock and the real-time clock, the file-system fault injector and the
// log's sinks. The paths, the type registry and the device facts are settings, not state, and
// stay. Runs between tests and whenever a host restarts the game in one process.
void ResetProcessState();

}  // namespace Engine
