/*
 * Runs a countdown while a pooled object is idle: the pool's despawn event starts it, a spawn
 * event cancels it, and when it runs out the object is handed to PoolManager::AbandonObject.
 */
#include "kel/pooling/auto_destroy_pool.hpp"

#include "engine/routines/routine_scheduler.hpp"
#include "kel/pooling/pool_manager.hpp"

namespace Kel::Pooling {

namespace {
SpawnDelegate Handler(AutoDestroyPool* self, void (AutoDestroyPool::*method)(Engine::Ref<Engine::SceneObject>)) {
  // The delegate is bound through a weak pointer, so the subscription does not keep the component
  // alive.
  auto weak = std::weak_ptr<AutoDestroyPool>(std::static_pointer_cast<AutoDestroyPool>(self->SharedFromThis()));
  return SpawnDelegate::Bind(weak, method);
}
}  // namespace

void AutoDestroyPool::Awake() {
  PoolManager::OnSpawnEvent().Add(Handler(this, &AutoDestroyPool::OnSpawned));
  PoolManager::OnDespawnEvent().Add(Handler(this, &AutoDestroyPool::OnDespawned));
}

void AutoDestroyPool::OnDestroy() {
  // No delegate was kept from Awake, so an equal one is rebuilt from the same component and
  // method.
  PoolManager::OnSpawnEvent().Remove(Handler(this, &AutoDestroyPool::OnSpawned));
  PoolManager::OnDespawnEvent().Remove(Handler(this, &AutoDestroyPool::OnDespawned));
  // The global scheduler would otherwise resume DestroyLater on a component that is gone.
  if (timerCor_.IsValid()) Engine::RoutineScheduler::Kill(timerCor_);
}

bool AutoDestroyPool::IsOwn(const Engine::Ref<Engine::SceneObject>& go) const {
  // The pool events are shared, so each handler must filter out other objects.
  return go && go.TryGet() == &GetSceneObject();
}

void AutoDestroyPool::OnDespawned(Engine::Ref<Engine::SceneObject> go) {
  if (!IsOwn(go)) return;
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
  if (self) PoolManager::AbandonObject(self);
}

}  // namespace Kel::Pooling
