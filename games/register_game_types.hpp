#pragma once

namespace Games {

// Declares every type of the game core (and of the layers below) to the type registry.
// Idempotent.
void RegisterGameTypes();

}  // namespace Games
