#include "kel/pooling/pool_manager.hpp"

#include <algorithm>
#include <string>

#include "engine/core/player.hpp"
#include "engine/templates/instantiate.hpp"

namespace Kel::Pooling {

namespace {
struct PoolEvents final : Engine::IEngineModule {
  PoolEvent warming, spawn, despawn;
};
PoolEvents& Events() { return Engine::Player::Module<PoolEvents>(); }

// The keeper for one static operation, without a reference count: an operation that runs callbacks
// opens an Operation, which keeps the keeper's memory to the end of the call even if a callback
// destroys it at once.
PoolManager* Keeper() {
  using Registry = Util::SingletonRegistry<PoolManager>;
  if (PoolManager* live = Registry::Live()) return live;
  Registry::GetSingleton(false, true);
  PoolManager* keeper = Registry::Live();
  if (!keeper) Engine::Log::Error("[PoolManager] No PoolManager in the scene");
  return keeper;
}
}  // namespace

PoolEvent& PoolManager::OnWarmingEvent() { return Events().warming; }
PoolEvent& PoolManager::OnSpawnEvent() { return Events().spawn; }
PoolEvent& PoolManager::OnDespawnEvent() { return Events().despawn; }

void PoolManager::WarmPool(const TemplatePtr& source, int size) {
  if (auto* keeper = Keeper()) keeper->warmPool(source, size);
}
void PoolManager::WarmPool(const TemplatePtr& source, int size, MakeFunc warmFunc) {
  if (auto* keeper = Keeper()) keeper->warmPool(source, size, std::move(warmFunc));
}
PoolManager::ObjectRef PoolManager::SpawnObject(const TemplatePtr& source) {
  return SpawnObject(source, nullptr, Engine::Vector3(0.0f), Engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}
PoolManager::ObjectRef PoolManager::SpawnObject(const TemplatePtr& source, const Engine::Vector3& position,
                                                const Engine::Quaternion& rotation) {
  return SpawnObject(source, nullptr, position, rotation);
}
PoolManager::ObjectRef PoolManager::SpawnObject(const TemplatePtr& source, Engine::Transform* parent,
                                                const Engine::Vector3& position, const Engine::Quaternion& rotation) {
  auto* keeper = Keeper();
  return keeper ? keeper->spawnObject(source, parent, position, rotation, false, 5) : ObjectRef{};
}
void PoolManager::ReleaseObject(const ObjectRef& clone) {
  if (auto* keeper = Keeper()) keeper->releaseObject(clone);
}
void PoolManager::AbandonObject(const ObjectRef& clone) {
  if (auto* keeper = Keeper()) keeper->abandonObject(clone);
}
void PoolManager::ResetPool() {
  if (auto* keeper = Keeper()) keeper->Reset();
}

void PoolManager::warmPool(const TemplatePtr& source, int size, MakeFunc warmFunc) {
  if (!source) {
    Engine::Log::Error("[PoolManager] WarmPool : no template");
    return;
  }
  if (templateLookup_.contains(source.get())) return;  // the second amount is ignored
  const Operation operation(*this);                    // making copies runs their Awake
  source->SetActive(false);
  MakeFunc make = warmFunc ? std::move(warmFunc) : MakeFunc([this, source] { return InstantiateTemplate(source); });
  PoolEntry entry{source, std::make_unique<GameObjectPool>(std::move(make), std::max(size, 0))};
  templateLookup_.emplace(source.get(), std::move(entry));
  lastSource_ = nullptr;
}

PoolManager::ObjectRef PoolManager::InstantiateTemplate(const TemplatePtr& source) {
  source->SetActive(true);
  ObjectRef copy = Engine::Instantiate(*source);
  if (!copy) return {};
  Events().warming.Raise(copy);
  if (!copy) return {};
  if (root) copy->GetTransform().SetParent(root.Get(), true);
  copy->SetActive(false);
  return copy;
}

PoolManager::ObjectRef PoolManager::spawnObject(const TemplatePtr& source, Engine::Transform* parent,
                                                const Engine::Vector3& position, const Engine::Quaternion& rotation,
                                                bool autoWarm, int warmAmount) {
  if (!source) {
    Engine::Log::Error("[PoolManager] SpawnObject : no template");
    return {};
  }
  // The keeper and the item are read after callbacks that may destroy either at once.
  const Operation operation(*this);
  DropDeadHandedOut();
  GameObjectPool* pool = PoolFor(source.get());
  if (!pool && autoWarm) {
    warmPool(source, warmAmount);
    pool = PoolFor(source.get());
  }
  if (pool) {
    // Taken before the pool makes a copy: the copy's warming event may reset the pools.
    const uint64_t resets = resets_;
    const auto& container = pool->Containers()[pool->Take()];
    // Dead only when the pool's factory failed to make a copy; then a fresh copy is made below.
    if (container.IsAlive()) {
      // Under the open scope valid to the end of the call: an object the scene owns, or retired if
      // a callback destroys it at once.
      Engine::SceneObject* const held = container.item.RawUnchecked();
      ObjectRef item = container.item;
      // A pooled item keeps its place under the root; only its world pose changes.
      Engine::Transform& t = held->GetTransform();
      t.SetPosition(position);
      t.SetRotation(rotation);
      held->SetActive(true);
      if (held->IsDestroyed()) return item;  // destroyed by its own OnEnable: nothing to hand out
      // A reset from OnEnable dropped the pool: the item stays out, as a reset leaves handed-out copies.
      if (resets_ == resets) {
        auto [entry, added] = instanceLookup_.try_emplace(held->GetInstanceID());
        if (added) entry->second.object = item;
        entry->second.pool = pool;
        entry->second.handedOut = true;
      }
      Events().spawn.Raise(item);
      return item;
    }
  }
  ObjectRef copy = Engine::Instantiate(*source, position, rotation, parent);
  if (!copy) return {};
  copy->SetActive(true);
  Events().spawn.Raise(copy);
  return copy;
}

void PoolManager::releaseObject(const ObjectRef& clone) {
  // The keeper and the item are read after callbacks that may destroy either at once.
  const Operation operation(*this);
  Engine::SceneObject* const held = clone.TryGet();
  if (!held) return;  // already destroyed: nothing to take back
  const int64_t id = held->GetInstanceID();
  auto it = instanceLookup_.find(id);
  if (it == instanceLookup_.end() || !it->second.handedOut) {
    if (IsIdlePooledCopy(clone)) {
      // Destroying it would leave its pool with a dead item; the first despawn already took it back.
      Engine::Log::Warning("[PoolManager] ReleaseObject : '" + held->Name() + "' was already despawned");
      return;
    }
    DestroyForeign(clone);
    return;
  }
  Events().despawn.Raise(clone);
  it = instanceLookup_.find(id);  // a handler may have changed the table
  if (held->IsDestroyed() || it == instanceLookup_.end() || !it->second.handedOut) return;
  // Entries keep their address while others are added; only an erasure or reset can take it.
  HandedOut* entry = &it->second;
  const uint64_t changes = tableChanges_;
  held->SetActive(false);
  Engine::Transform* home = root.TryGet();
  if (held->GetTransform().Parent() != home) held->GetTransform().SetParent(home, true);
  if (tableChanges_ != changes) {  // OnDisable despawned, abandoned or reset: look again
    it = instanceLookup_.find(id);
    if (it == instanceLookup_.end() || !it->second.handedOut) return;
    entry = &it->second;
  }
  entry->pool->ReleaseItem(clone, id);
  entry->handedOut = false;
}

void PoolManager::abandonObject(const ObjectRef& clone) {
  if (!clone) return;
  auto it = instanceLookup_.find(clone->GetInstanceID());
  if (it == instanceLookup_.end() || !it->second.handedOut) {
    DestroyForeign(clone);
    return;
  }
  it->second.pool->ReleaseItem(clone);
  instanceLookup_.erase(it);
  ++tableChanges_;
  Engine::Object::Destroy(clone);
}

void PoolManager::Reset() {
  // Nothing is destroyed: idle copies stay under the root, handed-out ones where they are.
  if (busy_ > 0)
    for (auto& [key, entry] : templateLookup_) droppedPools_.push_back(std::move(entry.pool));
  templateLookup_.clear();
  instanceLookup_.clear();
  lastSource_ = nullptr;
  ++tableChanges_;
  ++resets_;
}

void PoolManager::PrintStatus() const {
  for (const auto& [key, entry] : templateLookup_) {
    Engine::Log::Info("Object Pool for Prefab: " + Util::Detail::TemplateName(*entry.source) + " In Use: " +
                      std::to_string(entry.pool->CountUsedItems()) + " Total " + std::to_string(entry.pool->Count()));
  }
}

GameObjectPool* PoolManager::FindPool(const Engine::Template* source) const {
  auto it = templateLookup_.find(source);
  return it == templateLookup_.end() ? nullptr : it->second.pool.get();
}

GameObjectPool* PoolManager::PoolFor(const Engine::Template* source) {
  if (source != lastSource_ || !source) {
    lastPool_ = FindPool(source);
    lastSource_ = source;
  }
  return lastPool_;
}

bool PoolManager::IsHandedOut(const ObjectRef& clone) const {
  if (!clone) return false;
  auto it = instanceLookup_.find(clone->GetInstanceID());
  return it != instanceLookup_.end() && it->second.handedOut;
}

bool PoolManager::IsIdlePooledCopy(const ObjectRef& clone) const {
  auto it = instanceLookup_.find(clone->GetInstanceID());
  if (it != instanceLookup_.end()) return !it->second.handedOut;
  for (const auto& [key, entry] : templateLookup_)
    if (entry.pool->Owns(clone)) return true;
  return false;
}

void PoolManager::DropDeadHandedOut() {
  // Entries of copies destroyed from outside are harmless (ids are never reused), so they are
  // swept only as the table grows, keeping a spawn free of a full scan.
  if (instanceLookup_.size() < sweepAt_) return;
  if (std::erase_if(instanceLookup_, [](const auto& entry) { return !entry.second.object; }) > 0) ++tableChanges_;
  sweepAt_ = std::max<size_t>(16, instanceLookup_.size() * 2);
}

void PoolManager::DestroyForeign(const ObjectRef& clone) { Engine::Object::Destroy(clone); }

}  // namespace Kel::Pooling
