/*
 * Checks how the VisualFlow composites start, await and stop their child actions. Each test builds
 * a small scene tree of probe or timed steps, puts the composite on the parent object, calls
 * Execute with a token, then steps frames by hand and looks at the returned task, the Completed
 * flags, the run counters and the captured log. ReactionTable covers cancellation and errors for
 * the composites side by side; the tests after it cover order, timing, reuse and destruction.
 * Children are created before Execute is called, and the log counts add up within a test unless it
 * clears them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/tasks/cancellation.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/control_flow/action_checks.hpp"
#include "visualflow/control_flow/parallel.hpp"
#include "visualflow/control_flow/sequence.hpp"
#include "visualflow/control_flow/timed_waits.hpp"
#include "visualflow/control_flow/wait.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::ControlFlow;
using Engine::CancellationTokenSource;
using Engine::LogLevel;
using Engine::Ref;
using VisualFlow::Actions::VisualAction;

class CompositesTest : public TestSupport::VisualFlowTest {};

// The three ways a table case is disturbed. ChildCancelled differs from TokenCancelled in that the
// caller's token stays live, so the composite sees a cancellation it was not asked for.
enum class Trigger { TokenCancelled, ChildCancelled, ChildError };
// RunsOn means the task is still unfinished when the case is judged, two frames after the trigger.
// Only Completes goes with a set Completed flag; the two failures require it to be unset.
enum class Outcome { Completes, FailsCancelled, FailsWithError, RunsOn };

// A composite around one probed child; `builder` returns the composite.
using Builder = std::function<Ref<VisualAction>(const Ref<Engine::SceneObject>& root, Probe::Mode probed)>;

// What one trigger must produce: the state of the task plus the single log line that goes with it,
// if there is one.
struct Reaction {
  Outcome outcome;
  std::optional<LogLevel> level;  // empty: no error or exception line at all
  // Matched as a substring of the logged line, so a prefix or a stack trace around it does no
  // harm. Ignored when level is empty.
  std::string text;
};

// One composite with a reaction for each Trigger. The braces in the table fill the reactions by
// position, so their order here must stay token, child cancelled, child error.
struct Row {
  std::string composite;
  Builder build;
  Reaction tokenCancelled, childCancelled, childError;
};

// Builder for composites that take their children from the scene tree and need no action field
// set. The composite goes on root itself, while helper and probed hang below it.
template <class C>
Builder AroundChild() {
  return [](const Ref<Engine::SceneObject>& root, Probe::Mode probed) -> Ref<VisualAction> {
    auto helper = Step<Probe>("helper", root);
    helper->mode = Probe::Mode::Gate;  // a sibling still running keeps Parallel and WaitAny open
    Step<Probe>("probed", root)->mode = probed;
    // Sequence runs its steps one after another, so a helper that waits at its gate would keep it
    // from ever reaching probed. Destroying the helper leaves probed as the only step.
    if constexpr (std::is_same_v<C, Sequence>) Engine::Object::DestroyImmediate(helper->SceneObjectRef());
    return root->AddComponent<C>();
  };
}

// Loop gets its step through loopAction, so probed has to be assigned as well as parented.
Ref<VisualAction> LoopAround(const Ref<Engine::SceneObject>& root, Probe::Mode probed) {
  auto probe = Step<Probe>("probed", root);
  probe->mode = probed;
  auto loop = root->AddComponent<Loop>();
  loop->loopAction = probe;
  return loop;
}

// Makes the probed step the waitAction itself; WaitDeleteChild covers the other position. Shared
// by Wait and WaitDelete because both have a field of that name.
template <class W>
Ref<VisualAction> WaitingFor(const Ref<Engine::SceneObject>& root, Probe::Mode probed) {
  // Gives Wait a second child that stays at its gate, so a Wait that completes in the table did so
  // because of waitAction and not because its other children had finished.
  if constexpr (std::is_same_v<W, Wait>) Step<Probe>("other", root)->mode = Probe::Mode::Gate;
  auto probe = Step<Probe>("probed", root);
  probe->mode = probed;
  auto wait = root->AddComponent<W>();
  wait->waitAction = probe;
  return wait;
}

// Here the probed step is an ordinary child and a plain probe is the waitAction. The position
// matters: a cancelled waitAction is logged and swallowed, while a cancelled ordinary child makes
// the whole WaitDelete end as cancelled.
Ref<VisualAction> WaitDeleteChild(const Ref<Engine::SceneObject>& root, Probe::Mode probed) {
  Step<Probe>("probed", root)->mode = probed;
  auto last = Step<Probe>("last", root);
  auto wait = root->AddComponent<WaitDelete>();
  wait->waitAction = last;
  return wait;
}

Ref<VisualAction> CheckAround(const Ref<Engine::SceneObject>& root, Probe::Mode probed) {
  auto done = Step<Probe>("done", root);
  // The tested action must have completed beforehand, otherwise the check would skip
  // executedAction and the probed mode would never come into play.
  EXPECT_TRUE(done->Execute({}).IsCompletedSuccessfully());
  auto probe = Step<Probe>("probed", root);
  probe->mode = probed;
  auto check = root->AddComponent<CheckActionComplete>();
  check->completedAction = done;
  check->executedAction = probe;
  return check;
}

// Text looked for inside the log line of a swallowed cancellation. Wait and WaitAny put their own
// prefix before it, and Sequence and Loop log it at Exception level instead of Error.
const char* kCanceled = "The operation was canceled.";

// The whole cancellation and failure contract of the composites in one place. "Token
// cancelled": the probed child waits like a gesture and the caller's token is cancelled one frame
// in. "Child cancelled" / "child error": the probed child fails at once with a cancellation or an
// ordinary error while the caller's token stays live.
TEST_F(CompositesTest, ReactionTable) {
  const Reaction exceptionLogged{Outcome::Completes, LogLevel::Exception, kCanceled};
  const Reaction quiet{Outcome::Completes, std::nullopt, ""};
  const Reaction failsError{Outcome::FailsWithError, std::nullopt, ""};
  const Reaction failsCancelled{Outcome::FailsCancelled, std::nullopt, ""};
  const Reaction waitLogged{Outcome::Completes, LogLevel::Error, std::string("Wait Exception: ") + kCanceled};
  const Reaction waitAnyLogged{Outcome::Completes, LogLevel::Error, std::string("WaitAny Exception: ") + kCanceled};
  // Read a row as name, builder, token cancelled, child cancelled, child error. For example, Wait
  // keeps running silently when the caller's token is cancelled, completes with one "Wait
  // Exception" error line when its waitAction is cancelled, and faults without a log line when the
  // waitAction throws.
  const Row rows[] = {
      {"Sequence",
       AroundChild<Sequence>(),
       exceptionLogged,
       exceptionLogged,
       {Outcome::Completes, LogLevel::Exception, "boom"}},
      {"Loop", LoopAround, exceptionLogged, exceptionLogged, {Outcome::Completes, LogLevel::Exception, "boom"}},
      {"Parallel", AroundChild<Parallel>(), quiet, quiet, failsError},
      {"Wait (waitAction)", WaitingFor<Wait>, {Outcome::RunsOn, std::nullopt, ""}, waitLogged, failsError},
      {"WaitAny", AroundChild<WaitAny>(), waitAnyLogged, waitAnyLogged, failsError},
      {"WaitDelete (waitAction)", WaitingFor<WaitDelete>, waitLogged, waitLogged, failsError},
      {"WaitDelete (other child)", WaitDeleteChild, failsCancelled, failsCancelled, failsError},
      {"CheckActionComplete", CheckAround, failsCancelled, failsCancelled, failsError},
  };
  // Eight rows times three triggers give 24 cases, each with its own tree, token source and log.
  for (const Row& row : rows) {
    for (Trigger trigger : {Trigger::TokenCancelled, Trigger::ChildCancelled, Trigger::ChildError}) {
      const Reaction& expected = trigger == Trigger::TokenCancelled   ? row.tokenCancelled
                                 : trigger == Trigger::ChildCancelled ? row.childCancelled
                                                                      : row.childError;
      const char* column = trigger == Trigger::TokenCancelled   ? "token cancelled"
                           : trigger == Trigger::ChildCancelled ? "child cancelled"
                                                                : "child error";
      SCOPED_TRACE(row.composite + " / " + column);
      // The checks below expect exactly one line or none, so lines from the previous case must be
      // gone before this one starts.
      LogCapture().Clear();
      auto root = Node(row.composite);
      // With a token trigger the probe has to be still waiting when the cancellation arrives,
      // hence Gate. The other two modes make the child fail on its own, and the source is never
      // cancelled.
      const Probe::Mode probed = trigger == Trigger::TokenCancelled   ? Probe::Mode::Gate
                                 : trigger == Trigger::ChildCancelled ? Probe::Mode::Cancel
                                                                      : Probe::Mode::Error;
      auto composite = row.build(root, probed);
      CancellationTokenSource source;
      auto run = composite->Execute(source.Token());
      // Lets the composite settle into its wait first, so the cancellation hits a running child
      // and not a token that was cancelled from the start. The two frames afterwards give the
      // reaction time to reach the outer task.
      StepFrames(1);
      if (trigger == Trigger::TokenCancelled) source.Cancel();
      StepFrames(2);

      switch (expected.outcome) {
        case Outcome::Completes:
          EXPECT_TRUE(run.IsCompletedSuccessfully());
          EXPECT_TRUE(composite->Completed());
          break;
        case Outcome::FailsCancelled:
          EXPECT_TRUE(run.IsCanceled());
          EXPECT_FALSE(composite->Completed());
          break;
        case Outcome::FailsWithError:
          // Fatal, because GetResult on a task that has not faulted would make the next check
          // meaningless. A failure here leaves the test, so later rows are not run.
          ASSERT_TRUE(run.IsFaulted());
          EXPECT_THROW(run.GetResult(), std::runtime_error);
          EXPECT_FALSE(composite->Completed());
          break;
        case Outcome::RunsOn:
          EXPECT_FALSE(run.IsCompleted());
          break;
      }
      // Only the expected level is counted here; the branch for quiet cases checks Error and
      // Exception together.
      if (expected.level) {
        const auto lines = LogCapture().Messages(*expected.level);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(expected.text), std::string::npos) << lines[0];
      } else {
        EXPECT_EQ(LogCapture().Count(LogLevel::Error) + LogCapture().Count(LogLevel::Exception), 0u);
      }
      // A RunsOn case still has a live task and gated children at this point. The tree is
      // destroyed and one more frame stepped so that they do not carry over into the next case.
      Engine::Object::DestroyImmediate(root);
      StepFrames(1);
    }
  }
}

// The error of the second step ends the sequence early but is swallowed: one exception line, a
// successful task and a set Completed flag. Callers therefore cannot tell from the task that the
// third step never ran.
TEST_F(CompositesTest, SequenceSkipsTheRestAfterABrokenStepAndStillCompletes) {
  auto root = Node("seq");
  auto first = Step<Probe>("first", root);
  auto broken = Step<Probe>("broken", root);
  broken->mode = Probe::Mode::Error;
  auto third = Step<Probe>("third", root);
  auto sequence = root->AddComponent<Sequence>();
  EXPECT_TRUE(sequence->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(first->Completed());
  EXPECT_EQ(third->runs, 0);
  EXPECT_TRUE(sequence->Completed());
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);

  // No active children: completes at once without looking at the token.
  CancellationTokenSource cancelled;
  cancelled.Cancel();
  auto empty = Node("empty")->AddComponent<Sequence>();
  EXPECT_TRUE(empty->Execute(cancelled.Token()).IsCompletedSuccessfully());
  // Still the one line from the broken step, so the empty run logged nothing for its cancelled
  // token.
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);
}

// The inner sequence swallows the cancellation and completes normally, so the outer one must react
// to the cancelled token itself; otherwise it would go on to the next step. That gives one
// exception line per level, two in all, and no run of after.
TEST_F(CompositesTest, NestedSequencesEachLogTheCancellationOnce) {
  auto outer = Node("outer");
  auto inner = Node("inner", outer);
  Step<Probe>("gesture", inner)->mode = Probe::Mode::Gate;
  inner->AddComponent<Sequence>();
  auto after = Step<Probe>("after", outer);
  auto root = outer->AddComponent<Sequence>();
  CancellationTokenSource source;
  auto run = root->Execute(source.Token());
  StepFrames(1);
  source.Cancel();
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(after->runs, 0);
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 2u);
}

// A step that finishes at once must not spin the loop within a single frame. The first pass runs
// in Execute and each frame adds one more, so 10 frames lead to 1 + 10 = 11 runs.
TEST_F(CompositesTest, LoopOfAStepThatNeverWaitsRunsOnePassPerFrame) {
  auto root = Node("loop");
  auto pass = Step<Probe>("pass", root);
  auto loop = root->AddComponent<Loop>();
  loop->loopAction = pass;
  CancellationTokenSource source;
  auto run = loop->Execute(source.Token());
  EXPECT_EQ(pass->runs, 1) << "the first pass runs inside Execute";
  StepFrames(10);
  EXPECT_EQ(pass->runs, 11);
  source.Cancel();
  StepFrames(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);

  // A missing loopAction is a failure inside the loop: logged and swallowed.
  auto bare = Node("bare")->AddComponent<Loop>();
  EXPECT_TRUE(bare->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 2u);
}

// Times are chosen to meet at a frame edge: 10 frames of 0.05 s make 500 ms, the length of target,
// and tick ends every 100 ms. After 9 frames, at 450 ms, the Wait must still be open.
TEST_F(CompositesTest, WaitStartsItsOtherChildrenInOrderAndStopsThemWithItsOwnSource) {
  std::string trace;
  auto root = Node("wait");
  auto before = Step<Probe>("before", root);
  auto target = Step<WaitMs>("target", root);
  target->ms = 500;
  auto loopObject = Node("loop", root);
  auto tick = Step<WaitMs>("tick", loopObject);
  tick->ms = 100;
  auto loop = loopObject->AddComponent<Loop>();
  loop->loopAction = tick;
  // The first child never gets past its gate, yet the loop after it is expected to be running.
  // Children are thus started in order without waiting for one another.
  before->mode = Probe::Mode::Gate;
  before->trace = &trace;
  auto wait = root->AddComponent<Wait>();
  wait->waitAction = target;

  int loopPasses = 0;
  // Counts finished passes, not started ones: ends at 100, 200, 300, 400 and 500 ms give 5.
  tick->OnExitEvent().AddListener([&] { ++loopPasses; });
  auto run = wait->Execute({});
  EXPECT_EQ(trace, "before;");
  EXPECT_TRUE(loop->IsExecuting());
  StepFrames(9, 0.05f);
  EXPECT_FALSE(run.IsCompleted());
  StepFrames(1, 0.05f);
  ASSERT_TRUE(run.IsCompletedSuccessfully()) << "ends with waitAction at 500 ms";
  EXPECT_EQ(loopPasses, 5) << "the fifth pass ends in the same update as waitAction";
  StepFrames(2, 0.05f);
  EXPECT_TRUE(loop->Completed()) << "the loop was stopped by the Wait's own source";
  EXPECT_EQ(before->runs, 1);
  // The single line is the loop's own log entry for being cancelled; Wait adds none when its
  // waitAction ends normally.
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);

  // The source is single-use: a second run hands out a cancelled token, the 500 ms wait ends at
  // once, and the whole run completes inside the call.
  auto second = wait->Execute({});
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_TRUE(target->Completed());
}

TEST_F(CompositesTest, WaitDeleteRecordsFinishedChildrenEvenWhenTheyDestroyThemselves) {
  auto root = Node("wd");
  auto a = Step<Probe>("a", root);
  auto b = Step<Probe>("b", root);
  auto last = Step<Probe>("last", root);
  // Destroys b from inside its own exit event, while WaitDelete is still dealing with it. The name
  // must nevertheless be recorded.
  b->OnExitEvent().AddListener([&] { Engine::Object::DestroyImmediate(b->SceneObjectRef()); });
  auto waitDelete = root->AddComponent<WaitDelete>();
  waitDelete->waitAction = last;
  EXPECT_TRUE(waitDelete->Execute({}).IsCompletedSuccessfully());
  // Names are kept in child order, and the waitAction is not among them.
  EXPECT_EQ(waitDelete->ActionsName(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(last->Completed());
}

TEST_F(CompositesTest, CheckActionCompleteAndCompleteAction) {
  auto root = Node("checks");
  auto done = Step<Probe>("done", root);
  auto pending = Step<Probe>("pending", root);
  ASSERT_TRUE(done->Execute({}).IsCompletedSuccessfully());
  // The executed action runs exactly when the tested action's completion differs from invert. The
  // four cases cover each combination, such as a pending action with invert set, which runs.
  struct Case {
    Ref<Probe> tested;
    bool invert;
    bool runs;
  } cases[] = {{done, false, true}, {pending, false, false}, {done, true, false}, {pending, true, true}};
  for (const auto& c : cases) {
    auto executed = Step<Probe>("executed", root);
    auto check = Step<CheckActionComplete>("check", root);
    check->completedAction = c.tested;
    check->executedAction = executed;
    check->not_ = c.invert;
    EXPECT_TRUE(check->Execute({}).IsCompletedSuccessfully());
    EXPECT_EQ(executed->runs, c.runs ? 1 : 0);
  }
  // Neither action is assigned, and this comes back as a faulted task, not as an exception thrown
  // out of Execute.
  auto missing = Step<CheckActionComplete>("missing", root);
  EXPECT_TRUE(missing->Execute({}).IsFaulted());

  auto triggered = Step<TriggeredStep>("triggered", root);
  // Must be started before release runs, so that there is a pending wait for the trigger to end.
  auto waiting = triggered->Execute({});
  auto release = Step<CompleteAction>("release", root);
  release->action = triggered;
  auto plain = Step<CompleteAction>("plain", root);
  // The target is an ordinary probe and not a TriggeredStep; CompleteAction must still finish
  // successfully on it.
  plain->action = pending;
  EXPECT_TRUE(plain->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(release->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(triggered->CompleteTrigger());
  // The waiting task is checked only after a frame, which gives it a chance to notice the trigger.
  StepFrames(1);
  EXPECT_TRUE(waiting.IsCompletedSuccessfully());
}

TEST_F(CompositesTest, ParallelAddChildActionJoinsTheNextRun) {
  auto root = Node("parallel");
  auto gate = Step<Probe>("gate", root);
  gate->mode = Probe::Mode::Gate;
  auto parallel = root->AddComponent<Parallel>();
  // Created without a parent, so it is no child of the parallel until AddChildAction is called.
  auto added = Step<Probe>("added");
  CancellationTokenSource source;
  auto first = parallel->Execute(source.Token());
  parallel->AddChildAction(added);
  source.Cancel();
  EXPECT_TRUE(first.IsCompletedSuccessfully()) << "a cancelled token ends the wait at once";
  EXPECT_EQ(added->runs, 0);
  StepFrames(1);
  // Uses the token that is already cancelled. That ends the wait for the gated child at once, but
  // the children are still started, which is how added reaches its first run.
  EXPECT_TRUE(parallel->Execute(source.Token()).IsCompletedSuccessfully());
  EXPECT_EQ(added->runs, 1);
}

// Having nothing to wait for is an error here, unlike an empty Sequence, which completes.
TEST_F(CompositesTest, WaitAnyWithoutChildrenFailsWithAnArgumentError) {
  auto waitAny = Node("none")->AddComponent<WaitAny>();
  auto run = waitAny->Execute({});
  ASSERT_TRUE(run.IsFaulted());
  EXPECT_THROW(run.GetResult(), std::invalid_argument);
}

// Children that Parallel or WaitAny leave running stop once their level is destroyed: none of
// them reaches its exit step (and its listeners) on a destroyed component.
TEST_F(CompositesTest, ChildrenLeftRunningNeverActOnADestroyedLevel) {
  auto level = Node("level");
  auto anyObject = Node("any", level);
  auto quick = Step<WaitMs>("quick", anyObject);
  quick->ms = 500;
  auto slow = Step<WaitMs>("slow", anyObject);
  slow->ms = 2000;
  auto waitAny = anyObject->AddComponent<WaitAny>();
  auto parallelObject = Node("parallel", level);
  auto long1 = Step<WaitMs>("long", parallelObject);
  long1->ms = 3000;
  Step<Probe>("broken", parallelObject)->mode = Probe::Mode::Error;
  auto parallel = parallelObject->AddComponent<Parallel>();

  // Held past the destruction, to read the flags of the destroyed steps.
  const auto slowHeld = slow.Lock();
  const auto longHeld = long1.Lock();
  int lateExits = 0;
  slow->OnExitEvent().AddListener([&] { ++lateExits; });
  long1->OnExitEvent().AddListener([&] { ++lateExits; });
  CancellationTokenSource source;
  auto any = waitAny->Execute(source.Token());
  auto all = parallel->Execute(source.Token());
  EXPECT_TRUE(all.IsFaulted()) << "the broken child fails the parallel and leaves the long wait running";
  // Long enough for quick to end the WaitAny at 500 ms and short enough that slow and long are
  // still waiting when the level is destroyed.
  StepSeconds(0.6, 0.1f);
  EXPECT_TRUE(any.IsCompletedSuccessfully());
  Engine::Object::Destroy(level);
  StepSeconds(4.0, 0.1f);
  EXPECT_EQ(lateExits, 0);
  EXPECT_FALSE(slowHeld->Completed());
  EXPECT_FALSE(longHeld->Completed());
}

}  // namespace

namespace {

class CycleTest : public TestSupport::VisualFlowTest {};

// The loop is its own loopAction, so every pass starts the same loop one level deeper until the
// limit of 64 is hit. The 100 frames after that show that the refusal is not retried and logged
// again.
TEST_F(CycleTest, ALoopThatLeadsBackIntoItselfIsRefusedOnceItNestsTooDeep) {
  auto loop = Node("self")->AddComponent<Loop>();
  loop->loopAction = loop;
  CancellationTokenSource source;
  auto run = loop->Execute(source.Token());
  StepFrames(100);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 1u) << "the cycle is reported once, not every frame";
  EXPECT_TRUE(LogCapture().Contains("'self' is already running 64 times"));
  source.Cancel();
  StepFrames(3);
  // Only the end of the run is required; whether it ends successfully or as cancelled is left
  // open.
  EXPECT_TRUE(run.IsCompleted());
}

}  // namespace
