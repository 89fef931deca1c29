/*
 * Asks the service locator on each call instead of keeping the service; true means only that the
 * request was passed on, not that the object was pooled.
 */
#include "kel/pooling/pool_service_access.hpp"

#include "engine/core/log.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"

namespace Kel::Pooling {

bool DespawnThroughPoolService(const Engine::Ref<Engine::SceneObject>& go) {
  auto service = Services::ServiceLocator::GetService<Pools::IPoolService>();
  if (!service) {
    Engine::Log::Error("[PoolService] Despawn : no pool service registered");
    return false;
  }
  service->Despawn(go);
  return true;
}

}  // namespace Kel::Pooling
