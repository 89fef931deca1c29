#pragma once
#include "app/headless_host.hpp"

namespace App {

// Plays every bundled level in its playing order, each with its finger script, on the simulated
// clock; prints a line per level and a summary. Exit code 0 when every level was won (and the
// screenshot written, when one was asked for).
int RunAutoplay(const HostOptions& options);

// Plays bundled level `order` (1-based) headless with its finger script. Exit code 0 on a win (and
// the screenshot written, when one was asked for).
int RunLevelHeadless(const HostOptions& options, int order);

// For a windowed run, after StartRun: puts bundled level `order` up for the player's own fingers
// and quits the game when it ends (the outcome is printed). False, with a line printed, when the
// level cannot be found or loaded.
bool StartInteractiveLevel(int order);

}  // namespace App
