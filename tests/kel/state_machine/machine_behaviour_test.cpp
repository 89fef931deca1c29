/*
 * Drives a state machine on an object named Hero frame by frame and checks which states it calls,
 * in what order, and what it logs. Recorder states append entries such as A:enter to the fixture's
 * list through one global pointer, and tests compare that list after a step. A typical test adds
 * states, picks the starting type, initializes, and only then steps; later change requests wait
 * for the next step. The parameterized suite covers requests within one frame, the other tests
 * lookup, reset, errors and nesting.
 */
#include "kel/state_machine/machine_behaviour.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "kel/state_machine/empty_state.hpp"
#include "kel/state_machine/machine_state.hpp"
#include "kel/state_machine/state.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using namespace Kel::StateMachine;

// Aims at the running fixture's list, because the machine's object creates the states and the test
// passes them nothing. While it is null, Note drops the entry.
std::vector<std::string>* gCalls = nullptr;

// The char parameter gives every alias its own type id, which type-keyed lookup needs, and
// supplies the letter that starts each entry.
template <char Tag>
class Recorder : public State {
 public:
  void Enter() override { Note("enter"); }
  void Execute() override { Note("exec"); }
  void Exit() override { Note("exit"); }
  void Reset() override { Note("reset"); }

 protected:
  void Note(const char* what) {
    if (gCalls) gCalls->push_back(std::string(1, Tag) + ":" + what);
  }
};
using StateA = Recorder<'A'>;
using StateB = Recorder<'B'>;
using StateC = Recorder<'C'>;
class Running : public StateA {};
class Sprinting : public Running {};

class Machine : public MachineBehaviour {};
class OtherMachine : public MachineState {};

class MachineBehaviourTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    gCalls = &calls;
    go = SceneObject::Create("Hero");
    machine = go->AddComponent<Machine>();
  }
  void TearDown() override {
    // Cleared before the base teardown, so a state called from there records nothing.
    gCalls = nullptr;
    KelTest::TearDown();
  }
  // Adds A, B and C, starts in A and runs the entry frame.
  void StartInA() {
    go->AddComponent<StateA>();
    go->AddComponent<StateB>();
    go->AddComponent<StateC>();
    machine->SetStartingStateType<StateA>();
    machine->InitializeStateMachine();
    StepFrames(1);
    // Drops A:enter and A:exec of the entry frame, so tests see only what they cause themselves.
    calls.clear();
  }

  std::vector<std::string> calls;
  Ref<SceneObject> go;
  Ref<Machine> machine;
};

TEST_F(MachineBehaviourTest, WithoutStatesTheMachineRunsTheEmptyState) {
  machine->InitializeStateMachine();
  StepFrames(2);
  EXPECT_TRUE(machine->IsInEmptyState());
  EXPECT_TRUE(machine->HasState<EmptyState>());
  // The empty state is running, yet it does not count as the default state.
  EXPECT_FALSE(machine->IsInDefaultState());
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 0u);
}

TEST_F(MachineBehaviourTest, NothingRunsBeforeInitialization) {
  go->AddComponent<StateA>();
  machine->SetStartingStateType<StateA>();
  StepFrames(3);
  EXPECT_TRUE(calls.empty());
  machine->InitializeStateMachine();
  EXPECT_TRUE(calls.empty());  // entry waits for the next frame step
  StepFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:enter", "A:exec"}));
}

// One row of the table. The name becomes the test's suffix, so it must be unique and made of
// letters, digits or underscores; current is the letter of the state expected after the step.
struct TransitionCase {
  const char* name;
  std::vector<char> requests;  // ChangeState calls made within one frame
  std::vector<std::string> expected;  // calls of the next frame step
  char current;
};

