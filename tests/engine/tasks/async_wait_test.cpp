#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/main_thread.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/tasks/async.hpp"
#include "tests/support/clean_run.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class AsyncWaitTest : public TestSupport::EngineTest {};

// Awaits a wait and records how it ended.
struct Outcome {
  bool done = false;
  bool canceled = false;
  int64_t frame = -1;
  FrameStage stage = FrameStage::Count;
};
Task<> Watch(FrameWait wait, Outcome& out) {
  try {
    co_await wait;
  } catch (const OperationCanceledException&) {
    out.canceled = true;
  }
  out.done = true;
  out.frame = Time::FrameCount();
  out.stage = Player::CurrentStage();
}

TEST_F(AsyncWaitTest, WaitUntilFirstPollsInTheNextFramesUpdatePhase) {
  StepFrames(1);
  std::vector<std::pair<int64_t, FrameStage>> polls;
  bool open = false;
  Outcome out;
  auto t = Watch(Async::WaitUntil([&] {
                   polls.emplace_back(Time::FrameCount(), Player::CurrentStage());
                   return open;
                 }),
                 out);
  EXPECT_TRUE(polls.empty());  // never polled inside the call
  StepFrames(3);
  ASSERT_EQ(polls.size(), 3u);  // once per frame
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(polls[i].first, static_cast<long>(2 + i));
    EXPECT_EQ(polls[i].second, FrameStage::EarlyUpdate);
  }
  open = true;
  StepFrames(1);
  EXPECT_TRUE(out.done);
  EXPECT_EQ(out.frame, 5);

  bool busy = true;
  Outcome whileOut;
  auto w = Watch(Async::WaitWhile([&] { return busy; }), whileOut);
  StepFrames(2);
  EXPECT_FALSE(whileOut.done);
  busy = false;
  StepFrames(1);
  EXPECT_TRUE(whileOut.done);
}

TEST_F(AsyncWaitTest, PhasesResumeInTheirStages) {
  struct Case {
    FramePhase phase;
    FrameStage stage;
  };
  for (Case c :
       {Case{FramePhase::Update, FrameStage::EarlyUpdate}, Case{FramePhase::LateUpdate, FrameStage::PreLateUpdate},
        Case{FramePhase::EndOfFrame, FrameStage::EndOfFrame}}) {
    Outcome next, frames;
    const int64_t start = Time::FrameCount();
    auto a = Watch(Async::NextFrame(c.phase), next);
    auto b = Watch(Async::DelayFrame(3, {}, c.phase), frames);
    StepFrames(1);
    EXPECT_TRUE(next.done);
    EXPECT_EQ(next.stage, c.stage);
    EXPECT_EQ(next.frame, start + 1);
    StepFrames(2);
    EXPECT_TRUE(frames.done);
    EXPECT_EQ(frames.frame, start + 3);
    EXPECT_EQ(frames.stage, c.stage);
  }
  // Yield to a stage still to come in this frame resumes in this frame; NextFrame never does.
  Outcome yielded, next;
  Player::AddHook(FrameStage::Update, [&] {
    if (Time::FrameCount() != 10) return;
    Watch(Async::Yield(FramePhase::EndOfFrame), yielded).Forget();
    Watch(Async::NextFrame(FramePhase::EndOfFrame), next).Forget();
  });
  while (Time::FrameCount() < 10) StepFrames(1);
  EXPECT_EQ(yielded.frame, 10);
  EXPECT_FALSE(next.done);
  StepFrames(1);
  EXPECT_EQ(next.frame, 11);
  EXPECT_TRUE(Async::DelayFrame(0).await_ready());
  EXPECT_THROW((void)Async::DelayFrame(-1), std::invalid_argument);
}

