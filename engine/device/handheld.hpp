#pragma once

namespace Engine {

// The platform's plain device vibration, outside any plug-in or game setting. It vibrates on a
// mobile platform only; every call is counted for tests and headless runs.
class Handheld {
 public:
  static void Vibrate();
  // Calls of Vibrate, and how many of them vibrated the device.
  static int VibrateCalls();
  static int Vibrations();
};

}  // namespace Engine
