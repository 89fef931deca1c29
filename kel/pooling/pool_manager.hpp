#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/delegate.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/vector.hpp"
#include "engine/templates/template.hpp"
#include "kel/pooling/object_pool.hpp"
#include "kel/util/singleton_component.hpp"

namespace Kel::Pooling {

using GameObjectPool = ObjectPool<Engine::Ref<Engine::SceneObject>>;
using WarmingDelegate = Engine::Delegate<void(Engine::Ref<Engine::SceneObject>)>;
using SpawnDelegate = Engine::Delegate<void(Engine::Ref<Engine::SceneObject>)>;
using DespawnDelegate = Engine::Delegate<void(Engine::Ref<Engine::SceneObject>)>;

// A multicast list of pool callbacks: raised over a snapshot, removal by delegate identity.
// (engine/core/event.hpp cannot be included beside the template headers: both declare
// Engine::TemplateEvent.)
class PoolEvent {
 public:
  void Add(SpawnDelegate handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  bool Remove(const SpawnDelegate& handler) {
    for (size_t i = handlers_.size(); i-- > 0;)
      if (handlers_[i] == handler) {
        handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    return false;
  }
  void Raise(const Engine::Ref<Engine::SceneObject>& go) const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (const auto& handler : snapshot) handler(go);
  }
  size_t Count() const { return handlers_.size(); }

 private:
  std::vector<SpawnDelegate> handlers_;
};

// The scene's pool keeper: one pool per preloaded template. Templates without a pool are copied on
// spawn and their copies destroyed on despawn. The keeper must be in the scene before the first
// pool operation; without one the static operations log and do nothing.
class PoolManager : public Util::SingletonComponent<PoolManager> {
 public:
  using TemplatePtr = std::shared_ptr<Engine::Template>;
  using ObjectRef = Engine::Ref<Engine::SceneObject>;
  using MakeFunc = std::function<ObjectRef()>;

  // Transform under which idle pooled copies stay; may be empty.
  Engine::Ref<Engine::Transform> root;

  static void WarmPool(const TemplatePtr& source, int size);
  static void WarmPool(const TemplatePtr& source, int size, MakeFunc warmFunc);
  static ObjectRef SpawnObject(const TemplatePtr& source);
  static ObjectRef SpawnObject(const TemplatePtr& source, const Engine::Vector3& position,
                               const Engine::Quaternion& rotation);
  static ObjectRef SpawnObject(const TemplatePtr& source, Engine::Transform* parent, const Engine::Vector3& position,
                               const Engine::Quaternion& rotation);
  static void ReleaseObject(const ObjectRef& clone);
  static void AbandonObject(const ObjectRef& clone);
  static void ResetPool();

  // Per-engine events: warming for every pooled copy made, spawn for every object handed out,
  // despawn for every pooled copy taken back.
  static PoolEvent& OnWarmingEvent();
  static PoolEvent& OnSpawnEvent();
  static PoolEvent& OnDespawnEvent();

  void PrintStatus() const;
  // The pool of a template, or null.
  GameObjectPool* FindPool(const Engine::Template* source) const;
  bool IsHandedOut(const ObjectRef& clone) const;
  size_t PoolCount() const { return templateLookup_.size(); }

  void warmPool(const TemplatePtr& source, int size, MakeFunc warmFunc = {});
  ObjectRef spawnObject(const TemplatePtr& source, Engine::Transform* parent, const Engine::Vector3& position,
                        const Engine::Quaternion& rotation, bool autoWarm, int warmAmount);
  void releaseObject(const ObjectRef& clone);
  void abandonObject(const ObjectRef& clone);
  void Reset();

  bool WantsFrameSteps() const override { return false; }

 private:
  struct PoolEntry {
    TemplatePtr source;  // keeps the template alive while it has a pool
    std::unique_ptr<GameObjectPool> pool;
  };
  struct HandedOut {
    ObjectRef object;
    GameObjectPool* pool;
  };

  ObjectRef InstantiateTemplate(const TemplatePtr& source);
  // An idle copy of one of the pools (despawned already).
  bool IsIdlePooledCopy(const ObjectRef& clone) const;
  void DropDeadHandedOut();
  static void DestroyForeign(const ObjectRef& clone);

  std::unordered_map<const Engine::Template*, PoolEntry> templateLookup_;
  std::unordered_map<int64_t, HandedOut> instanceLookup_;
};

}  // namespace Kel::Pooling
