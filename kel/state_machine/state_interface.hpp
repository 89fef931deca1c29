#pragma once
#include <stdexcept>
#include <string>
#include <typeindex>

#include "engine/core/object.hpp"

namespace Kel::StateMachine {

class MachineInterface;

// A failed cast of a machine or state to the type a caller asked for (misuse).
class InvalidCastError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A machine that cannot run: no initial state, or a state that vanished under Execute.
class StateMachineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StateInterface {
 public:
  virtual ~StateInterface() = default;
  virtual bool IsActive() const = 0;
  virtual void SetMachine(Engine::Ref<MachineInterface> machine) = 0;
  virtual Engine::Ref<MachineInterface> Machine() const = 0;
  virtual void InitializeStateMachine() = 0;
  virtual void Enter() = 0;
  virtual void Execute() = 0;
  virtual void Exit() = 0;
  virtual void Reset() = 0;
};

class MachineInterface {
 public:
  virtual ~MachineInterface() = default;
  virtual void SetInitialState(std::type_index type) = 0;
  virtual void ChangeState(std::type_index type) = 0;
  virtual bool IsCurrentState(std::type_index type) const = 0;
  virtual bool HasState(std::type_index type) const = 0;
  virtual void RemoveState(std::type_index type) = 0;
  virtual void RemoveAllStates() = 0;
  virtual void Reset() = 0;
  // The name of the machine's scene object.
  virtual std::string MachineName() const = 0;
  virtual void SetMachineName(std::string name) = 0;

  template <class T>
  void SetInitialState() {
    SetInitialState(typeid(T));
  }
  template <class T>
  void ChangeState() {
    ChangeState(typeid(T));
  }
  template <class T>
  bool HasState() const {
    return HasState(typeid(T));
  }
  template <class T>
  void RemoveState() {
    RemoveState(typeid(T));
  }
};

}  // namespace Kel::StateMachine