TEST_F(AsyncWaitTest, DelayCountsScaledTimeFromTheNextFrame) {
  Outcome out;
  auto t = Watch(Async::Delay(0.5), out);
  StepFrames(29);
  EXPECT_FALSE(out.done);
  StepFrames(1);
  EXPECT_TRUE(out.done);

  // Time scale 0 freezes a scaled delay but not an unscaled one.
  Time::SetTimeScale(0.0f);
  Outcome frozen, unscaled;
  auto f = Watch(Async::Delay(0.25), frozen);
  auto u = Watch(Async::Delay(0.25, true), unscaled);
  StepSeconds(5.0);
  EXPECT_FALSE(frozen.done);
  EXPECT_TRUE(unscaled.done);
  Time::SetTimeScale(1.0f);
  StepSeconds(0.2);
  EXPECT_FALSE(frozen.done);
  StepSeconds(0.07);
  EXPECT_TRUE(frozen.done);
  EXPECT_FALSE(frozen.canceled);

  EXPECT_THROW((void)Async::Delay(-0.01), std::invalid_argument);
  Outcome zero;
  auto z = Watch(Async::Delay(0.0), zero);
  EXPECT_FALSE(zero.done);
  StepFrames(1);
  EXPECT_TRUE(zero.done);
}

TEST_F(AsyncWaitTest, CancelDuringEveryKindOfWaitEndsItAtOnce) {
  using Make = std::function<FrameWait(CancellationToken)>;
  const std::vector<std::pair<std::string, Make>> waits = {
      {"Delay", [](CancellationToken t) { return Async::Delay(10.0, t); }},
      {"DelayUnscaled", [](CancellationToken t) { return Async::Delay(10.0, true, t); }},
      {"WaitUntil", [](CancellationToken t) { return Async::WaitUntil([] { return false; }, t); }},
      {"WaitWhile", [](CancellationToken t) { return Async::WaitWhile([] { return true; }, t); }},
      {"NextFrame", [](CancellationToken t) { return Async::NextFrame(FramePhase::LateUpdate, t); }},
      {"Yield", [](CancellationToken t) { return Async::Yield(FramePhase::EndOfFrame, t); }},
      {"DelayFrame", [](CancellationToken t) { return Async::DelayFrame(100, t); }},
  };
  for (const auto& [name, make] : waits) {
    SCOPED_TRACE(name);
    CancellationTokenSource cts;
    Outcome out;
    auto t = Watch(make(cts.Token()), out);
    EXPECT_FALSE(out.done);
    cts.Cancel();
    EXPECT_TRUE(out.done);
    EXPECT_TRUE(out.canceled);
    EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 0u);

    // An already cancelled token fails the wait inside the call.
    Outcome early;
    auto e = Watch(make(cts.Token()), early);
    EXPECT_TRUE(early.done && early.canceled);
  }
  // The same through a task: the cancellation is the task's failure, of its own type.
  CancellationTokenSource cts;
  Task<> delay = Async::Delay(1.0, cts.Token());
  cts.Cancel();
  EXPECT_TRUE(delay.IsCanceled());
  EXPECT_THROW(delay.GetResult(), OperationCanceledException);
  StepFrames(1);
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 0u);
}

TEST_F(AsyncWaitTest, PredicateThatCancelsItsOwnTokenEndsTheWaitOnceCancelled) {
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "then answers true" : "then answers false");
    EXPECT_RUNS_CLEANLY({
      CancellationTokenSource source;
      int polls = 0;
      Outcome out;
      auto t = Watch(Async::WaitUntil(
                         [&source, &polls, answer] {
                           ++polls;
                           source.Cancel();
                           return answer;
                         },
                         source.Token()),
                     out);
      StepFrames(1);
      EXPECT_TRUE(out.done);
      EXPECT_TRUE(out.canceled);
      EXPECT_EQ(polls, 1);
      StepFrames(3);
      EXPECT_EQ(polls, 1);
      EXPECT_TRUE(t.IsCompletedSuccessfully());
      EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 0u);
    });
  }
}

// Both forms of Yield(Update) follow one rule: later in this frame only if the Update queue has
// not begun draining, so a continuation that queue resumed waits for the next frame.
TEST_F(AsyncWaitTest, YieldWithAndWithoutTokenAgreeOnTheFrame) {
  CancellationTokenSource source;
  auto run = [](CancellationToken token, bool withToken, FramePhase from, std::vector<int64_t>& waited) -> Task<> {
    for (int i = 0; i < 2; ++i) {
      co_await Async::NextFrame(from);  // resumed by the `from` queue's drain
      const int64_t frame = Time::FrameCount();
      if (withToken)
        co_await Async::Yield(FramePhase::Update, token);
      else
        co_await Async::Yield(FramePhase::Update);
      waited.push_back(Time::FrameCount() - frame);
    }
  };
  for (FramePhase from : {FramePhase::Update, FramePhase::LateUpdate}) {
    std::vector<int64_t> withToken, without;
    auto a = run(source.Token(), true, from, withToken);
    auto b = run(source.Token(), false, from, without);
    StepFrames(6);
    EXPECT_EQ(withToken, (std::vector<int64_t>{1, 1}));
    EXPECT_EQ(without, (std::vector<int64_t>{1, 1}));
  }
}

