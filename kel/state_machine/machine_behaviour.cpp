/*
 * Runs a state machine over a list of slots that is kept in registration order and searched by
 * type. InitializeStateMachine fills the list and picks the current state; until then StepMachine
 * returns at once. A change request copies a slot into nextState_ and raises onExit_, and the next
 * StepMachine carries out the switch. Current, previous, next and initial states are copies of
 * slots, so editing the list does not disturb a state already in use.
 */
#include "kel/state_machine/machine_behaviour.hpp"

#include <algorithm>

#include "engine/core/player.hpp"
#include "kel/state_machine/empty_state.hpp"

namespace Kel::StateMachine {

namespace {
struct NullStateModule final : Engine::IEngineModule {
  std::shared_ptr<EmptyState> instance = std::make_shared<EmptyState>();
};
}  // namespace

std::shared_ptr<EmptyState> EmptyState::NullState() { return Engine::Player::Module<NullStateModule>().instance; }

namespace Detail {
// typeid on the reference yields the object's dynamic type, so the question is answered by type
// and not by object identity.
bool MachineIsInState(const Engine::Ref<MachineInterface>& machine, const StateInterface& state) {
  MachineInterface* raw = machine.TryGet();
  return raw && raw->IsCurrentState(typeid(state));
}
}  // namespace Detail

// The pointer leads into states_, so adding or removing a state can invalidate it; SetInitialState
// and ChangeState copy the slot for that reason.
const MachineBehaviour::Slot* MachineBehaviour::FindSlot(std::type_index type) const {
  for (const auto& [key, slot] : states_)
    if (key == type) return &slot;
  return nullptr;
}

MachineBehaviour::Slot MachineBehaviour::NullSlot() const {
  return Slot{EmptyState::NullState(), {}, typeid(EmptyState)};
}

void MachineBehaviour::SetMachineOn(StateInterface& state) {
  state.SetMachine(Engine::Ref<MachineInterface>(Engine::RefTo(this)));
}

// The first registration of a type wins. Both refusals come before SetMachineOn, so a rejected
// state keeps the machine link it had.
bool MachineBehaviour::AddSlot(std::type_index type, Slot slot) {
  if (FindSlot(type)) return false;
  StateInterface* state = slot.Get();
  if (!state) return false;
  SetMachineOn(*state);
  states_.emplace_back(type, std::move(slot));
  return true;
}

bool MachineBehaviour::AddState(const Engine::Ref<StateInterface>& state) {
  StateInterface* raw = state.TryGet();
  if (!raw) return false;
  return AddSlot(typeid(*raw), Slot{nullptr, state, typeid(*raw)});
}

bool MachineBehaviour::AddState(std::shared_ptr<StateInterface> state) {
  if (!state) return false;
  const StateInterface& exact = *state;
  // Must be read before the move on the next line, which leaves the pointer empty.
  std::type_index type = typeid(exact);
  return AddSlot(type, Slot{std::move(state), {}, type});
}

// An unregistered type empties initialState_, which InitializeStateMachine treats as no choice
// made, so register the state first.
void MachineBehaviour::SetInitialState(std::type_index type) {
  const Slot* slot = FindSlot(type);
  initialState_ = slot ? *slot : Slot{};
}

// An unregistered type is logged and leaves a request that is already pending untouched.
void MachineBehaviour::ChangeState(std::type_index type) {
  const Slot* slot = FindSlot(type);
  if (!slot) {
    Engine::Log::Error("Missing state " + Util::ShortTypeName(type.name()) + " on machine " + GetSceneObject().Name());
    return;
  }
  nextState_ = *slot;
  onExit_ = true;
}

// Compares the object's exact type, not its key: a Derived registered with AddStateAs<Base>
// matches Derived and not Base. A destroyed component state matches nothing.
bool MachineBehaviour::IsCurrentState(std::type_index type) const {
  return Resolve(currentState_) && currentState_.exactType == type;
}

bool MachineBehaviour::HasState(std::type_index type) const { return FindSlot(type) != nullptr; }

// A removed state that is current goes on running through its copied slot, but ChangeState can no
// longer find it.
void MachineBehaviour::RemoveState(std::type_index type) {
  std::erase_if(states_, [&](const auto& entry) { return entry.first == type; });
}

void MachineBehaviour::RemoveAllStates() { states_.clear(); }

void MachineBehaviour::InitializeStateMachine() {
  isInitialized_ = true;
  AddState(std::static_pointer_cast<StateInterface>(EmptyState::NullState()));
  for (const Engine::Ref<StateInterface>& state : GetComponents<StateInterface>()) {
    // A nested machine is a state of its outer machine, never of itself.
    if (state.RawUnchecked() == dynamic_cast<StateInterface*>(this)) continue;
    AddState(state);
  }
  // Runs after the component scan, so a component state takes precedence over a manual one of the
  // same type, and before the initial state is looked up, so manual states can be chosen.
  AddStatesManually();

  if (initialState_.Empty()) {
    if (startingState_) {
      SetInitialState(*startingState_);
    } else {
      initialState_ = NullSlot();
    }
  }
  previousState_ = currentState_ = initialState_;
  // Reached, for example, when the starting type was never registered: SetInitialState then left
  // the slot empty.
  if (!Resolve(initialState_)) {
    throw StateMachineError("\n" + MachineName() +
                            ".nextState is null on Initialize()!\tDid you forget to call SetInitialState()?\n");
  }

  // Snapshot: a state's initialization may register further states.
  std::vector<Slot> snapshot;
  for (const auto& [type, slot] : states_) snapshot.push_back(slot);
  // States registered during this pass are not in the snapshot, so this loop does not initialize
  // them.
  for (const Slot& slot : snapshot)
    if (StateInterface* state = slot.Get()) state->InitializeStateMachine();

  onEnter_ = true;
  onExit_ = false;
}

// Drops the current state without calling its Exit and cancels a pending change. The initial
// state's Enter follows in the next StepMachine.
void MachineBehaviour::Reset() {
  previousState_ = currentState_ = initialState_;
  onEnter_ = true;
  onExit_ = false;
  std::vector<Slot> snapshot;
  for (const auto& [type, slot] : states_) snapshot.push_back(slot);
  for (const Slot& slot : snapshot)
    if (StateInterface* state = slot.Get()) state->Reset();
}

void MachineBehaviour::Update() { StepMachine(); }

// With A current, ChangeState to B and then to C between two steps gives A.Exit, C.Enter,
// C.Execute; B is not touched.
void MachineBehaviour::StepMachine() {
  if (!isInitialized_) return;
  if (onExit_) {
    // Exit runs before nextState_ is read, so a change requested inside Exit redirects this same
    // switch.
    if (StateInterface* leaving = Resolve(currentState_)) leaving->Exit();
    previousState_ = currentState_;
    currentState_ = nextState_;
    nextState_ = Slot{};
    onEnter_ = true;
    // Cleared before Enter, so a change requested inside Enter stays pending for the next step.
    onExit_ = false;
    if (StateInterface* entering = Resolve(currentState_)) entering->Enter();
    onEnter_ = false;
  } else if (onEnter_) {
    if (StateInterface* entering = Resolve(currentState_)) entering->Enter();
    onEnter_ = false;
  }

  // Also catches a null reference raised inside the state's own Execute, and rethrows it with the
  // machine's name added. Other exceptions pass through unchanged.
  try {
    StateInterface* current = Resolve(currentState_);
    if (!current) throw Engine::NullReferenceException();
    current->Execute();
  } catch (const Engine::NullReferenceException& error) {
    if (!initialState_.Empty()) {
      throw Engine::NullReferenceException(
          "\n" + MachineName() + ".currentState " + Util::ShortTypeName(currentState_.exactType.name()) +
          " is null when calling Execute()!\tDid you change state to a valid state?\n" + error.what());
    }
    throw Engine::NullReferenceException("\n" + MachineName() +
                                         ".currentState is null when calling Execute()!\tDid you set initial state?\n" +
                                         error.what());
  }
}

bool MachineBehaviour::IsInDefaultState() const {
  return startingState_ && Resolve(currentState_) && currentState_.exactType == *startingState_;
}

void MachineBehaviour::BackToDefaultState() {
  if (startingState_) ChangeState(*startingState_);
}

// After a switch from A to B this requests A; once that is done B is the previous state, so
// repeated calls alternate between the two.
void MachineBehaviour::BackToPreviousState() {
  if (!previousState_.Empty()) {
    ChangeState(previousState_.exactType);
  } else {
    BackToDefaultState();
  }
}

// Skips the lookup in states_, so it works even after RemoveAllStates.
void MachineBehaviour::ChangeToEmptyState() {
  nextState_ = NullSlot();
  onExit_ = true;
}

// Comparing pointers is enough because NullState hands every machine the same object.
bool MachineBehaviour::IsInEmptyState() const { return currentState_.Get() == EmptyState::NullState().get(); }

StateInterface* MachineBehaviour::GetState(std::type_index type) const {
  const Slot* slot = FindSlot(type);
  return slot ? slot->Get() : nullptr;
}

std::string MachineBehaviour::MachineName() const { return GetSceneObject().Name(); }
void MachineBehaviour::SetMachineName(std::string name) { GetSceneObject().SetName(std::move(name)); }

}  // namespace Kel::StateMachine
