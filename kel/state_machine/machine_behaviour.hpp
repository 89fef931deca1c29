#pragma once
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "kel/state_machine/state_interface.hpp"
#include "kel/util/type_name.hpp"

namespace Kel::StateMachine {

// A component that holds one state per exact state type, switches between them on request and
// runs the current one every frame. Changes requested during a frame take effect in the next
// frame step: exit of the old state, entry of the new one and its first Execute, in that order.
class MachineBehaviour : public Engine::Component, public MachineInterface {
 public:
  // The starting type (a template choice); the machine begins there when no initial state is set.
  void SetStartingStateType(std::optional<std::type_index> type) { startingState_ = type; }
  template <class T>
  void SetStartingStateType() {
    startingState_ = std::type_index(typeid(T));
  }
  std::optional<std::type_index> StartingStateType() const { return startingState_; }

  // MachineInterface
  void SetInitialState(std::type_index type) override;
  void ChangeState(std::type_index type) override;
  bool IsCurrentState(std::type_index type) const override;
  bool HasState(std::type_index type) const override;
  void RemoveState(std::type_index type) override;
  void RemoveAllStates() override;
  void Reset() override;
  std::string MachineName() const override;
  void SetMachineName(std::string name) override;
  using MachineInterface::ChangeState;
  using MachineInterface::HasState;
  using MachineInterface::RemoveState;
  using MachineInterface::SetInitialState;

  // Registers a component state (kept by handle) or a plain state object (kept alive here), keyed
  // by its exact type; false when that type already has a state.
  bool AddState(const Engine::Ref<StateInterface>& state);
  bool AddState(std::shared_ptr<StateInterface> state);
  // The same, keyed by T whatever the state's exact type.
  template <class T>
  bool AddStateAs(const Engine::Ref<StateInterface>& state) {
    StateInterface* raw = state.TryGet();
    if (!raw) return false;
    return AddSlot(typeid(T), Slot{nullptr, state, typeid(*raw)});
  }
  // Registers the T component of this object, adding one when there is none.
  template <class T>
  bool AddState() {
    if (HasState(typeid(T))) return false;
    Engine::Ref<T> component = GetComponent<T>();
    if (!component) component = GetSceneObject().AddComponent<T>();
    return AddSlot(typeid(T), Slot{nullptr, Engine::Ref<StateInterface>(component), typeid(T)});
  }

  virtual void InitializeStateMachine();
  bool IsInitialized() const { return isInitialized_; }

  template <class T>
  bool IsCurrentState(bool allowBaseType) const {
    StateInterface* current = Resolve(currentState_);
    if (!current) return false;
    if (allowBaseType) return dynamic_cast<T*>(current) != nullptr;
    return currentState_.exactType == std::type_index(typeid(T));
  }
  // With allowBaseType, also true when T is the previous state's direct base type.
  template <class T>
  bool IsPreviousState(bool allowBaseType) const {
    StateInterface* previous = Resolve(previousState_);
    if (!previous) return false;
    if (previousState_.exactType == std::type_index(typeid(T))) return true;
    return allowBaseType && Util::IsDirectBase(typeid(T), typeid(*previous));
  }

  bool IsInDefaultState() const;
  void BackToDefaultState();
  void BackToPreviousState();
  void ChangeToEmptyState();
  bool IsInEmptyState() const;

  StateInterface* CurrentState() const { return Resolve(currentState_); }
  template <class T>
  T* CurrentState() const {
    StateInterface* current = CurrentState();
    if (!current) return nullptr;
    T* cast = dynamic_cast<T*>(current);
    if (!cast)
      throw InvalidCastError("Current state " + Util::FullTypeName(typeid(*current)) + " is not a " +
                             Util::FullTypeName(typeid(T)));
    return cast;
  }
  StateInterface* PreviousState() const { return Resolve(previousState_); }
  StateInterface* NextState() const { return Resolve(nextState_); }
  StateInterface* InitialState() const { return Resolve(initialState_); }
  // The registered state of that exact type, or null.
  StateInterface* GetState(std::type_index type) const;
  template <class T>
  T* GetState() const {
    StateInterface* found = GetState(typeid(T));
    if (!found) {
      Engine::Log::Error("Missing State: " + Util::FullTypeName(typeid(T)));
      return nullptr;
    }
    return dynamic_cast<T*>(found);
  }
  bool PendingEnter() const { return onEnter_; }
  bool PendingExit() const { return onExit_; }

 protected:
  // Hook for machines that register states that are not components of their object.
  virtual void AddStatesManually() {}
  void Update() override;
  // One frame step; Update calls it.
  virtual void StepMachine();

 private:
  // A registered state: a component by handle, or a plain object owned here.
  // The exact type is taken at registration: a destroyed component can still be named.
  struct Slot {
    std::shared_ptr<StateInterface> owned;
    Engine::Ref<StateInterface> ref;
    std::type_index exactType = typeid(void);
    StateInterface* Get() const { return owned ? owned.get() : ref.TryGet(); }
    bool Empty() const { return !owned && !ref.RawUnchecked(); }
  };

  bool AddSlot(std::type_index type, Slot slot);
  static StateInterface* Resolve(const Slot& slot) { return slot.Get(); }
  const Slot* FindSlot(std::type_index type) const;
  Slot NullSlot() const;
  void SetMachineOn(StateInterface& state);

  std::optional<std::type_index> startingState_;
  Slot previousState_, currentState_, nextState_, initialState_;
  bool onEnter_ = false;
  bool onExit_ = false;
  std::vector<std::pair<std::type_index, Slot>> states_;  // registration order
  bool isInitialized_ = false;
};

}  // namespace Kel::StateMachine