TEST_F(AsyncWaitTest, ThrowingPredicateFailsTheWait) {
  auto t = Async::WaitUntil([]() -> bool { throw std::runtime_error("poll broke"); }).AsTask();
  StepFrames(1);
  ASSERT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.GetResult(), std::runtime_error);
}

TEST_F(AsyncWaitTest, CancellationTokensAndSources) {
  EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
  EXPECT_NO_THROW(CancellationToken::None().ThrowIfCancellationRequested());

  CancellationTokenSource cts;
  std::vector<int> calls;
  auto first = cts.Token().Register([&] { calls.push_back(1); });
  auto dropped = cts.Token().Register([&] { calls.push_back(2); });
  auto third = cts.Token().Register([&] { calls.push_back(3); });
  dropped.Dispose();
  cts.Cancel();
  cts.Cancel();  // idempotent
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  EXPECT_THROW(cts.Token().ThrowIfCancellationRequested(), OperationCanceledException);
  auto late = cts.Token().Register([&] { calls.push_back(4); });  // runs at once
  EXPECT_EQ(calls.back(), 4);
  {
    CancellationTokenSource other;
    auto scoped = other.Token().Register([&] { calls.push_back(5); });
  }
  EXPECT_EQ(calls.size(), 3u);

  CancellationTokenSource a, b;
  auto linked = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
  EXPECT_FALSE(linked.IsCancellationRequested());
  b.Cancel();
  EXPECT_TRUE(linked.IsCancellationRequested());
  EXPECT_FALSE(a.IsCancellationRequested());
  auto preCanceled = CancellationTokenSource::CreateLinkedTokenSource(b.Token());
  EXPECT_TRUE(preCanceled.IsCancellationRequested());
  CancellationTokenSource c;
  auto disposedLink = CancellationTokenSource::CreateLinkedTokenSource(c.Token());
  disposedLink.Dispose();
  c.Cancel();
  EXPECT_FALSE(disposedLink.IsCancellationRequested());
}