class MachineTransitionTest : public MachineBehaviourTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(MachineTransitionTest, RequestsOfOneFrameApplyInTheNextStepAndTheLastWins) {
  StartInA();
  const TransitionCase& c = GetParam();
  for (char r : c.requests) {
    if (r == 'A') machine->ChangeState<StateA>();
    if (r == 'B') machine->ChangeState<StateB>();
    if (r == 'C') machine->ChangeState<StateC>();
  }
  EXPECT_TRUE(calls.empty());  // nothing happens until the frame step
  StepFrames(1);
  EXPECT_EQ(calls, c.expected);
  EXPECT_TRUE(machine->IsCurrentState(c.current == 'A'   ? std::type_index(typeid(StateA))
                                      : c.current == 'B' ? std::type_index(typeid(StateB))
                                                         : std::type_index(typeid(StateC))));
}

// NoRequest still yields A:exec, since the current state executes in a step without a change. In
// TwoLastWins the request for B leaves no trace: A exits and C enters. Asking for A while in A,
// directly or after C, still exits and enters it again.
INSTANTIATE_TEST_SUITE_P(
    Cases, MachineTransitionTest,
    ::testing::Values(
        TransitionCase{"NoRequest", {}, {"A:exec"}, 'A'},
        TransitionCase{"One", {'B'}, {"A:exit", "B:enter", "B:exec"}, 'B'},
        TransitionCase{"TwoLastWins", {'B', 'C'}, {"A:exit", "C:enter", "C:exec"}, 'C'},
        TransitionCase{"ThreeBackToB", {'B', 'C', 'B'}, {"A:exit", "B:enter", "B:exec"}, 'B'},
        TransitionCase{"SameStateReenters", {'A'}, {"A:exit", "A:enter", "A:exec"}, 'A'},
        TransitionCase{"AwayAndBackReenters", {'C', 'A'}, {"A:exit", "A:enter", "A:exec"}, 'A'}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MachineBehaviourTest, MissingStateIsLoggedAndChangesNothing) {
  StartInA();
  // Running derives from the registered StateA but was not added itself. The lookup goes by exact
  // type, so the base does not stand in for it.
  machine->ChangeState<Running>();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Missing state Running on machine Hero"));
  EXPECT_FALSE(machine->PendingExit());
  StepFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:exec"}));

  EXPECT_EQ(machine->GetState<Running>(), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Missing State: (anonymous namespace)::Running"));
}

TEST_F(MachineBehaviourTest, AddStateOfARegisteredTypeKeepsTheFirst) {
  auto first = go->AddComponent<StateA>();
  machine->InitializeStateMachine();
  // This instance lives on another object and is still refused: the type decides, not the instance
  // or its owner.
  auto second = SceneObject::Create("Other")->AddComponent<StateA>();
  EXPECT_FALSE(machine->AddState(Ref<StateInterface>(second)));
  EXPECT_EQ(machine->GetState<StateA>(), first.Get());
  EXPECT_FALSE(machine->AddState<StateA>());
  EXPECT_TRUE(machine->AddState<StateB>());  // added to the machine's object
  EXPECT_TRUE(go->GetComponent<StateB>());
  EXPECT_EQ(go->GetComponent<StateB>()->Machine().TryGet(), static_cast<MachineInterface*>(machine.Get()));
}

TEST_F(MachineBehaviourTest, BackToPreviousRightAfterInitializationReentersTheInitialState) {
  StartInA();
  // No change has happened yet, so the previous state is the initial one, and going back exits and
  // re-enters A instead of doing nothing.
  machine->BackToPreviousState();
  StepFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:exit", "A:enter", "A:exec"}));
  EXPECT_TRUE(machine->IsInDefaultState());
}

TEST_F(MachineBehaviourTest, BaseTypeQueries) {
  go->AddComponent<Sprinting>();
  go->AddComponent<StateB>();
  machine->SetStartingStateType<Sprinting>();
  machine->InitializeStateMachine();
  StepFrames(1);
  // With true the current-state query climbs two levels, from Sprinting over Running to StateA.
  // The previous-state query below stops after one level, so the two flags are not
  // interchangeable.
  EXPECT_TRUE(machine->IsCurrentState<StateA>(true));
  EXPECT_FALSE(machine->IsCurrentState<StateA>(false));
  EXPECT_TRUE(machine->IsCurrentState<Sprinting>(false));

  machine->ChangeState<StateB>();
  StepFrames(1);
  EXPECT_TRUE(machine->IsPreviousState<Sprinting>(false));
  EXPECT_TRUE(machine->IsPreviousState<Running>(true));  // direct base
  EXPECT_FALSE(machine->IsPreviousState<StateA>(true));  // indirect base
  EXPECT_FALSE(machine->IsPreviousState<Running>(false));
}

TEST_F(MachineBehaviourTest, ResetReentersTheInitialStateAndResetsEveryState) {
  StartInA();
  machine->ChangeState<StateB>();
  StepFrames(1);
  calls.clear();
  // Reset reaches the states at once, in the order they were added, while entering A waits for the
  // next step. Clearing the list in between keeps the two phases apart.
  machine->Reset();
  EXPECT_EQ(calls, (std::vector<std::string>{"A:reset", "B:reset", "C:reset"}));
  calls.clear();
  StepFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:enter", "A:exec"}));  // no exit of B
}

TEST_F(MachineBehaviourTest, StartingTypeThatIsNotRegisteredFailsInitialization) {
  machine->SetStartingStateType<StateA>();
  try {
    machine->InitializeStateMachine();
    // FAIL records the failure and returns from the test; by default it throws nothing, so the
    // catch below does not swallow it.
    FAIL() << "expected an error";
  } catch (const StateMachineError& e) {
    EXPECT_EQ(std::string(e.what()),
              "\nHero.nextState is null on Initialize()!\tDid you forget to call SetInitialState()?\n");
  }
}

TEST_F(MachineBehaviourTest, DestroyedCurrentStateIsReportedWhenExecuted) {
  auto a = go->AddComponent<StateA>();
  machine->SetStartingStateType<StateA>();
  machine->InitializeStateMachine();
  // Destroyed after initialization but before the entry step. The step logs the problem as an
  // exception entry instead of throwing it at the caller, and the message can still name the type.
  // That name is the template's own, with 65 as the code of 'A', not the alias StateA.
  Engine::Object::DestroyImmediate(a);
  StepFrames(1);
  EXPECT_TRUE(LogCapture().Contains(
      LogLevel::Exception, "\nHero.currentState Recorder<(char)65> is null when calling Execute()!\tDid you change state to a valid state?\n"));
}

TEST_F(MachineBehaviourTest, GetMachineOfTheWrongKindNamesTheMixUp) {
  auto a = go->AddComponent<StateA>();
  machine->InitializeStateMachine();
  EXPECT_EQ(a->GetMachine<Machine>(), machine.Get());
  try {
    a->GetMachine<OtherMachine>();
    FAIL() << "expected a cast error";
  } catch (const InvalidCastError& e) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix check
    // and any text after it is left open.
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Hero.GetMachine() cannot return the type you requested!\tYour machine is derived from MachineBehaviour not MachineState!", 0),
              0u);
  }
  // No frame step has run in this test, so the state has not been entered.
  EXPECT_TRUE(a->IsActive() == false);
}

TEST_F(MachineBehaviourTest, NestedMachineIsInitializedWithItsOuterMachine) {
  auto childObject = SceneObject::Create("Inner", &go->GetTransform());
  auto inner = childObject->AddComponent<OtherMachine>();
  childObject->AddComponent<StateB>();
  inner->SetStartingStateType<StateB>();
  // The inner machine sits on a child object and is handed to the outer one explicitly, as a state
  // like any other.
  EXPECT_TRUE(machine->AddState(Ref<StateInterface>(inner)));
  machine->SetStartingStateType<OtherMachine>();
  machine->InitializeStateMachine();
  EXPECT_TRUE(inner->IsInitialized());
  EXPECT_FALSE(inner->HasState<OtherMachine>());  // never a state of itself
  // A single step is enough for both levels: the inner machine is active and its B has been
  // entered and executed.
  StepFrames(1);
  EXPECT_TRUE(inner->IsActive());
  EXPECT_EQ(calls, (std::vector<std::string>{"B:enter", "B:exec"}));
}

}  // namespace
