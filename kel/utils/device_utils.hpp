#pragma once
#include <string>

namespace Kel::Utils {

// Device facts read through the engine. The device id is personal data: nothing here (or in a
// caller) may write it to the log.
struct DeviceUtils {
  // The platform's device identifier (Android's "android_id" on phones; the host's identifier
  // elsewhere). Empty when the host gave none.
  static std::string GetDeviceId();
  // Two-letter region of the current culture ("en-US" gives "US"). A culture without a region
  // logs the failure as an error and gives "US".
  static std::string GetCurrentCountryCode();
};

}  // namespace Kel::Utils