// A wait borrows the state of a token it can refer to. Turned into a task it holds a reference of
// its own, so the token's timer and linked parent still cancel it after the token and its source
// are gone; a wait whose borrowed state ends while it is suspended touches nothing and runs on.
TEST_F(AsyncWaitTest, WaitsThatOutliveTheTokenTheyBorrowed) {
  CancellationTokenSource parent;
  Task<> timed, linked;
  {
    CancellationTokenSource timer;
    timer.CancelAfter(0.5);
    const CancellationToken token = timer.Token();
    timed = Async::Delay(5.0, token);
    auto link = CancellationTokenSource::CreateLinkedTokenSource(parent.Token());
    const CancellationToken linkedToken = link.Token();
    linked = Async::DelayFrame(100, linkedToken);
  }
  StepSeconds(0.6);
  EXPECT_TRUE(timed.IsCanceled());
  EXPECT_FALSE(linked.IsCompleted());
  parent.Cancel();
  EXPECT_TRUE(linked.IsCanceled());

  auto source = std::make_unique<CancellationTokenSource>();
  auto held = std::make_unique<CancellationToken>(source->Token());
  auto borrower = [](const CancellationToken& token) -> Task<> { co_await Async::DelayFrame(2, token); };
  Task<> t = borrower(*held);
  held.reset();
  source.reset();  // the state ends while the wait is linked on it
  StepFrames(1);
  EXPECT_FALSE(t.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(t.IsCompletedSuccessfully());

  // A next-frame wait borrows its token's state; a wait that outlives every token and source of
  // that state (turned into a task or a FrameWait, or kept from a temporary token) holds its own.
  Task<> next, asWait, nextCanceled;
  CancellationTokenSource later;
  {
    CancellationTokenSource gone;
    const CancellationToken token = gone.Token();
    next = Async::NextFrame(token);
    asWait = [](FrameWait w) -> Task<> { co_await w; }(Async::Yield(FramePhase::LateUpdate, token));
    const CancellationToken laterToken = later.Token();
    nextCanceled = Async::NextFrame(laterToken).AsTask();
  }
  auto kept = [](std::unique_ptr<CancellationTokenSource> owner) -> Task<> {
    auto wait = Async::NextFrame(owner->Token());
    owner.reset();  // the wait's own token is the last one
    co_await wait;
  };
  Task<> keptTask = kept(std::make_unique<CancellationTokenSource>());
  later.Cancel();
  EXPECT_TRUE(nextCanceled.IsCanceled());
  StepFrames(1);
  EXPECT_TRUE(next.IsCompletedSuccessfully());
  EXPECT_TRUE(asWait.IsCompletedSuccessfully());
  EXPECT_TRUE(keptTask.IsCompletedSuccessfully());
}

TEST_F(AsyncWaitTest, CancelAfterRunsOnScaledFrameTime) {
  CancellationTokenSource cts;
  Outcome out;
  auto t = Watch(Async::WaitUntil([] { return false; }, cts.Token()), out);
  cts.CancelAfter(0.5);
  Time::SetTimeScale(0.0f);
  StepSeconds(2.0);
  EXPECT_FALSE(cts.IsCancellationRequested());
  Time::SetTimeScale(1.0f);
  StepFrames(29);
  EXPECT_FALSE(out.done);
  StepFrames(1);
  EXPECT_TRUE(out.canceled);

  CancellationTokenSource unscaled;
  Time::SetTimeScale(0.0f);
  unscaled.CancelAfter(0.1, true);
  StepSeconds(0.11);
  EXPECT_TRUE(unscaled.IsCancellationRequested());
  Time::SetTimeScale(1.0f);

  CancellationTokenSource disposed;
  disposed.CancelAfter(0.1);
  disposed.Dispose();
  StepSeconds(0.5);
  EXPECT_FALSE(disposed.IsCancellationRequested());
  EXPECT_THROW(disposed.CancelAfter(-1.0), std::invalid_argument);
}

Task<int> ValueAfter(double seconds, int value) {
  co_await Async::Delay(seconds);
  co_return value;
}
Task<int> FailAfter(double seconds) {
  co_await Async::Delay(seconds);
  throw std::runtime_error("child failed");
}

TEST_F(AsyncWaitTest, WhenAllGathersResultsAndFailsFast) {
  auto all = Async::WhenAll(std::vector<Task<int>>{ValueAfter(0.2, 1), ValueAfter(0.1, 2), Task<int>::FromResult(3)});
  StepSeconds(0.15);
  EXPECT_FALSE(all.IsCompleted());
  StepSeconds(0.1);
  ASSERT_TRUE(all.IsCompletedSuccessfully());
  EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

  auto slow = ValueAfter(1.0, 9);
  auto failing = Async::WhenAll(std::vector<Task<int>>{slow, FailAfter(0.1)});
  StepSeconds(0.12);
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_THROW((void)failing.Result(), std::runtime_error);
  EXPECT_FALSE(slow.IsCompleted());  // keeps running
  StepSeconds(1.0);
  EXPECT_TRUE(slow.IsCompletedSuccessfully());

  auto tuple = Async::WhenAll(ValueAfter(0.1, 4), Task<std::string>::FromResult("x"));
  StepSeconds(0.12);
  EXPECT_EQ(tuple.Result(), std::make_tuple(4, std::string("x")));
  EXPECT_TRUE(Async::WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());
  auto voids = Async::WhenAll(Async::Delay(0.1).AsTask(), Async::NextFrame().AsTask());
  StepSeconds(0.12);
  EXPECT_TRUE(voids.IsCompletedSuccessfully());
}

TEST_F(AsyncWaitTest, WhenAnyGivesTheFirstIndexOrItsFailure) {
  auto slow = ValueAfter(2.0, 0);
  auto any = Async::WhenAny(std::vector<Task<int>>{slow, ValueAfter(0.5, 1)});
  StepSeconds(0.55);
  ASSERT_TRUE(any.IsCompleted());
  EXPECT_EQ(any.Result(), 1);
  EXPECT_FALSE(slow.IsCompleted());
  StepSeconds(2.0);
  EXPECT_TRUE(slow.IsCompleted());

  CancellationTokenSource cts;
  auto canceled = Async::WhenAny(Async::Delay(5.0, cts.Token()).AsTask(), Async::Delay(6.0).AsTask());
  cts.Cancel();
  EXPECT_TRUE(canceled.IsCanceled());

  EXPECT_THROW((void)Async::WhenAny(std::vector<Task<>>{}), std::invalid_argument);
}

TEST_F(AsyncWaitTest, SwitchToMainThreadResumesThroughTheQueue) {
  auto onMain = []() -> Task<bool> {
    co_await Async::SwitchToMainThread();
    co_return MainThreadQueue::IsMainThread();
  }();
  EXPECT_TRUE(onMain.Result());  // already there: continues at once
}

// The token-less NextFrame/Yield awaited directly (no FrameWait in between): a wait made before
// its stage ran in this frame still skips this frame, a loop that waits again lands one frame
// later each time, resumes keep await order, and a frame destroyed while waiting leaves no entry.
TEST_F(AsyncWaitTest, DirectNextFrameLoopsKeepFrameAndOrder) {
  std::vector<std::pair<int, int64_t>> resumes;
  auto loop = [](int id, int times, FramePhase phase, std::vector<std::pair<int, int64_t>>& log) -> Task<> {
    for (int i = 0; i < times; ++i) {
      co_await Async::NextFrame(phase);
      log.emplace_back(id, Time::FrameCount());
    }
  };
  std::vector<Task<>> tasks;
  auto hook = Player::AddHook(FrameStage::Update, [&] {
    if (Time::FrameCount() != 3) return;
    // Made in Update, before this frame's LateUpdate and EndOfFrame drains.
    tasks.push_back(loop(1, 2, FramePhase::LateUpdate, resumes));
    tasks.push_back(loop(2, 2, FramePhase::EndOfFrame, resumes));
    tasks.push_back(loop(3, 2, FramePhase::LateUpdate, resumes));
  });
  StepFrames(3);
  EXPECT_TRUE(resumes.empty());
  StepFrames(1);
  const std::vector<std::pair<int, int64_t>> first{{1, 4}, {3, 4}, {2, 4}};
  EXPECT_EQ(resumes, first);
  StepFrames(1);
  ASSERT_EQ(resumes.size(), 6u);
  EXPECT_EQ(resumes[3], std::make_pair(1, int64_t{5}));
  EXPECT_EQ(resumes[4], std::make_pair(3, int64_t{5}));
  EXPECT_EQ(resumes[5], std::make_pair(2, int64_t{5}));
  for (auto& t : tasks) EXPECT_TRUE(t.IsCompletedSuccessfully());
  Player::RemoveHook(hook);

  // Yield from outside a frame resumes in the next one; the task conversions still work.
  bool yielded = false;
  auto y = [](bool& flag) -> Task<> {
    co_await Async::Yield();
    flag = true;
  }(yielded);
  Task<> asTask = Async::NextFrame().AsTask();
  Task<> converted = Async::Yield(FramePhase::EndOfFrame);
  EXPECT_FALSE(yielded);
  StepFrames(1);
  EXPECT_TRUE(yielded);
  EXPECT_TRUE(asTask.IsCompletedSuccessfully());
  EXPECT_TRUE(converted.IsCompletedSuccessfully());

  // Left waiting, then reset: the frames are destroyed, never resumed, and the lists empty.
  int ran = 0;
  auto forever = [](int& counter) -> Task<> {
    for (;;) {
      co_await Async::NextFrame();
      ++counter;
    }
  };
  for (int i = 0; i < 3; ++i) forever(ran).Forget();
  StepFrames(2);
  EXPECT_EQ(ran, 6);
  EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 3u);
  Player::Reset();
  StepFrames(1);
  EXPECT_EQ(ran, 6);
  EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 0u);
}

