/*
 * Pins down the life of a single action: enter, its own work, exit, and the two flags that follow
 * these steps. The Probe action stands in for real work, and its mode decides whether a run
 * completes at once, waits until it is cancelled or throws. Further tests cover which children an
 * action finds, when it is initialised and disposed, and how very deep or wide trees run.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tasks/cancellation.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/control_flow/parallel.hpp"
#include "visualflow/control_flow/sequence.hpp"
#include "visualflow/control_flow/timed_waits.hpp"

namespace {

using namespace VisualFlowTests;
using Engine::CancellationTokenSource;
using VisualFlow::ControlFlow::Parallel;
using VisualFlow::ControlFlow::Sequence;
using VisualFlow::ControlFlow::WaitMs;

class VisualActionTest : public TestSupport::VisualFlowTest {};

// Walks one probe through four runs: cancelled while waiting, completed, cancelled again and
// failed. Only the second reaches the exit step. IsExecuting stays true after the stopped runs, so
// it is no proof that work is still going on.
TEST_F(VisualActionTest, FlagsFollowEnterExecuteExitAndStopAtAFailedStep) {
  auto probe = Step<Probe>("step");
  int enters = 0;
  int exits = 0;
  probe->OnEnterEvent().AddListener([&] {
    ++enters;
    // At the first enter runs is still 0, at the second 1.
    EXPECT_EQ(probe->runs, enters - 1) << "onEnter fires before the action's own work";
  });
  probe->OnExitEvent().AddListener([&] { ++exits; });
  EXPECT_FALSE(probe->Completed());
  EXPECT_FALSE(probe->IsExecuting());

  probe->mode = Probe::Mode::Gate;
  CancellationTokenSource source;
  auto run = probe->Execute(source.Token());
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_TRUE(probe->IsExecuting());
  EXPECT_FALSE(probe->Completed());
  source.Cancel();
  EXPECT_FALSE(run.IsCompleted()) << "a cancel is noticed at the wait's next update, not inside Cancel";
  StepFrames(1);
  ASSERT_TRUE(run.IsCanceled());
  EXPECT_FALSE(probe->Completed());
  EXPECT_TRUE(probe->IsExecuting()) << "stopped: the exit step never ran";
  EXPECT_EQ(exits, 0);

  probe->mode = Probe::Mode::Complete;
  // Reuses the action that was stopped above: its leftover IsExecuting flag does not block a new
  // run.
  auto again = probe->Execute({});
  ASSERT_TRUE(again.IsCompletedSuccessfully()) << "an action that never waits completes inside Execute";
  EXPECT_TRUE(probe->Completed());
  EXPECT_FALSE(probe->IsExecuting());
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(exits, 1);

  // A new run of a done action clears Completed as soon as it enters.
  probe->mode = Probe::Mode::Gate;
  CancellationTokenSource live;
  auto third = probe->Execute(live.Token());
  EXPECT_FALSE(probe->Completed());
  EXPECT_TRUE(probe->IsExecuting());
  live.Cancel();
  // Lets the third run see its cancel and end before the next one starts on the same probe.
  StepFrames(1);

  probe->mode = Probe::Mode::Error;
  auto failed = probe->Execute({});
  ASSERT_TRUE(failed.IsFaulted());
  EXPECT_THROW(failed.GetResult(), std::runtime_error);
  EXPECT_TRUE(probe->IsExecuting());
  EXPECT_FALSE(probe->Completed());
  EXPECT_FALSE(LogCapture().Contains("boom")) << "the action itself logs nothing";
}

TEST_F(VisualActionTest, ACancelledTokenStillEntersAndOneFrameActionsComplete) {
  CancellationTokenSource source;
  source.Cancel();
  auto oneFrame = Step<Probe>("oneFrame");
  int enters = 0;
  oneFrame->OnEnterEvent().AddListener([&] { ++enters; });
  // This probe never waits, so the cancelled token has no point at which to stop it.
  EXPECT_TRUE(oneFrame->Execute(source.Token()).IsCompletedSuccessfully());
  EXPECT_EQ(enters, 1);

  auto gate = Step<Probe>("gate");
  gate->mode = Probe::Mode::Gate;
  auto run = gate->Execute(source.Token());
  EXPECT_TRUE(run.IsCanceled()) << "a wait under a cancelled token fails at once";
  EXPECT_TRUE(gate->IsExecuting());
}

// Leaves Completed cleared and IsExecuting set, and fires onEnter a second time; the flags alone
// cannot be told from those of a live run.
TEST_F(VisualActionTest, OnResetHasTheEffectsOfEnter) {
  auto probe = Step<Probe>("step");
  int enters = 0;
  probe->OnEnterEvent().AddListener([&] { ++enters; });
  ASSERT_TRUE(probe->Execute({}).IsCompletedSuccessfully());
  ASSERT_TRUE(probe->OnReset({}).IsCompletedSuccessfully());
  EXPECT_FALSE(probe->Completed());
  EXPECT_TRUE(probe->IsExecuting());
  EXPECT_EQ(enters, 2);
}

TEST_F(VisualActionTest, SeveralStartsRunEachAsFarAsItsFirstWaitInOrder) {
  std::string trace;
  auto first = Step<Probe>("first");
  auto second = Step<Probe>("second");
  first->mode = Probe::Mode::Gate;
  first->trace = &trace;
  second->trace = &trace;
  CancellationTokenSource source;
  auto a = first->Execute(source.Token());
  auto b = second->Execute(source.Token());
  // The second action starts although the first is still waiting: Execute returns at the first
  // wait rather than blocking.
  EXPECT_EQ(trace, "first;second;");
  EXPECT_FALSE(a.IsCompleted());
  EXPECT_TRUE(b.IsCompletedSuccessfully());
  source.Cancel();
  // Ends the waiting run while the trace string and the token source, both locals, still exist.
  StepFrames(1);
}

// Children: an active child with an action, an inactive child with one, an active child without
// one, an active child whose action sits on a grandchild, and a child with two actions.
TEST_F(VisualActionTest, GetAllChildActionsTakesTheFirstActionOfEachActiveDirectChild) {
  auto root = Node("root");
  auto first = Step<Probe>("withAction", root);
  Step<Probe>("inactive", Node("inactiveParent", root, false));  // the grandchild does not count either
  auto inactive = Node("inactive", root, false);
  inactive->AddComponent<Probe>();
  Node("noAction", root);
  // The middle node is an active direct child but has no action of its own, and the search does
  // not go deeper.
  Step<Probe>("grandchild", Node("middle", root));
  auto two = Node("two", root);
  auto firstOfTwo = two->AddComponent<Probe>();
  two->AddComponent<WaitMs>();
  // Sits on the root itself, so the count of two also shows that an action does not list itself.
  auto owner = root->AddComponent<Probe>();

  const auto children = owner->GetAllChildActions();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_TRUE(children[0].SameTarget(Engine::Ref<VisualFlow::Actions::VisualAction>(first)));
  EXPECT_TRUE(children[1].SameTarget(Engine::Ref<VisualFlow::Actions::VisualAction>(firstOfTwo)));
  // The first list is still alive, so equal addresses could only mean shared storage.
  EXPECT_NE(owner->GetAllChildActions().data(), children.data()) << "a fresh list per call";
}

TEST_F(VisualActionTest, InitialisesOnFirstActivationAndDisposesOnlyWhatInitialised) {
  auto sleeping = Node("sleeping", {}, false);
  const auto probe = sleeping->AddComponent<Probe>().Lock();  // read after the destruction
  EXPECT_EQ(probe->initializations, 0);
  sleeping->SetActive(true);
  EXPECT_EQ(probe->initializations, 1);
  sleeping->SetActive(false);
  sleeping->SetActive(true);
  EXPECT_EQ(probe->initializations, 1);
  Engine::Object::DestroyImmediate(sleeping);
  EXPECT_EQ(probe->disposals, 1);

  auto never = Node("never", {}, false);
  const auto idle = never->AddComponent<Probe>().Lock();
  // Destroyed without ever being active, so it was not initialised and has nothing to dispose.
  Engine::Object::DestroyImmediate(never);
  EXPECT_EQ(idle->disposals, 0);
}

TEST_F(VisualActionTest, DeepTreesOfActionsThatNeverWaitKeepTheStackFlat) {
  // Far deeper than any template may nest: the runs beyond the synchronous limit resume from the
  // frame loop instead of growing the stack.
  constexpr int kDepth = 5000;
  std::vector<Engine::Ref<Engine::SceneObject>> chain{Node("level0")};
  for (int i = 1; i < kDepth; ++i) chain.push_back(Node("level" + std::to_string(i), chain.back()));
  Step<Probe>("leaf", chain.back());
  std::vector<Engine::Ref<Sequence>> sequences;
  // Added from the deepest node upwards, so sequences.back() is the one on level0 that starts the
  // whole chain.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) sequences.push_back((*it)->AddComponent<Sequence>());

  auto run = sequences.back()->Execute({});
  // One frame per level is the upper limit; a chain that stalls then fails at the assertion
  // instead of looping for ever.
  for (int frame = 0; frame < kDepth && !run.IsCompleted(); ++frame) StepFrames(1);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  for (const auto& sequence : sequences) EXPECT_TRUE(sequence->Completed());
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Exception), 0u);

  // A long flat list of such children completes inside the call.
  auto wide = Node("wide");
  for (int i = 0; i < 20000; ++i) Step<Probe>("c", wide);
  auto flat = wide->AddComponent<Parallel>();
  // No frame is stepped here: width adds no nesting, so all 20000 children finish before Execute
  // returns.
  EXPECT_TRUE(flat->Execute({}).IsCompletedSuccessfully());
}

}  // namespace
