/*
 * Keeps the single map behind the static template calls, storing services type-erased so that the
 * key type alone finds them again.
 */
#include "kel/services/service_locator.hpp"

namespace Kel::Services {

ServiceLocator& ServiceLocator::Instance() {
  static ServiceLocator instance;
  return instance;
}

void ServiceLocator::Clear() { Instance().services_.clear(); }

void ServiceLocator::RegisterInternal(std::type_index key, std::shared_ptr<void> service) {
  // Registering a key again replaces the earlier service.
  services_.insert_or_assign(key, std::move(service));
}

std::shared_ptr<void> ServiceLocator::GetServiceInternal(std::type_index key) const {
  const auto it = services_.find(key);
  return it == services_.end() ? nullptr : it->second;
}

void ServiceLocator::RemoveServiceInternal(std::type_index key) { services_.erase(key); }

}  // namespace Kel::Services
