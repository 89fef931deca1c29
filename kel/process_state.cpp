#include "kel/process_state.hpp"

#include "kel/event_system/messenger.hpp"
#include "kel/services/service_locator.hpp"

namespace Kel {

void ResetFrameworkState() {
  // Listeners and services may hold scene objects, so they go before the engine's scene does.
  EventSystem::Messenger::Cleanup(true);
  Services::ServiceLocator::Clear();
}

}  // namespace Kel
