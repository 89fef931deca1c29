#pragma once
#include <cstdint>
#include <vector>

namespace Engine {

struct VibratorCall {
  enum class Operation { Init, Vibrate, VibrateDefault, Cancel };
  Operation operation = Operation::Init;
  std::int64_t milliseconds = 0;  // Vibrate: the duration asked for
  bool vibrated = false;          // whether the device vibrated (mobile only, positive duration)
  bool operator==(const VibratorCall&) const = default;
};

// The native vibrator plug-in. Only a mobile platform has a vibrator (Application::IsMobile);
// elsewhere every call is a no-op. Every call is recorded for tests and headless runs.
class Vibrator {
 public:
  static void Init();
  static bool HasVibrator();
  static void Vibrate(std::int64_t milliseconds);
  // The device's default vibration.
  static void VibrateDefault();
  static void Cancel();
  static const std::vector<VibratorCall>& Calls();
  static void ClearCalls();
};

}  // namespace Engine