// A task that waits again on the queue that resumed it keeps its place; a wait begun meanwhile
// (by a task it started, or by an awaiter that a finishing task handed on) goes behind, and one
// that moves to another phase leaves the list. Ids: 1..3 loop, 1 starts 4 in frame 2, 2 leaves
// for LateUpdate in frame 2 and comes back, 6 awaits 5 (one wait) and then loops, taking 5's
// place.
TEST_F(AsyncWaitTest, WaitingAgainKeepsItsPlaceAndNewWaitsGoBehind) {
  std::vector<int> log;
  std::vector<Task<>> tasks;
  std::function<Task<>(int, int)> loop = [&](int id, int frames) -> Task<> {
    for (int i = 0; i < frames; ++i) {
      co_await Async::NextFrame();
      log.push_back(id);
      if (id == 1 && Time::FrameCount() == 2) tasks.push_back(loop(4, 3));
      if (id == 2 && Time::FrameCount() == 2) {
        co_await Async::NextFrame(FramePhase::LateUpdate);
        log.push_back(20);
      }
    }
  };
  auto once = [](std::vector<int>& out) -> Task<> {
    co_await Async::NextFrame();
    out.push_back(5);
  };
  auto after = [](Task<> first, std::vector<int>& out) -> Task<> {
    co_await first;
    for (int i = 0; i < 2; ++i) {
      out.push_back(6);
      co_await Async::NextFrame();
    }
  };
  tasks.push_back(loop(1, 3));
  tasks.push_back(after(once(log), log));
  tasks.push_back(loop(2, 3));
  tasks.push_back(loop(3, 3));

  StepFrames(1);  // frame 1: the first resumes
  EXPECT_EQ(log, (std::vector<int>{1, 5, 6, 2, 3}));
  log.clear();
  StepFrames(1);  // frame 2: 6 resumes where 5 was; 2 leaves for the next frame's LateUpdate
  EXPECT_EQ(log, (std::vector<int>{1, 6, 2, 3}));
  log.clear();
  StepFrames(1);  // frame 3: 4 (begun in frame 2) behind the kept ones
  EXPECT_EQ(log, (std::vector<int>{1, 3, 4, 20}));
  log.clear();
  StepFrames(3);  // 2 came back in frame 3's LateUpdate, so behind 4
  EXPECT_EQ(log, (std::vector<int>{4, 2, 4}));
  for (auto& t : tasks) EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 0u);
}

