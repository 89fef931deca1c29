#pragma once
#include <memory>
#include <typeindex>

#include "kel/state_machine/state_interface.hpp"

namespace Kel::StateMachine {

// The state of a machine that is in no state. Every machine registers the shared instance under
// this type; all of its steps do nothing.
class EmptyState final : public StateInterface {
 public:
  // One instance per engine, made on first use.
  static std::shared_ptr<EmptyState> NullState();

  bool IsActive() const override { return false; }
  void SetMachine(Engine::Ref<MachineInterface> machine) override { machine_ = std::move(machine); }
  Engine::Ref<MachineInterface> Machine() const override { return machine_; }
  template <class T>
  T* GetMachine() const {
    MachineInterface* raw = machine_.TryGet();
    if (!raw) return nullptr;
    T* cast = dynamic_cast<T*>(raw);
    if (!cast) throw InvalidCastError("Unable to cast the machine to the requested type.");
    return cast;
  }
  void InitializeStateMachine() override {}
  void Enter() override {}
  void Execute() override {}
  void Exit() override {}
  void Reset() override {}
  void PhysicsExecute() {}
  void PostExecute() {}
  void OnAnimatorIK(int /*layerIndex*/) {}
  void TriggerEnterEvent(const Engine::Ref<Engine::Object>& /*collider*/) {}
  void TriggerStayEvent(const Engine::Ref<Engine::Object>& /*collider*/) {}
  void TriggerExitEvent(const Engine::Ref<Engine::Object>& /*collider*/) {}
  void TriggerEnterEvent2D(const Engine::Ref<Engine::Object>& /*collider*/) {}
  void TriggerStayEvent2D(const Engine::Ref<Engine::Object>& /*collider*/) {}
  void TriggerExitEvent2D(const Engine::Ref<Engine::Object>& /*collider*/) {}

 private:
  Engine::Ref<MachineInterface> machine_;
};

}  // namespace Kel::StateMachine
