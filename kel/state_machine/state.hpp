#pragma once
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/component.hpp"
#include "kel/state_machine/state_interface.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::StateMachine {

class MachineBehaviour;
class MachineState;

namespace Detail {
// The machine as T, or null when there is no machine. A machine of another type is misuse; the
// message says which of the two machine bases the caller mixed up.
template <class T>
T* CastMachine(const Engine::Ref<MachineInterface>& machine) {
  MachineInterface* raw = machine.TryGet();
  if (!raw) return nullptr;
  if (T* cast = dynamic_cast<T*>(raw)) return cast;
  std::string message = raw->MachineName() + ".GetMachine() cannot return the type you requested!";
  if constexpr (std::is_base_of_v<MachineState, T>) {
    message += "\tYour machine is derived from MachineBehaviour not MachineState!";
  } else if constexpr (std::is_base_of_v<MachineBehaviour, T>) {
    message += "\tYour machine is derived from MachineState not MachineBehaviour!";
  } else {
    message += "\n";
  }
  message += "Unable to cast " + Util::FullTypeName(typeid(*raw)) + " to " + Util::FullTypeName(typeid(T)) + ".";
  throw InvalidCastError(message);
}
bool MachineIsInState(const Engine::Ref<MachineInterface>& machine, const StateInterface& state);

// The link to its machine that every state built on a component keeps (State and MachineState).
class MachineLink : public StateInterface {
 public:
  bool IsActive() const override { return MachineIsInState(machine_, *this); }
  void SetMachine(Engine::Ref<MachineInterface> machine) override { machine_ = std::move(machine); }
  Engine::Ref<MachineInterface> Machine() const override { return machine_; }
  template <class T>
  T* GetMachine() const {
    return CastMachine<T>(machine_);
  }

 protected:
  Engine::Ref<MachineInterface> machine_;
};
}  // namespace Detail

// Base of component states. All hooks are empty; a state is active while its machine's current
// state has the state's exact type.
class State : public Engine::Component, public Detail::MachineLink {
 public:
  void Execute() override {}
  void InitializeStateMachine() override {}
  void Enter() override {}
  void Exit() override {}
  void Reset() override {}
  // The machine drives states; they take no frame steps of their own.
  bool WantsFrameSteps() const override { return false; }
};

// A state whose machine reads as M.
template <class M>
class TypedState : public State {
 public:
  M* TypedMachine() const { return GetMachine<M>(); }
};

}  // namespace Kel::StateMachine
