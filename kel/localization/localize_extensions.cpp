/*
 * Logs the id of a Localize call that found no localization service, at error level and without
 * throwing.
 */
#include "kel/localization/localize_extensions.hpp"

#include "engine/core/log.hpp"

namespace Kel::Localization::Detail {

void LogNoService(std::string_view id) {
  Engine::Log::Error("[LocalizeExtensions] Localize : no localization service is registered for '" + std::string(id) +
                     "'");
}

}  // namespace Kel::Localization::Detail
