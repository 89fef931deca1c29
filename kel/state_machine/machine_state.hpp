#pragma once
#include <typeindex>

#include "kel/state_machine/machine_behaviour.hpp"
#include "kel/state_machine/state.hpp"

namespace Kel::StateMachine {

// A machine that is also a state of an outer machine. Initializing or resetting the outer machine
// initializes or resets this one; Enter, Execute and Exit are hooks for the outer machine.
class MachineState : public MachineBehaviour, public Detail::MachineLink {
 public:
  void InitializeStateMachine() override { MachineBehaviour::InitializeStateMachine(); }
  void Reset() override { MachineBehaviour::Reset(); }
  void Enter() override {}
  void Execute() override {}
  void Exit() override {}
};

template <class M>
class TypedMachineState : public MachineState {
 public:
  M* TypedMachine() const { return GetMachine<M>(); }
};

}  // namespace Kel::StateMachine
