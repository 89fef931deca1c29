/*
 * Adds up frame time while the component is updated and, once the total reaches the duration, asks
 * the pool service to take the object back. Update doesn't call CalculateDuration, so whoever sets
 * the effect up has to call it or fill in the duration.
 */
#include "kel/pooling/particle_auto_destruct.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/render/particle_system.hpp"
#include "kel/pooling/pool_service_access.hpp"

namespace Kel::Pooling {

bool ParticleAutoDestruct::CalculateDuration() {
  auto systems = GetComponentsInChildren<Engine::ParticleSystem>(true);
  if (systems.empty()) {
    Engine::Log::Error("[ParticleAutoDestruct] CalculateDuration : no particle system on '" + GetSceneObject().Name() +
                       "'");
    return false;
  }
  float longest = 0.0f;
  for (auto& system : systems) longest = std::max(longest, system->Main().duration);
  duration = longest;
  return true;
}

void ParticleAutoDestruct::Update() {
  counter_ += unscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
  // Equality counts as finished, so a duration of 0 despawns on the first update.
  if (duration > counter_) return;
  counter_ = 0.0f;
  DespawnThroughPoolService(SceneObjectRef());
}

}  // namespace Kel::Pooling
