/*
 * Connects a machine to the SingletonRegistry of its type T: Awake and OnDestroy report the
 * object, and the static functions forward to that same registry.
 */
#pragma once
#include "kel/state_machine/machine_behaviour.hpp"
#include "kel/util/singleton_component.hpp"

namespace Kel::StateMachine {

// A machine with one global instance, registered like a scene singleton. Unlike
// SingletonComponent, Instance logs a miss.
template <class T>
class SingletonMachineBehaviour : public MachineBehaviour, public Util::ISingletonComponent {
 public:
  // An override returning false keeps both Awake and OnDestroy from reaching the registry.
  bool IsSingletonObject() const override { return true; }
  static Engine::Ref<T> Instance() { return Util::SingletonRegistry<T>::GetSingleton(true, true); }
  static Engine::Ref<T> DoesInstanceExist() { return Util::SingletonRegistry<T>::GetSingleton(false, false); }
  static void ActivateSingletonInstance() { Util::SingletonRegistry<T>::GetSingleton(true, true); }
  static void SetSingletonAutoCreate(std::shared_ptr<Engine::Template> source) {
    Util::SingletonRegistry<T>::SetAutoCreateTemplate(std::move(source));
  }
  template <class U>
  static void SetSingletonType() {
    Util::SingletonRegistry<T>::template SetSingletonType<U>();
  }

 protected:
  // The cast requires T to derive from this class with itself as the argument. An override of
  // Awake in T has to call this one, or the instance is not reported.
  void Awake() override {
    if (IsSingletonObject()) Util::SingletonRegistry<T>::AwakeInstance(static_cast<T&>(*this));
  }
  void OnDestroy() override {
    if (IsSingletonObject()) Util::SingletonRegistry<T>::DestroyInstance();
  }
};

}  // namespace Kel::StateMachine
