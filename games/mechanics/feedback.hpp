#pragma once
#include <string>

#include "engine/core/component.hpp"
#include "engine/routines/routine.hpp"

namespace Games::Mechanics {

// Feedback of mechanics. The audio and vibration services are looked up at every call and never
// kept, so a service replaced mid-level is the one heard. A missing service is a warning line and
// no feedback: a sound or a pulse is never worth failing the player's gesture.
void PlaySound(const std::string& soundName);
void StopSound(const std::string& soundName);

enum class Pulse { Default, Weak, Strong };
// One pulse through the vibration service, so the player's vibration switch applies.
void Vibrate(Pulse strength);

// Routines of mechanics (blinks, snaps, win animations): they run to their end on their own and
// are not stopped by a cancelled run. They stop when the mechanic's object is switched off
// (itself or a parent) or the mechanic is destroyed; disabling the component alone does not stop
// them, so a mechanic that switches itself off at the end of its run still finishes its snap.
// An empty handle (and an error line) for a destroyed mechanic or one whose object is inactive.
Engine::RoutineHandle StartMechanicRoutine(Engine::Component& mechanic, Engine::Routine routine);

}  // namespace Games::Mechanics
