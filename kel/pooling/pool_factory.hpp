#pragma once
#include <functional>
#include <memory>

#include "engine/core/scene_object.hpp"
#include "engine/math/vector.hpp"
#include "engine/routines/routine.hpp"
#include "kel/pooling/pool_manager.hpp"

namespace Kel::Pooling {

// Convenience forms over the pool keeper: spawning under a parent or at a local position, with a
// component result, despawning children, and spawning a series over time. Absent objects passed
// to the despawn forms are ignored.
class PoolFactory {
 public:
  using TemplatePtr = PoolManager::TemplatePtr;
  using ObjectRef = PoolManager::ObjectRef;

  static void WarmPool(const TemplatePtr& source, int size) { PoolManager::WarmPool(source, size); }
  static void WarmPool(const TemplatePtr& source, int size, PoolManager::MakeFunc warmFunc) {
    PoolManager::WarmPool(source, size, std::move(warmFunc));
  }
  static void ResetPool() { PoolManager::ResetPool(); }

  static ObjectRef Spawn(const TemplatePtr& source) { return PoolManager::SpawnObject(source); }
  static ObjectRef Spawn(const TemplatePtr& source, const Engine::Vector3& position,
                         const Engine::Quaternion& rotation) {
    return PoolManager::SpawnObject(source, position, rotation);
  }
  static ObjectRef Spawn(const TemplatePtr& source, Engine::Transform* parent, const Engine::Vector3& position,
                         const Engine::Quaternion& rotation) {
    return PoolManager::SpawnObject(source, parent, position, rotation);
  }
  static ObjectRef Spawn(const TemplatePtr& source, const ObjectRef& parent, const Engine::Vector3& position);
  // Spawns at the origin with the rotation under `parent`, then sets the local pose.
  static ObjectRef SpawnLocal(const TemplatePtr& source, Engine::Transform* parent,
                              const Engine::Vector3& localPosition, const Engine::Quaternion& rotation);
  // Spawns, moves under `parent` keeping the world pose, then zeroes the local pose.
  static ObjectRef Spawn(const TemplatePtr& source, Engine::Transform* parent);

  template <class T>
  static Engine::Ref<T> Spawn(const TemplatePtr& source) {
    return ComponentOf<T>(Spawn(source));
  }
  template <class T>
  static Engine::Ref<T> Spawn(const TemplatePtr& source, const Engine::Vector3& position,
                              const Engine::Quaternion& rotation) {
    return ComponentOf<T>(Spawn(source, position, rotation));
  }
  template <class T>
  static Engine::Ref<T> Spawn(const TemplatePtr& source, Engine::Transform* parent,
                              const Engine::Quaternion& rotation) {
    return ComponentOf<T>(Spawn(source, parent, Engine::Vector3(0.0f), rotation));
  }
  template <class T>
  static Engine::Ref<T> Spawn(const TemplatePtr& source, Engine::Transform* parent,
                              const Engine::Vector3& localPosition, const Engine::Quaternion& rotation) {
    return ComponentOf<T>(SpawnLocal(source, parent, localPosition, rotation));
  }
  template <class T>
  static Engine::Ref<T> Spawn(const TemplatePtr& source, const ObjectRef& parent, const Engine::Quaternion& rotation,
                              bool worldPositionStays) {
    return ComponentOf<T>(SpawnUnder(source, parent, rotation, worldPositionStays));
  }

  static void Despawn(const ObjectRef& go);
  static void Despawn(Engine::Transform* trans);
  // After `delay` seconds of game time (at once for 0 or less); nothing if the object is gone by then.
  static void Despawn(const ObjectRef& go, float delay);
  static void Despawn(Engine::Transform* trans, float delay);
  // From the last child to the first.
  static void DespawnAllChildren(Engine::Transform* trans);
  static void DespawnMovingAway(const ObjectRef& go, const Engine::Vector3& position);

  // Spawns `amount` objects `period` seconds apart on the global scheduler, the first at once. An
  // amount of 0 or less spawns until the scheduler's routines are stopped.
  static Engine::RoutineHandle ContinuousSpawn(const TemplatePtr& source, const Engine::Vector3& position,
                                               const Engine::Quaternion& rotation, int amount, float period,
                                               std::function<void(ObjectRef, int)> spawnedCallback = {},
                                               std::function<void()> endCallback = {});

  // The template's pool, or null when it has none (or there is no keeper).
  static GameObjectPool* GetPool(const TemplatePtr& source);

 private:
  template <class T>
  static Engine::Ref<T> ComponentOf(const ObjectRef& go) {
    return go ? go->GetComponent<T>() : Engine::Ref<T>{};
  }
  static ObjectRef SpawnUnder(const TemplatePtr& source, const ObjectRef& parent, const Engine::Quaternion& rotation,
                              bool worldPositionStays);
};

}  // namespace Kel::Pooling
