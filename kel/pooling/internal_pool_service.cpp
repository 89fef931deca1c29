/*
 * Implements the pool service as a thin layer over PoolManager's static functions. It keeps no
 * state, so every instance works on the same pools, and spawned references are passed back
 * unchanged, empty ones included.
 */
#include "kel/pooling/internal_pool_service.hpp"

#include "kel/pooling/pool_manager.hpp"

namespace Kel::Pooling {

void InternalPoolService::Preload(const TemplatePtr& source, int amount) { PoolManager::WarmPool(source, amount); }
InternalPoolService::ObjectRef InternalPoolService::Spawn(const TemplatePtr& source) {
  return PoolManager::SpawnObject(source);
}
InternalPoolService::ObjectRef InternalPoolService::Spawn(const TemplatePtr& source, const Engine::Vector3& position,
                                                          const Engine::Quaternion& rotation) {
  return PoolManager::SpawnObject(source, position, rotation);
}
void InternalPoolService::Despawn(const ObjectRef& go) { PoolManager::ReleaseObject(go); }
void InternalPoolService::Reset() { PoolManager::ResetPool(); }

}  // namespace Kel::Pooling
