#pragma once
#include <typeindex>

#include "kel/state_machine/machine_behaviour.hpp"
#include "kel/state_machine/state.hpp"

namespace Kel::StateMachine {

// A machine that is also a state of an outer machine. Initializing or resetting the outer machine
// initializes or resets this one; Enter, Execute and Exit are hooks for the outer machine.
class MachineState : public MachineBehaviour, public StateInterface {
 public:
  bool IsActive() const override { return Detail::MachineIsInState(machine_, *this); }
  void SetMachine(Engine::Ref<MachineInterface> machine) override { machine_ = std::move(machine); }
  Engine::Ref<MachineInterface> Machine() const override { return machine_; }
  template <class T>
  T* GetMachine() const {
    return Detail::CastMachine<T>(machine_);
  }

  void InitializeStateMachine() override { MachineBehaviour::InitializeStateMachine(); }
  void Reset() override { MachineBehaviour::Reset(); }
  void Enter() override {}
  void Execute() override {}
  void Exit() override {}
  std::type_index DirectBaseStateType() const override { return typeid(MachineState); }

 protected:
  Engine::Ref<MachineInterface> machine_;  // the outer machine
};

template <class M>
class TypedMachineState : public MachineState {
 public:
  M* TypedMachine() const { return GetMachine<M>(); }
  std::type_index DirectBaseStateType() const override { return typeid(TypedMachineState<M>); }
};

}  // namespace Kel::StateMachine
