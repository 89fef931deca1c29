/*
 * Connects the pool service interface to the pool keeper's static operations, and gives pooled
 * objects a component that destroys them when they stay despawned too long. That component listens
 * to the keeper's spawn and despawn events: its own despawn starts a timer, its own spawn cancels
 * it, and an expired timer abandons the object.
 */
#include "engine/routines/routine_scheduler.hpp"
#include "kel/pooling/auto_destroy_pool.hpp"
#include "kel/pooling/internal_pool_service.hpp"
#include "kel/pooling/pool_manager.hpp"
#include "kel/pooling/pool_service_access.hpp"
#include "kel/services/service_locator.hpp"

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

bool DespawnThroughPoolService(const Engine::Ref<Engine::SceneObject>& go) {
  auto service = Services::ServiceLocator::GetService<Pools::IPoolService>();
  if (!service) {
    Engine::Log::Error("[PoolService] Despawn : no pool service registered");
    return false;
  }
  service->Despawn(go);
  return true;
}

namespace {
SpawnDelegate Handler(AutoDestroyPool* self, void (AutoDestroyPool::*method)(Engine::Ref<Engine::SceneObject>)) {
  // A weak pointer keeps the subscription from prolonging the component's life. OnDestroy builds
  // the same handler again to unsubscribe, so object and method must match those used in Awake.
  auto weak = std::weak_ptr<AutoDestroyPool>(std::static_pointer_cast<AutoDestroyPool>(self->SharedFromThis()));
  return SpawnDelegate::Bind(weak, method);
}
}  // namespace

void AutoDestroyPool::Awake() {
  PoolManager::OnSpawnEvent().Add(Handler(this, &AutoDestroyPool::OnSpawned));
  PoolManager::OnDespawnEvent().Add(Handler(this, &AutoDestroyPool::OnDespawned));
}

void AutoDestroyPool::OnDestroy() {
  PoolManager::OnSpawnEvent().Remove(Handler(this, &AutoDestroyPool::OnSpawned));
  PoolManager::OnDespawnEvent().Remove(Handler(this, &AutoDestroyPool::OnDespawned));
  // A pending routine would otherwise resume and use this component after its destruction.
  if (timerCor_.IsValid()) Engine::RoutineScheduler::Kill(timerCor_);
}

bool AutoDestroyPool::IsOwn(const Engine::Ref<Engine::SceneObject>& go) const {
  // The events are raised for other objects too, so each handler first checks that the object is
  // its own.
  return go && go.TryGet() == &GetSceneObject();
}

void AutoDestroyPool::OnDespawned(Engine::Ref<Engine::SceneObject> go) {
  if (!IsOwn(go)) return;
  // Only one timer may run, so a repeated despawn starts the wait afresh. With a liveTime of 10, a
  // despawn at 0, a spawn at 4 and a despawn at 6 lead to destruction at about 16.
  if (timerCor_.IsValid()) Engine::RoutineScheduler::Kill(timerCor_);
  // On the global scheduler: the object is switched off, which would stop its own routines.
  timerCor_ = Engine::RoutineScheduler::Run(DestroyLater());
}

void AutoDestroyPool::OnSpawned(Engine::Ref<Engine::SceneObject> go) {
  if (IsOwn(go) && timerCor_.IsValid()) Engine::RoutineScheduler::Kill(timerCor_);
}

Engine::Routine AutoDestroyPool::DestroyLater() {
  co_yield Engine::Routines::WaitForSeconds(liveTime);
  auto self = SceneObjectRef();
  // The object is idle by now, so AbandonObject finds no handed-out entry for it and goes straight
  // to destroying it.
  if (self) PoolManager::AbandonObject(self);
}

}  // namespace Kel::Pooling
