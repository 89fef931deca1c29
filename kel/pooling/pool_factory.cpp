/*
 * Turns the pool keeper's static operations into handier spawn and despawn forms. Spawns go
 * through PoolManager::SpawnObject and then adjust parent or local pose, so OnEnable and spawn
 * handlers run before that adjustment. Despawns by transform or with a delay narrow down to one
 * release call, while delayed and serial work runs as routines on the global scheduler. An empty
 * result from the keeper is passed on untouched.
 */
#include "kel/pooling/pool_factory.hpp"

#include "engine/routines/routine_scheduler.hpp"

namespace Kel::Pooling {

namespace {
const Engine::Quaternion kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Parameters are taken by value because the routine outlives the call that started it. With amount
// 3 and period 0.5, objects numbered 0, 1 and 2 appear at about 0, 0.5 and 1 second, and the end
// callback follows the third without another wait. The spawned callback also runs when a spawn
// gave an empty reference.
Engine::Routine SeriesRoutine(PoolFactory::TemplatePtr source, Engine::Vector3 position, Engine::Quaternion rotation,
                              int amount, float period, std::function<void(PoolFactory::ObjectRef, int)> spawned,
                              std::function<void()> ended) {
  int number = 0;
  while (true) {
    auto go = PoolManager::SpawnObject(source, position, rotation);
    if (spawned) spawned(go, number);
    ++number;
    // The number is already 1 at the first test, so an amount of 0 or less is not matched and the
    // series goes on.
    if (number == amount) {
      if (ended) ended();
      co_return;
    }
    co_yield Engine::Routines::WaitForSeconds(period);
  }
}

Engine::Routine DelayedDespawn(PoolFactory::ObjectRef go, float delay) {
  co_yield Engine::Routines::WaitForSeconds(delay);
  if (go) PoolManager::ReleaseObject(go);
}
}  // namespace

PoolFactory::ObjectRef PoolFactory::Spawn(const TemplatePtr& source, const ObjectRef& parent,
                                          const Engine::Vector3& position) {
  return Spawn(source, parent ? &parent->GetTransform() : nullptr, position, kNoRotation);
}

PoolFactory::ObjectRef PoolFactory::SpawnLocal(const TemplatePtr& source, Engine::Transform* parent,
                                               const Engine::Vector3& localPosition,
                                               const Engine::Quaternion& rotation) {
  // The parent reaches only a freshly made copy; a pooled one stays under the keeper's root, and
  // the local pose below is then relative to that root.
  auto go = PoolManager::SpawnObject(source, parent, Engine::Vector3(0.0f), rotation);
  if (!go) return go;
  go->GetTransform().SetLocalPosition(localPosition);
  go->GetTransform().SetLocalRotation(rotation);
  return go;
}

PoolFactory::ObjectRef PoolFactory::Spawn(const TemplatePtr& source, Engine::Transform* parent) {
  auto go = PoolManager::SpawnObject(source);
  if (!go) return go;
  // Parenting after the spawn moves pooled and fresh copies alike.
  go->GetTransform().SetParent(parent, true);
  go->GetTransform().SetLocalPosition(Engine::Vector3(0.0f));
  go->GetTransform().SetLocalRotation(kNoRotation);
  return go;
}

PoolFactory::ObjectRef PoolFactory::SpawnUnder(const TemplatePtr& source, const ObjectRef& parent,
                                               const Engine::Quaternion& rotation, bool worldPositionStays) {
  auto go = PoolManager::SpawnObject(source, Engine::Vector3(0.0f), rotation);
  if (!go) return go;
  go->GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, worldPositionStays);
  go->GetTransform().SetLocalPosition(Engine::Vector3(0.0f));
  go->GetTransform().SetLocalRotation(kNoRotation);
  return go;
}

void PoolFactory::Despawn(const ObjectRef& go) {
  if (go) PoolManager::ReleaseObject(go);
}

void PoolFactory::Despawn(Engine::Transform* trans) {
  if (trans) Despawn(trans->GetSceneObject().SelfRef());
}

void PoolFactory::Despawn(const ObjectRef& go, float delay) {
  if (!go) return;
  // Without a delay the release happens inside this call, not on a later scheduler step.
  if (delay <= 0.0f) {
    Despawn(go);
    return;
  }
  Engine::RoutineScheduler::Run(DelayedDespawn(go, delay));
}

void PoolFactory::Despawn(Engine::Transform* trans, float delay) {
  if (trans) Despawn(trans->GetSceneObject().SelfRef(), delay);
}

void PoolFactory::DespawnAllChildren(Engine::Transform* trans) {
  if (!trans) return;
  // Releasing a pooled child can move it out from under this transform, so counting down keeps the
  // remaining indices valid. If a handler cuts four children to one after index 3, indices 2 and 1
  // are skipped and 0 is still despawned.
  for (int i = trans->ChildCount() - 1; i >= 0; --i) {
    if (i >= trans->ChildCount()) continue;  // a despawn handler may have moved children
    Despawn(&trans->GetChild(i));
  }
}

void PoolFactory::DespawnMovingAway(const ObjectRef& go, const Engine::Vector3& position) {
  if (!go) return;
  // Moved first so that despawn handlers and OnDisable already see the new position.
  go->GetTransform().SetPosition(position);
  Despawn(go);
}

Engine::RoutineHandle PoolFactory::ContinuousSpawn(const TemplatePtr& source, const Engine::Vector3& position,
                                                   const Engine::Quaternion& rotation, int amount, float period,
                                                   std::function<void(ObjectRef, int)> spawnedCallback,
                                                   std::function<void()> endCallback) {
  return Engine::RoutineScheduler::Run(
      SeriesRoutine(source, position, rotation, amount, period, std::move(spawnedCallback), std::move(endCallback)));
}

// The keeper owns the returned pool, so don't hold the pointer across a ResetPool.
GameObjectPool* PoolFactory::GetPool(const TemplatePtr& source) {
  auto keeper = PoolManager::DoesInstanceExist();
  return keeper && source ? keeper->FindPool(source.get()) : nullptr;
}

}  // namespace Kel::Pooling
