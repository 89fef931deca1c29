#pragma once
#include "games/actions/broadcast_step.hpp"

namespace Games::Actions {

// Declares the level won: broadcasts "lvwin" (no arguments) on the event hub, which the game
// scene answers with its win flow, and completes within the call. Each run broadcasts again.
class LevelComplete : public BroadcastStep<Kel::EventSystem::EventKey::LevelWin> {};

}  // namespace Games::Actions