// A coroutine type that owns its frame and may destroy it while it waits (unlike a task).
struct OwnedLoop {
  struct promise_type {
    OwnedLoop get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};
OwnedLoop CountFrames(int& frames) {
  for (;;) {
    co_await Async::NextFrame();
    ++frames;
  }
}

// Such a coroutine's wait knows its place, also after the drain moved its entry (it began while
// the queue drained, so it was appended behind the kept tasks): destroying it there clears exactly
// its entry, and the tasks around it go on.
TEST_F(AsyncWaitTest, AnOwnedCoroutineDestroyedWhileWaitingLeavesItsMovedEntryCleared) {
  int owned = 0;
  int ticks = 0;
  std::vector<std::coroutine_handle<>> loops;
  auto ticker = [](int& count, int& ownedFrames, std::vector<std::coroutine_handle<>>& started) -> Task<> {
    for (int i = 0; i < 4; ++i) {
      co_await Async::NextFrame();
      ++count;
      if (i == 0) started.push_back(CountFrames(ownedFrames).handle);  // waits while the queue drains
    }
  };
  Task<> first = ticker(ticks, owned, loops);
  Task<> second = ticker(ticks, owned, loops);
  StepFrames(1);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 4u);
  StepFrames(1);
  EXPECT_EQ(owned, 2);
  loops[1].destroy();  // destroyed while waiting, from the place the drain moved it to
  StepFrames(1);
  EXPECT_EQ(owned, 3);  // only the first one still counts
  EXPECT_EQ(ticks, 6);
  EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 3u);
  loops[0].destroy();
  StepFrames(2);
  EXPECT_EQ(owned, 3);
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_TRUE(second.IsCompletedSuccessfully());
}

// Token NextFrame waits sit on the step lists with a place: kept in place like the token-less
// ones, also by an awaiter a finishing task hands on, and cancelled from there ahead of the drain,
// behind it, and between frames after the drain closed up the entries around them. Ids: 1, 5
// (once; 6 awaits it, then loops), 2 (token and token-less waits in turn), 3, 4; -id logs a
// cancelled wait. 1 cancels 3 (ahead) in frame 2, 4 is cancelled after frame 2, and 2 cancels 1
// (behind) in frame 3.
struct TokenLoops {
  std::vector<int> log;
  CancellationTokenSource sources[7];
};
Task<> TokenLoop(int id, TokenLoops& loops, Task<> first = {}) {
  const CancellationToken token = loops.sources[id].Token();
  try {
    if (first.IsValid()) co_await first;
    for (int i = 0;; ++i) {
      if (id == 2 && i % 2 == 1)
        co_await Async::NextFrame();
      else
        co_await Async::NextFrame(FramePhase::Update, token);
      loops.log.push_back(id);
      if (id == 5) co_return;
      const int64_t frame = Time::FrameCount();
      if (id == 1 && frame == 2) loops.sources[3].Cancel();
      if (id == 2 && frame == 3) loops.sources[1].Cancel();
    }
  } catch (const OperationCanceledException&) {
    loops.log.push_back(-id);
  }
}

