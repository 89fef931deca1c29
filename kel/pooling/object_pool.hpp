#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace Kel::Pooling {

// How a pool identifies and tests its items. Handles to engine objects are keyed by instance id
// (never reused, and readable while the object is alive), so a destroyed item can never be
// mistaken for a new object that took its memory.
// `Hold` is what a container keeps with its item so that testing the item is cheap.
template <class T>
struct PoolItemTraits {
  using Key = T;
  struct Hold {};
  static Key KeyOf(const T& item) { return item; }
  static Hold HoldOf(const T&) { return {}; }
  static bool IsAlive(const Hold&) { return true; }
  static std::string Describe(const T&) { return "item"; }
};

// A container holds its engine object's memory (the scene still owns the object), so the test for
// a handed-out item destroyed from outside is a load of its destroyed flag, not a weak lock. A
// destroyed item's memory goes when its container is refilled or the pool goes.
template <class U>
struct PoolItemTraits<Engine::Ref<U>> {
  using Key = int64_t;
  using Hold = std::shared_ptr<Engine::Object>;
  static Key KeyOf(const Engine::Ref<U>& item) {
    Engine::Object* object = item.ObjectUnchecked();
    return object ? object->GetInstanceID() : -1;
  }
  static Hold HoldOf(const Engine::Ref<U>& item) { return item ? item.Owner().lock() : nullptr; }
  static bool IsAlive(const Hold& hold) { return hold && !hold->IsDestroyed(); }
  static std::string Describe(const Engine::Ref<U>& item) {
    Engine::Object* object = item.ObjectUnchecked();
    return object ? object->Name() + " (" + std::to_string(object->GetInstanceID()) + ")" : std::string("null");
  }
};

template <class T>
struct ObjectPoolContainer {
  T item;
  typename PoolItemTraits<T>::Key key{};  // taken when the item was made
  [[no_unique_address]] typename PoolItemTraits<T>::Hold hold{};
  bool IsAlive() const { return PoolItemTraits<T>::IsAlive(hold); }
  bool used = false;
  bool Used() const { return used; }
  void Consume() { used = true; }
  void Release() { used = false; }
};

// A growing list of items handed out by a cyclic probe from the last position taken. A free
// container whose item has died is refilled before it is handed out, and a used one whose item
// died is taken back, so the pool never hands out a dead item and never leaks a container.
template <class T>
class ObjectPool {
 public:
  using Traits = PoolItemTraits<T>;

  ObjectPool(std::function<T()> factoryFunc, int initialSize) : factoryFunc_(std::move(factoryFunc)) {
    if (initialSize > 0) {
      list_.reserve(static_cast<size_t>(initialSize));
      index_.reserve(static_cast<size_t>(initialSize));
    }
    Warm(initialSize);
  }

  void Warm(int capacity) {
    for (int i = 0; i < capacity; ++i) CreateContainer();
  }

  T GetItem() { return list_[Take()].item; }

  // Hands out an item as GetItem does and returns its position (its container stays at that
  // position until the pool goes, but the list may move: read it through Containers()).
  size_t Take() {
    const int count = Count();
    // Positions, not pointers: making an item may spawn from this pool and grow the list.
    size_t taken = kNone;
    for (int probes = 0; probes < count; ++probes) {
      ++lastIndex_;
      if (lastIndex_ >= count) lastIndex_ = 0;
      auto& container = list_[static_cast<size_t>(lastIndex_)];
      if (!container.Used()) {
        taken = static_cast<size_t>(lastIndex_);
        break;
      }
      if (!container.IsAlive()) {  // handed out, then destroyed from outside
        container.Release();
        --usedCount_;
        taken = static_cast<size_t>(lastIndex_);
        break;
      }
    }
    if (taken == kNone) taken = CreateContainer();
    if (!list_[taken].IsAlive()) taken = Refill(taken);
    list_[taken].Consume();
    ++usedCount_;
    return taken;
  }

  // False (with a warning) when the pool did not hand the item out.
  bool ReleaseItem(const T& item) { return ReleaseItem(item, Traits::KeyOf(item)); }
  // The same with the item's key already known (reading a handle's key locks it).
  bool ReleaseItem(const T& item, const typename Traits::Key& key) {
    auto it = index_.find(key);
    if (it == index_.end() || !list_[it->second].Used()) {
      Engine::Log::Warning("This object pool does not contain the item provided: " + Traits::Describe(item));
      return false;
    }
    list_[it->second].Release();
    --usedCount_;
    return true;
  }

  bool IsHandedOut(const T& item) const {
    auto it = index_.find(Traits::KeyOf(item));
    return it != index_.end() && list_[it->second].Used();
  }
  // Whether the item is one of this pool's, idle or handed out.
  bool Owns(const T& item) const { return index_.contains(Traits::KeyOf(item)); }

  int Capacity() const { return static_cast<int>(list_.capacity()); }
  int Count() const { return static_cast<int>(list_.size()); }
  int CountUsedItems() const { return usedCount_; }
  int LastIndex() const { return lastIndex_; }
  const std::vector<ObjectPoolContainer<T>>& Containers() const { return list_; }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  size_t CreateContainer() { return Append(factoryFunc_()); }
  size_t Append(T item) {
    ObjectPoolContainer<T> container;
    container.item = std::move(item);
    container.key = Traits::KeyOf(container.item);
    container.hold = Traits::HoldOf(container.item);
    index_[container.key] = list_.size();
    list_.push_back(std::move(container));
    return list_.size() - 1;
  }
  // Gives the container at `at` a new item; when a spawn made inside the factory took that
  // container meanwhile, the new item gets a container of its own. Returns where it went.
  size_t Refill(size_t at) {
    T fresh = factoryFunc_();
    auto& container = list_[at];
    if (container.Used() || container.IsAlive()) return Append(std::move(fresh));
    index_.erase(container.key);
    container.item = std::move(fresh);
    container.key = Traits::KeyOf(container.item);
    container.hold = Traits::HoldOf(container.item);
    index_[container.key] = at;
    return at;
  }

  std::vector<ObjectPoolContainer<T>> list_;
  // Every item's container, kept for the item's whole life, so handing out and taking back
  // allocate nothing; the used flags say which are handed out.
  std::unordered_map<typename Traits::Key, size_t> index_;
  int usedCount_ = 0;
  std::function<T()> factoryFunc_;
  int32_t lastIndex_ = 0;
};

}  // namespace Kel::Pooling
