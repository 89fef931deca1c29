/*
 * Exposes three pooling components to the type registry under string names, pairing each listed
 * field name with a member pointer.
 */
#include "kel/pooling/register_pooling_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/pooling/auto_destroy_pool.hpp"
#include "kel/pooling/particle_auto_destruct.hpp"
#include "kel/pooling/pool_manager.hpp"

namespace Kel::Pooling {

void RegisterPoolingTypes(Engine::TypeRegistry& registry) {
  registry.Register<PoolManager>("Kel.Pooling.PoolManager").Field("root", &PoolManager::root);
  registry.Register<AutoDestroyPool>("Kel.Pooling.AutoDestroyPool").Field("liveTime", &AutoDestroyPool::liveTime);
  // The registered names carry an underscore the members lack, so a lookup by name needs
  // "_duration", not "duration".
  registry.Register<ParticleAutoDestruct>("Kel.Pooling.ParticleAutoDestruct")
      .Field("_duration", &ParticleAutoDestruct::duration)
      .Field("_unscaledTime", &ParticleAutoDestruct::unscaledTime);
}

}  // namespace Kel::Pooling
