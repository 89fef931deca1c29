/*
 * Looks up localized text in one call. Both forms of Localize fetch the service from the locator
 * each time, so it may be registered or replaced between calls, and a missing one costs a log line
 * and an empty string.
 */
#pragma once
#include <string>
#include <string_view>

#include "kel/localization/i_localization_service.hpp"
#include "kel/services/service_locator.hpp"

namespace Kel::Localization {

namespace Detail {
void LogNoService(std::string_view id);
}

// The text of `id` from the registered localization service; empty (logged) without one.
inline std::string Localize(std::string_view id) {
  auto service = Services::ServiceLocator::GetService<ILocalizationService>();
  if (!service) {
    Detail::LogNoService(id);
    return {};
  }
  return service->GetLocalizedString(id);
}

// A call with an id alone takes the plain overload above, which wins over an empty parameter pack.
template <class... Args>
std::string Localize(std::string_view id, const Args&... param) {
  auto service = Services::ServiceLocator::GetService<ILocalizationService>();
  if (!service) {
    Detail::LogNoService(id);
    return {};
  }
  return service->GetLocalizedString(id, param...);
}

}  // namespace Kel::Localization
