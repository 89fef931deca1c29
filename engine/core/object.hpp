#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Engine {

class NullReferenceException : public std::runtime_error {
 public:
  NullReferenceException() : std::runtime_error("The object of type reference has been destroyed or was never set.") {}
  explicit NullReferenceException(const std::string& what) : std::runtime_error(what) {}
};

template <class T>
class Ref;

// Base of scene objects, components and assets. Always created through std::make_shared (the
// factories do it) and owned by its scene, its object or the asset table; everything else holds a
// Ref. Memory outlives destruction while a coroutine, tween or handler still holds a shared_ptr,
// so late code never touches freed memory; it only sees Refs that test false.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  int64_t GetInstanceID() const { return instanceId_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // True once destruction took effect (end of frame for Destroy, at once for DestroyImmediate).
  bool IsDestroyed() const { return destroyed_; }
  // True from the Destroy call until destruction takes effect.
  bool IsDestroyPending() const { return destroyPending_; }

  // Destroys at the end of the frame (or after `delay` seconds of scaled time).
  static void Destroy(const Ref<Object>& target, float delay = 0.0f);
  static void DestroyImmediate(const Ref<Object>& target);

 protected:
  // Does the type's own tear-down; called once by DestroyImmediate or the deferred destroy.
  virtual void OnDestroyRequested() {}
  void MarkDestroyed() {
    destroyed_ = true;
    ++structureStamp_;
  }

 public:
  // Changes whenever an object is destroyed, a component is added or an object is switched on or
  // off (main thread): caches of "what components does this object hold" compare it.
  static uint64_t StructureStamp() { return structureStamp_; }
  static void StructureChanged() { ++structureStamp_; }

 private:
  inline static uint64_t structureStamp_ = 1;

 protected:
 private:
  friend class World;
  int64_t instanceId_;
  std::string name_;
  bool destroyed_ = false;
  bool destroyPending_ = false;
};

// Keeps the target's memory alive for the length of one member access through Ref::operator->.
template <class T>
class Pinned {
 public:
  Pinned(std::shared_ptr<Object> owner, T* ptr) : owner_(std::move(owner)), ptr_(ptr) {}
  T* operator->() const { return ptr_; }

 private:
  std::shared_ptr<Object> owner_;
  T* ptr_;
};

// Checked handle to an Object (or to an interface an Object implements). Tests false once its
// object is destroyed; dereferencing an empty or dead handle throws NullReferenceException. A
// handle never reaches another object: it tracks its own object's control block, not a slot.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class U>
  requires std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U> Ref(
      const std::shared_ptr<U>& target)  // NOLINT(google-explicit-constructor)
      : owner_(std::static_pointer_cast<Object>(target)), ptr_(target.get()) {}
  Ref(std::weak_ptr<Object> owner, T* ptr) : owner_(std::move(owner)), ptr_(ptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : owner_(other.Owner()), ptr_(other.RawUnchecked()) {}

  bool IsAlive() const {
    if (!ptr_) return false;
    auto owner = owner_.lock();
    return owner && !owner->IsDestroyed();
  }
  explicit operator bool() const { return IsAlive(); }

  Pinned<T> operator->() const {
    auto owner = LockAlive();
    return Pinned<T>(std::move(owner), ptr_);
  }
  T& operator*() const {
    LockAlive();
    return *ptr_;
  }
  // Checked raw access: throws when dead, but holds nothing, so a call that destroys the target
  // at once leaves the pointer dangling. Where that may happen use operator-> (which keeps the
  // memory for the length of the call) or keep Lock() for as long as the pointer is used.
  T* Get() const {
    LockAlive();
    return ptr_;
  }
  // Null when dead; never throws.
  T* TryGet() const { return IsAlive() ? ptr_ : nullptr; }
  // Keeps the memory alive as long as the result is held; null when dead.
  std::shared_ptr<T> Lock() const {
    auto owner = owner_.lock();
    if (!owner || owner->IsDestroyed() || !ptr_) return nullptr;
    return std::shared_ptr<T>(owner, ptr_);
  }
  Object* ObjectUnchecked() const {
    auto owner = owner_.lock();
    return owner.get();
  }

  template <class U>
  Ref<U> As() const {
    auto owner = owner_.lock();
    if (!owner || owner->IsDestroyed()) return {};
    U* cast = dynamic_cast<U*>(ptr_);
    if (!cast) return {};
    return Ref<U>(owner_, cast);
  }

  const std::weak_ptr<Object>& Owner() const { return owner_; }
  T* RawUnchecked() const { return ptr_; }
  void Reset() {
    owner_.reset();
    ptr_ = nullptr;
  }

  // Identity comparison; a dead handle also equals null, as the engine's objects do.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    if (!IsAlive() && !other.IsAlive()) return true;
    return IsAlive() && other.IsAlive() && ObjectUnchecked() == other.ObjectUnchecked() &&
           static_cast<const void*>(ptr_) == static_cast<const void*>(other.RawUnchecked());
  }
  bool operator==(std::nullptr_t) const { return !IsAlive(); }
  // Same identity, alive or not (for lookups keyed by handle). Compares the ownership as well as
  // the address: a freed address may be taken by a new object, but an ownership block lives as
  // long as any handle to it.
  bool SameTarget(const Ref& other) const {
    return ptr_ == other.ptr_ && !owner_.owner_before(other.owner_) && !other.owner_.owner_before(owner_);
  }

 private:
  std::shared_ptr<Object> LockAlive() const {
    auto owner = owner_.lock();
    if (!owner || owner->IsDestroyed() || !ptr_) throw NullReferenceException();
    return owner;
  }

  std::weak_ptr<Object> owner_;
  T* ptr_ = nullptr;
};

// Ref to an object from inside its own member functions.
template <class T>
Ref<T> RefTo(T* self) {
  if (!self) return {};
  return Ref<T>(std::weak_ptr<Object>(self->weak_from_this()), self);
}

}  // namespace Engine
