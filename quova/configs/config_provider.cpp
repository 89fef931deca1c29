/*
 * Turns a fetch error into its name; a number outside the enum, such as 7, passes the switch and
 * gives "Unidentified".
 */
#include "quova/configs/config_provider.hpp"

namespace Quova::Configs {

const char* ToString(ConfigFetchError error) {
  switch (error) {
    case ConfigFetchError::Unidentified:
      return "Unidentified";
    case ConfigFetchError::Error:
      return "Error";
    case ConfigFetchError::Throttle:
      return "Throttle";
    case ConfigFetchError::Invalid:
      return "Invalid";
  }
  return "Unidentified";
}

}  // namespace Quova::Configs
