/*
 * Exercises the coroutine task type together with completion sources, cancellation, frame waits
 * and the callback adapter. The coroutines here return tasks that a test finishes by setting a
 * source, cancelling a token or stepping frames, then judges by status, result and log.
 * Continuations of a source run inside the call that sets it, so checks can follow at once, while
 * waits made through Async need StepFrames or StepSeconds first. Failures nobody looked at are
 * counted in the captured log, and leftover coroutines through TaskModule's frame count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/tasks/async.hpp"
#include "engine/tasks/task.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class TaskTest : public TestSupport::EngineTest {
 protected:
  // Starting the rfind search at position 0 lets it match only at the start of a message, so other
  // exception lines that merely mention the text are not counted.
  size_t UnobservedLines() {
    size_t n = 0;
    for (const auto& m : LogCapture().Messages(LogLevel::Exception))
      if (m.rfind("Unobserved task exception: ", 0) == 0) ++n;
    return n;
  }
};

Task<int> Immediate(int v) { co_return v; }

// Every awaited task is already finished, so the loop runs through without suspending; n = 4 gives
// 0+1+2+3 = 6.
Task<int> SumOfImmediates(int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += co_await Immediate(i);
  co_return sum;
}

TEST_F(TaskTest, ChainThatNeverWaitsCompletesInsideTheCall) {
  auto t = SumOfImmediates(1000);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(t.Result(), 999 * 1000 / 2);
  // The count is zero while t still holds its result, so a result must not depend on the coroutine
  // frame staying alive.
  EXPECT_EQ(TaskModule::Get().LiveFrameCount(), 0u);
}

// Taking the task by value lets the frame own what it waits for; the caller's handle may be moved
// or reassigned meanwhile.
Task<int> Link(Task<int> previous) { co_return co_await previous + 1; }

TEST_F(TaskTest, DeepChainOfCompletionsDoesNotGrowTheStack) {
  TaskCompletionSource<int> source;
  Task<int> t = source.Task();
  constexpr int kDepth = 100000;
  // The first link waits on the source and each later one on the link before it, so all 100000
  // frames are suspended when the loop ends.
  for (int i = 0; i < kDepth; ++i) t = Link(std::move(t));
  EXPECT_FALSE(t.IsCompleted());
  // One call finishes the whole chain. If every completion resumed its awaiter in a nested call,
  // this would need 100000 levels of stack. Each link adds 1 to the 0 set here.
  source.SetResult(0);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), kDepth);
}

// Without the wait the throw happens during the first call, yet it must land in the returned task
// and not escape to the caller; with it, the throw comes a frame later.
Task<int> Fails(bool wait) {
  if (wait) co_await Async::NextFrame();
  throw std::runtime_error("deep failure");
}
Task<int> Middle(bool wait) { co_return co_await Fails(wait) + 1; }
Task<std::string> Outer(bool wait) {
  int v = co_await Middle(wait);
  co_return std::to_string(v);
}

TEST_F(TaskTest, FailureTravelsThroughThreeAwaitsUnchanged) {
  for (bool wait : {false, true}) {
    auto t = Outer(wait);
    EXPECT_EQ(t.IsCompleted(), !wait);
    if (wait) StepFrames(1);
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_FALSE(t.IsCanceled());
    try {
      (void)t.GetResult();
      ADD_FAILURE() << "expected a failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "deep failure");
    }
  }
  // Each await took over the inner failure and GetResult read the outermost one, so no task in the
  // chain counts as unobserved.
  EXPECT_EQ(UnobservedLines(), 0u);
}

// The name is copied into the frame because a reference to the caller's temporary would dangle
// after the first suspension. The order vector is held by reference and must outlive the
// coroutine.
Task<> AwaitAndRecord(Task<int> t, std::vector<std::string>& order, std::string name) {
  int v = co_await t;
  order.push_back(name + std::to_string(v));
}

TEST_F(TaskTest, SeveralAwaitersAllResumeInAwaitOrder) {
  TaskCompletionSource<int> source;
  std::vector<std::string> order;
  auto a = AwaitAndRecord(source.Task(), order, "a");
  auto b = AwaitAndRecord(source.Task(), order, "b");
  auto c = AwaitAndRecord(source.Task(), order, "c");
  EXPECT_TRUE(order.empty());
  source.SetResult(7);
  EXPECT_EQ(order, (std::vector<std::string>{"a7", "b7", "c7"}));
  EXPECT_TRUE(a.IsCompleted() && b.IsCompleted() && c.IsCompleted());
  // A finished task continues at once.
  auto d = AwaitAndRecord(source.Task(), order, "d");
  EXPECT_EQ(order.back(), "d7");
}

TEST_F(TaskTest, FactoriesAndStatus) {
  EXPECT_EQ(Task<int>::FromResult(3).Result(), 3);
  EXPECT_TRUE(Task<>::CompletedTask().IsCompletedSuccessfully());
  auto failed = Task<int>::FromException(std::logic_error("x"));
  EXPECT_TRUE(failed.IsFaulted());
  EXPECT_THROW((void)failed.Result(), std::logic_error);
  auto canceled = Task<>::FromCanceled();
  EXPECT_TRUE(canceled.IsCanceled());
  EXPECT_FALSE(canceled.IsFaulted());
  EXPECT_THROW(canceled.GetResult(), OperationCanceledException);

  TaskCompletionSource<int> pending;
  // Reading a pending result throws at once; it does not block until the source is set.
  EXPECT_THROW((void)pending.Task().Result(), std::logic_error);
  // A default-constructed task has no state behind it, so asking for its result is a logic error,
  // not a wait.
  Task<> empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_THROW(empty.GetResult(), std::logic_error);
}

TEST_F(TaskTest, CompletionSourceSetsOnceAndCancels) {
  TaskCompletionSource<int> source;
  source.SetResult(1);
  // The first completion wins: the Try form reports a late one with false, the plain setters
  // throw, and the stored 1 stays.
  EXPECT_FALSE(source.TrySetResult(2));
  EXPECT_THROW(source.SetResult(3), std::logic_error);
  EXPECT_THROW(source.SetCanceled(), std::logic_error);
  EXPECT_EQ(source.Task().Result(), 1);

  TaskCompletionSource<> canceled;
  bool sawCancel = false;
  // The lambda captures nothing and gets its data as parameters, which are copied into the frame.
  // Captures would live in the lambda object, a temporary gone at the end of this statement while
  // the coroutine is still suspended.
  auto waiter = [](Task<> t, bool& saw) -> Task<> {
    try {
      co_await t;
    } catch (const OperationCanceledException&) {
      saw = true;
    }
  }(canceled.Task(), sawCancel);
  canceled.SetCanceled();
  EXPECT_TRUE(sawCancel);
  EXPECT_TRUE(canceled.Task().IsCanceled());

  TaskCompletionSource<> failing;
  failing.SetException(std::make_exception_ptr(std::runtime_error("bad")));
  EXPECT_TRUE(failing.Task().IsFaulted());
  EXPECT_THROW(failing.Task().GetResult(), std::runtime_error);
}

// The gate is copied into the frame, yet copies share one state, so a single SetResult in the test
// resumes both callers.
Task<> FailLater(TaskCompletionSource<> gate, bool cancel) {
  co_await gate.Task();
  if (cancel) throw OperationCanceledException();
  throw std::runtime_error("lost");
}

TEST_F(TaskTest, ForgottenFailureIsLoggedAndForgottenCancellationIsNot) {
  TaskCompletionSource<> gate;
  FailLater(gate, false).Forget();
  FailLater(gate, true).Forget();
  EXPECT_EQ(UnobservedLines(), 0u);
  gate.SetResult();
  // Both coroutines have now thrown, but only the runtime_error is logged; cancellation counts as
  // a normal way to end.
  EXPECT_EQ(UnobservedLines(), 1u);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Exception, "Unobserved task exception: "));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Exception, "lost"));

  // Already failed when forgotten, and dropped without being looked at: both reach the log once.
  Task<>::FromException(std::runtime_error("early")).Forget();
  { auto dropped = Task<>::FromException(std::runtime_error("dropped")); }
  // One line from the gate plus one each for "early" and "dropped" makes three.
  EXPECT_EQ(UnobservedLines(), 3u);
  // Observed failures are not reported again.
  {
    // GetResult rethrows and marks the failure as seen, so leaving the scope adds no line.
    auto seen = Task<>::FromException(std::runtime_error("seen"));
    EXPECT_THROW(seen.GetResult(), std::runtime_error);
  }
  EXPECT_EQ(UnobservedLines(), 3u);
}

class Waiter : public Component {
 public:
  Task<> WaitThenTouch(CancellationToken token) {
    co_await Async::Delay(0.1, token);
    ++resumes_;  // writes this component's own memory after it was destroyed
    // RefTo yields an empty reference once the component is destroyed, even while its memory is
    // still held.
    sawDeadRef_ = !RefTo(this);
    if (report_) *report_ = sawDeadRef_;
  }
  int resumes_ = 0;
  bool sawDeadRef_ = false;
  // Shared ownership lets a test read the outcome after the component's memory has been released.
  std::shared_ptr<bool> report_ = std::make_shared<bool>(false);

 protected:
  bool WantsFrameSteps() const override { return false; }
};

TEST_F(TaskTest, CoroutineOfDestroyedComponentResumesOnLiveMemory) {
  auto object = SceneObject::Create("holder");
  auto waiter = object->AddComponent<Waiter>();
  // Copied out before the destruction, after which the waiter reference is empty. The weak pointer
  // watches the memory without prolonging its life.
  auto report = waiter->report_;
  std::weak_ptr<Component> memory = waiter->SharedFromThis();
  auto t = waiter->WaitThenTouch({});
  Object::DestroyImmediate(object);
  EXPECT_FALSE(waiter);
  EXPECT_FALSE(memory.expired());  // the suspended frame keeps it
  StepSeconds(0.2);
  ASSERT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_TRUE(*report);
  EXPECT_TRUE(memory.expired());  // released when the frame ended
}

TEST_F(TaskTest, ResetWithPendingWaitsDestroysFramesAndLeaksNothing) {
  TaskCompletionSource<int> neverSet;
  CancellationTokenSource cts;
  auto object = SceneObject::Create("holder");
  auto waiter = object->AddComponent<Waiter>();
  std::weak_ptr<Component> memory = waiter->SharedFromThis();
  waiter->WaitThenTouch(cts.Token()).Forget();
  Link(neverSet.Task()).Forget();
  auto frame = []() -> Task<> { co_await Async::NextFrame(FramePhase::EndOfFrame); }();
  auto until = [](CancellationToken token) -> Task<> {
    co_await Async::WaitUntil([] { return false; }, token);
  }(cts.Token());
  auto all = Async::WhenAll(std::vector<Task<>>{frame, until});
  cts.CancelAfter(100.0);
  // Four coroutines are started above and WhenAll may add its own, hence a lower bound. The waits
  // are the delay, the end-of-frame wait and WaitUntil.
  EXPECT_GE(TaskModule::Get().LiveFrameCount(), 5u);
  EXPECT_GE(TaskModule::Get().PendingWaitCount(), 3u);

  Player::Reset();
  EXPECT_EQ(TaskModule::Current(), nullptr);
  EXPECT_TRUE(memory.expired());
  // A task whose frame was destroyed stays incomplete; it is neither cancelled nor faulted.
  EXPECT_FALSE(all.IsCompleted());
  // Producers that outlive the engine find nobody to resume.
  neverSet.SetResult(1);
  cts.Cancel();
  StepFrames(2);
  EXPECT_FALSE(frame.IsCompleted());
  EXPECT_EQ(TaskModule::Get().LiveFrameCount(), 0u);
}

TEST_F(TaskTest, AttachExternalCancellationEndsTheWaitOnly) {
  TaskCompletionSource<int> source;
  CancellationTokenSource cts;
  auto attached = source.Task().AttachExternalCancellation(cts.Token());
  cts.Cancel();
  EXPECT_TRUE(attached.IsCanceled());
  EXPECT_FALSE(source.Task().IsCompleted());
  // SetResult throws on a finished source, so this line also proves that the cancellation above
  // ended only the attached task.
  source.SetResult(5);

  TaskCompletionSource<int> second;
  CancellationTokenSource unused;
  auto passed = second.Task().AttachExternalCancellation(unused.Token());
  second.SetResult(9);
  EXPECT_EQ(passed.Result(), 9);
}

TEST_F(TaskTest, FromCallbackWrapsCallbackApis) {
  std::function<void(int)> pending;
  // The starter runs inside FromCallback, so pending is already filled when the call returns.
  auto t = FromCallback<int>([&](std::function<void(int)> done) { pending = std::move(done); });
  EXPECT_FALSE(t.IsCompleted());
  pending(4);
  pending(5);  // later calls are ignored
  EXPECT_EQ(t.Result(), 4);

  auto thrown = FromCallback([](std::function<void()>) { throw std::runtime_error("no start"); });
  EXPECT_TRUE(thrown.IsFaulted());
  (void)thrown.Exception();

  // A callback from a worker thread completes the task on the main thread, next frame.
  auto worker = FromCallback<std::string>(
      [](std::function<void(std::string)> done) { std::thread([done] { done("from worker"); }).join(); });
  // The join means done has already been called, but a completion from another thread is held
  // until the main thread steps a frame.
  EXPECT_FALSE(worker.IsCompleted());
  StepFrames(1);
  EXPECT_EQ(worker.Result(), "from worker");
}

}  // namespace