TEST_F(AsyncWaitTest, TokenNextFrameWaitsKeepTheirPlaceAndLeaveItWhenCancelled) {
  TokenLoops loops;
  std::vector<Task<>> tasks;
  tasks.push_back(TokenLoop(1, loops));
  tasks.push_back(TokenLoop(6, loops, TokenLoop(5, loops)));
  for (int id : {2, 3, 4}) tasks.push_back(TokenLoop(id, loops));
  const std::vector<std::vector<int>> frames = {{1, 5, 2, 3, 4}, {1, -3, 6, 2, 4}, {1, 6, 2, -1}, {6, 2}};
  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(f + 1);
    loops.log.clear();
    StepFrames(1);
    EXPECT_EQ(loops.log, frames[f]);
    if (f != 1) continue;
    // Between frames, from where frame 2's drain moved it when it closed up behind 3.
    loops.log.clear();
    loops.sources[4].Cancel();
    EXPECT_EQ(loops.log, (std::vector<int>{-4}));
  }
  EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 2u);
  for (size_t i : {0u, 3u, 4u}) EXPECT_TRUE(tasks[i].IsCompletedSuccessfully());  // 1, 3 and 4 ended
  Player::Reset();  // the two left waiting are destroyed where they wait
  EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 0u);
}

// A task's token wait stays registered between waits on one token and keeps its place, as its step
// entry does: a cancel runs callbacks and waits in the order they first registered, a task where
// its first wait on the token was, and a task that registers again after waiting on another token
// goes behind everything linked meanwhile.
Task<> LoggedTokenLoop(std::string name, CancellationToken token, std::vector<std::string>& log) {
  try {
    for (;;) co_await Async::NextFrame(token);
  } catch (const OperationCanceledException&) {
    log.push_back(name);
  }
}

// Waits one frame on tokens[0], then loops on tokens[1]; no token parameter, so its slot comes from
// the pool.
Task<> TokenSwitchingLoop(std::string name, const CancellationToken* tokens, std::vector<std::string>& log) {
  try {
    co_await Async::NextFrame(tokens[0]);
    for (;;) co_await Async::NextFrame(tokens[1]);
  } catch (const OperationCanceledException&) {
    log.push_back(name);
  }
}

TEST_F(AsyncWaitTest, ACancelEndsWaitsAndCallbacksInTheOrderTheyFirstRegistered) {
  CancellationTokenSource cts, other;
  std::vector<std::string> log;
  auto first = cts.Token().Register([&] { log.push_back("first"); });
  Task<> a = LoggedTokenLoop("a", cts.Token(), log);
  auto dropped = cts.Token().Register([&] { log.push_back("dropped"); });
  const CancellationToken tokens[2] = {other.Token(), cts.Token()};
  Task<> b = TokenSwitchingLoop("b", tokens, log);  // waits on the other token first
  auto second = cts.Token().Register([&] { log.push_back("second"); });
  Task<> c = LoggedTokenLoop("c", cts.Token(), log);
  StepFrames(2);  // a and c wait again where they were; b registers on this token now
  auto third = cts.Token().Register([&] { log.push_back("third"); });
  Task<> d = LoggedTokenLoop("d", cts.Token(), log);
  dropped.Dispose();
  cts.Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "a", "second", "c", "b", "third", "d"}));
  for (Task<>* t : {&a, &b, &c, &d}) EXPECT_TRUE(t->IsCompletedSuccessfully());
}

