#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/templates/template.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::Util {

// Tells whether a component takes part in the singleton lookup.
class ISingletonComponent {
 public:
  virtual ~ISingletonComponent() = default;
  virtual bool IsSingletonObject() const = 0;
};

namespace Detail {
// Sends the by-name message "AwakeSingleton" to `target`: every component whose type registers a
// method of that name receives it; none is required.
void DeliverAwakeSingleton(Engine::SceneObject& target);
// Copies a template into the active scene; null (logged by the engine) when it cannot be copied.
Engine::Ref<Engine::SceneObject> CopyIntoScene(const Engine::Template& source);
std::string TemplateName(const Engine::Template& source);
}  // namespace Detail

// Per-type bookkeeping of a scene singleton. The state lives in an engine module, so every fresh
// engine (every test) starts with no instance, no template and a zero count.
template <class T>
class SingletonRegistry {
 public:
  // The registered instance, else the first active singleton object of the searched type in the
  // scene, else a copy of the auto-create template. A miss is only logged when asked; it never
  // throws.
  static Engine::Ref<T> GetSingleton(bool throwErrorIfNotFound, bool autoCreate) {
    State& s = GetState();
    if (s.IsLive()) return s.instance;

    for (const Engine::Ref<T>& candidate : s.FindAll()) {
      if (!candidate) continue;
      if (!candidate->IsSingletonObject()) continue;
      AwakeSingletonOnce(*candidate);
      s.Register(candidate);
      return candidate;
    }

    if (autoCreate && s.autoCreateTemplate) {
      Engine::Ref<Engine::SceneObject> copy = Detail::CopyIntoScene(*s.autoCreateTemplate);
      if (copy) copy->SetName(Detail::TemplateName(*s.autoCreateTemplate));
      Engine::Ref<T> created = s.FindFirst();
      if (!created) {
        Engine::Log::Error("Auto created object does not have component " + s.TypeName());
        return {};
      }
      s.Register(created);
      return created;
    }

    if (throwErrorIfNotFound) Engine::Log::Error("No singleton component " + s.TypeName() + " found in the scene.");
    return {};
  }

  // The registered instance while it is alive, else null; no lookup and no reference count (the
  // registration holds the memory). Main thread. The pointer stays valid only while nothing can
  // destroy the instance: across calls that run user code, keep a World::KeepRetired scope open
  // (an instance destroyed at once under it is retired, not freed) or lock the handle.
  static T* Live() {
    State& s = GetState();
    return s.IsLive() ? s.held.get() : nullptr;
  }

  // Creation step of an instance: counts it, registers the first, delivers "AwakeSingleton".
  static void AwakeInstance(T& instance) {
    State& s = GetState();
    ++s.globalInstanceCount;
    if (s.globalInstanceCount > 1) {
      Engine::Log::Info("More than one instance of SingletonComponent " + ShortTypeName<T>());
    } else {
      s.Register(Engine::RefTo(&instance));
    }
    AwakeSingletonOnce(instance);
  }

  // Destruction step of an instance. The last one clears the registration and re-arms the
  // "AwakeSingleton" message; an earlier one leaves the (now dead) handle for the next lookup to
  // replace.
  static void DestroyInstance() {
    State* s = Engine::Player::TryModule<State>();
    if (!s || s->globalInstanceCount <= 0) return;
    if (--s->globalInstanceCount == 0) {
      s->awakeSingletonCalled = false;
      s->instance.Reset();
      s->held.reset();
    }
  }

  static void SetAutoCreateTemplate(std::shared_ptr<Engine::Template> source) {
    GetState().autoCreateTemplate = std::move(source);
  }

  // Searches for U (a type derived from T) in place of T.
  template <class U>
  requires std::is_base_of_v<T, U>
  static void SetSingletonType() {
    State& s = GetState();
    s.findAll = [] {
      std::vector<Engine::Ref<T>> out;
      for (auto& found : Engine::SceneObject::FindObjectsOfType<U>()) out.emplace_back(found);
      return out;
    };
    s.typeName = ShortTypeName<U>();
  }

  static int32_t GlobalInstanceCount() {
    const State* s = Engine::Player::TryModule<State>();
    return s ? s->globalInstanceCount : 0;
  }
  // The registered handle as it stands, without a lookup (it may be dead).
  static const Engine::Ref<T>& RegisteredInstance() { return GetState().instance; }

 private:
  struct State final : Engine::IEngineModule {
    Engine::Ref<T> instance;
    // The registered instance's memory, held with the handle, so testing it is a plain load of the
    // destroyed flag rather than a weak lock. A destroyed instance's memory is kept until the next
    // lookup replaces it or the last instance's OnDestroy clears the registration.
    std::shared_ptr<T> held;
    std::function<std::vector<Engine::Ref<T>>()> findAll;
    std::string typeName;
    std::shared_ptr<Engine::Template> autoCreateTemplate;
    int32_t globalInstanceCount = 0;
    bool awakeSingletonCalled = false;

    bool IsLive() const { return held && !held->IsDestroyed(); }
    void Register(const Engine::Ref<T>& found) {
      instance = found;
      held = found.Lock();
    }

    std::vector<Engine::Ref<T>> FindAll() const {
      return findAll ? findAll() : Engine::SceneObject::FindObjectsOfType<T>();
    }
    Engine::Ref<T> FindFirst() const {
      for (auto& found : FindAll())
        if (found) return found;
      return {};
    }
    std::string TypeName() const { return typeName.empty() ? ShortTypeName<T>() : typeName; }
  };

  static State& GetState() { return Engine::Player::Module<State>(); }

  static void AwakeSingletonOnce(T& instance) {
    State& s = GetState();
    if (s.awakeSingletonCalled) return;
    s.awakeSingletonCalled = true;
    Detail::DeliverAwakeSingleton(instance.GetSceneObject());
  }
};

// Base of scene components that exist once and are reachable from anywhere. A derived class that
// has its own Awake or OnDestroy calls the base version first.
template <class T>
class SingletonComponent : public Engine::Component, public ISingletonComponent {
 public:
  bool IsSingletonObject() const override { return true; }

  // The instance, created from the auto-create template when needed; none (no log) on a miss.
  static Engine::Ref<T> Instance() { return SingletonRegistry<T>::GetSingleton(false, true); }
  // The instance or none; never creates, never logs.
  static Engine::Ref<T> DoesInstanceExist() { return SingletonRegistry<T>::GetSingleton(false, false); }
  // Looks the instance up (creating it when possible) and logs a miss.
  static void ActivateSingletonInstance() { SingletonRegistry<T>::GetSingleton(true, true); }
  static void SetSingletonAutoCreate(std::shared_ptr<Engine::Template> source) {
    SingletonRegistry<T>::SetAutoCreateTemplate(std::move(source));
  }
  template <class U>
  static void SetSingletonType() {
    SingletonRegistry<T>::template SetSingletonType<U>();
  }

 protected:
  void Awake() override {
    if (IsSingletonObject()) SingletonRegistry<T>::AwakeInstance(static_cast<T&>(*this));
  }
  void OnDestroy() override {
    if (IsSingletonObject()) SingletonRegistry<T>::DestroyInstance();
  }
};

}  // namespace Kel::Util
