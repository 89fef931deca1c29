#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/delegate.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/vector.hpp"
#include "engine/templates/template.hpp"
#include "kel/pooling/object_pool.hpp"
#include "kel/util/singleton_component.hpp"

namespace Kel::Pooling {

using GameObjectPool = ObjectPool<Engine::Ref<Engine::SceneObject>>;
using WarmingDelegate = Engine::Delegate<void(Engine::Ref<Engine::SceneObject>)>;
using SpawnDelegate = Engine::Delegate<void(Engine::Ref<Engine::SceneObject>)>;
using DespawnDelegate = Engine::Delegate<void(Engine::Ref<Engine::SceneObject>)>;

using PoolEvent = Engine::Event<Engine::Ref<Engine::SceneObject>>;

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
  // A pooled copy that was handed out at least once. Entries stay when the copy is taken back
  // (handedOut false), so a spawn and despawn of a warm pool allocate nothing.
  struct HandedOut {
    ObjectRef object;
    GameObjectPool* pool = nullptr;
    bool handedOut = false;
  };

  ObjectRef InstantiateTemplate(const TemplatePtr& source);
  // An idle copy of one of the pools (despawned already).
  bool IsIdlePooledCopy(const ObjectRef& clone) const;
  void DropDeadHandedOut();
  // FindPool with the last answer kept: a game spawns the same template in bursts.
  GameObjectPool* PoolFor(const Engine::Template* source);
  static void DestroyForeign(const ObjectRef& clone);

  // Open for the length of a spawn, despawn or warm-up, which run callbacks (making a copy,
  // switching one on or off) that may destroy the keeper or the item at once, or reset the pools.
  // The keep-alive scope keeps the memory of what they destroy; a Reset from one of them hands its
  // pools to droppedPools_, freed when the outermost operation ends, so the pool the operation is
  // working in stays valid.
  class Operation {
   public:
    explicit Operation(PoolManager& keeper) : keeper_(keeper) { ++keeper_.busy_; }
    ~Operation() {
      if (--keeper_.busy_ == 0 && !keeper_.droppedPools_.empty()) keeper_.droppedPools_.clear();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

   private:
    const Engine::World::KeepRetired keep_{Engine::Player::CurrentWorld()};
    PoolManager& keeper_;
  };

  std::unordered_map<const Engine::Template*, PoolEntry> templateLookup_;
  std::vector<std::unique_ptr<GameObjectPool>> droppedPools_;
  int busy_ = 0;
  std::unordered_map<int64_t, HandedOut> instanceLookup_;
  size_t sweepAt_ = 16;
  // Counts erasures from instanceLookup_ and pool tear-downs (Reset), so a spawn or despawn can
  // tell whether the entry and pool it found before a callback are still there afterwards.
  uint64_t tableChanges_ = 0;
  uint64_t resets_ = 0;
  // The last PoolFor answer; cleared whenever a pool is added or the pools are dropped (pools and
  // their templates stay put until then, and a template with a pool cannot go away).
  const Engine::Template* lastSource_ = nullptr;
  GameObjectPool* lastPool_ = nullptr;  // Reset calls: the pools found before a callback may be gone
};

}  // namespace Kel::Pooling