// What a task's token wait leaves registered after it resumed ends nothing: a cancel while the
// task waits without the token or with another one leaves it alone, and a token, a source or a
// task that ends first leaves nothing behind (the sanitizer builds check the memory). A task
// whose coroutine takes a token (`Slot` is CancellationToken) keeps the slot in its frame; one
// that reads its tokens through pointers only takes it from the pool.
template <class Slot>
Task<> SwitchingWaits(Slot, const CancellationToken* tokens, std::vector<std::string>& log) {
  try {
    co_await Async::NextFrame(tokens[0]);
    log.push_back("a");
    co_await Async::NextFrame();
    log.push_back("no token");
    co_await Async::NextFrame(tokens[1]);
    log.push_back("b");
    co_await Async::NextFrame(FramePhase::LateUpdate, tokens[2]);
    log.push_back("c");
    co_await Async::Yield(FramePhase::Update, tokens[2]);
    log.push_back("c again");
  } catch (const OperationCanceledException&) {
    log.push_back("canceled");
  }
}

TEST_F(AsyncWaitTest, ARegistrationLeftFromAnEarlierTokenWaitEndsNothing) {
  for (bool frameSlot : {false, true}) {
    SCOPED_TRACE(frameSlot ? "slot in the frame" : "slot from the pool");
    CancellationTokenSource sources[3];
    const CancellationToken tokens[3] = {sources[0].Token(), sources[1].Token(), sources[2].Token()};
    std::vector<std::string> log;
    Task<> t = frameSlot ? SwitchingWaits(tokens[0], tokens, log) : SwitchingWaits(0, tokens, log);
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    sources[0].Cancel();  // waiting without a token now
    StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "no token", "b"}));
    sources[1].Cancel();  // waiting with the third token now
    StepFrames(1);
    EXPECT_EQ(log.back(), "c");
    sources[2].Cancel();  // this one it waits with
    EXPECT_EQ(log.back(), "canceled");
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 0u);
  }
  // A task that ends while still registered, then its token's cancel; and a token whose state
  // ends while a task is registered on it.
  auto source = std::make_unique<CancellationTokenSource>();
  auto token = std::make_unique<CancellationToken>(source->Token());
  std::vector<std::string> log;
  auto once = [](CancellationToken t, std::vector<std::string>& out) -> Task<> {
    co_await Async::NextFrame(t);
    out.push_back("once");
  };
  Task<> ended = once(*token, log);
  auto longer = [](const CancellationToken* t, std::vector<std::string>& out) -> Task<> {
    co_await Async::NextFrame(*t);
    out.push_back("longer");
    co_await Async::NextFrame();
    co_await Async::NextFrame();
    out.push_back("longer end");
  };
  Task<> outlives = longer(token.get(), log);
  StepFrames(1);
  EXPECT_TRUE(ended.IsCompletedSuccessfully());
  source->Cancel();
  token.reset();
  source.reset();  // `longer` is still registered on the state that ends here
  StepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"once", "longer", "longer end"}));
  EXPECT_TRUE(outlives.IsCompletedSuccessfully());
}

// A coroutine that is not a task (OwnedLoop, above) waits with a token on a slot of its own: a
// cancel ends it, and one destroyed while it waits leaves neither its entry nor its registration
// behind.
OwnedLoop CountTokenFrames(CancellationToken token, int& frames, bool& canceled) {
  try {
    for (;;) {
      co_await Async::NextFrame(token);
      ++frames;
    }
  } catch (const OperationCanceledException&) {
    canceled = true;
  }
}

TEST_F(AsyncWaitTest, AnotherCoroutinesTokenWaitEndsOnCancelAndLeavesNothingWhenDestroyed) {
  CancellationTokenSource cts;
  int frames[2] = {0, 0};
  bool canceled[2] = {false, false};
  OwnedLoop ended = CountTokenFrames(cts.Token(), frames[0], canceled[0]);
  OwnedLoop destroyed = CountTokenFrames(cts.Token(), frames[1], canceled[1]);
  StepFrames(2);
  EXPECT_EQ(frames[0], 2);
  EXPECT_EQ(frames[1], 2);
  destroyed.handle.destroy();
  StepFrames(1);
  EXPECT_EQ(frames[0], 3);
  cts.Cancel();
  EXPECT_TRUE(canceled[0]);
  EXPECT_FALSE(canceled[1]);
  EXPECT_TRUE(ended.handle.done());
  ended.handle.destroy();
  StepFrames(1);
  EXPECT_EQ(frames[1], 2);
  EXPECT_EQ(TaskModule::Get().PendingWaitCount(), 0u);
}

}  // namespace
