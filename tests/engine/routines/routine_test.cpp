/*
 * Checks when coroutine routines run, wait and end, frame by frame. Routines start either on a
 * component through StartRoutine, where they follow its active state, or on the global
 * RoutineScheduler, which ignores that state and offers tags, pausing and killing. The first step
 * runs inside the start call, and StepFrames then drives the later ones. The tests read progress
 * from counters and logs that the routine bodies write, and read the end of a routine from its
 * handle turning invalid.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;
using namespace Engine::Routines;

// Supplies the routine bodies for most tests. Their progress is kept in the component, so it can
// be read while a routine is suspended or after it has ended.
class Host : public Component {
 public:
  std::vector<std::string> log;
  int ticks = 0;

  // Endless, so it ends only when stopped from outside. The count rises before the yield, which
  // makes ticks equal to the number of steps run, the one inside the start call included.
  Routine Ticker() {
    for (;;) {
      ++ticks;
      co_yield nullptr;
    }
  }
  // The name is taken by value because the coroutine has to own it: it is used again after the
  // yield, when a caller's temporary would be gone.
  Routine Inner(std::string name) {
    log.push_back(name + ":begin");
    co_yield nullptr;
    log.push_back(name + ":end");
  }
  Routine Outer() {
    log.push_back("outer:begin");
    co_yield Inner("a");
    log.push_back("outer:after-a");
    co_yield Inner("b");
    log.push_back("outer:end");
  }
  // The exception comes in the second step, so it is raised while a frame is being stepped and not
  // inside the start call.
  Routine Throws() {
    log.push_back("before");
    co_yield nullptr;
    throw std::runtime_error("routine broke");
  }
};

// Waits on a condition that runs `inside` first (which may stop this very routine).
class Waiter : public Component {
 public:
  std::function<void(Waiter&)> inside;
  RoutineHandle handle;
  int resumed = 0;
  bool WantsFrameSteps() const override { return false; }

  // The condition returns true even when `inside` has just stopped the routine. The wait is thus
  // satisfied, and `resumed` stays 0 only if the stop is noticed after the condition returns.
  Routine WaitOnce() {
    co_yield WaitUntil([this] {
      inside(*this);
      return true;
    });
    ++resumed;
  }
};

class RoutineTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, before any scene object is created.
    EngineTest::SetUp();
    object = SceneObject::Create("host");
    host = object->AddComponent<Host>();
  }

 public:
  // Public because the stop callbacks in a test reach these through a RoutineTest reference. A
  // test is a derived class and could not use protected members that way.
  Ref<SceneObject> object;
  Ref<Host> host;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOncePerFrame) {
  // The start call takes ticks to 1 and three frames take it to 4. After the stop it must stay
  // there.
  auto handle = StartRoutine(*host, host->Ticker());
  EXPECT_EQ(host->ticks, 1);
  EXPECT_TRUE(handle.IsValid());
  StepFrames(3);
  EXPECT_EQ(host->ticks, 4);
  StopRoutine(handle);
  EXPECT_FALSE(handle.IsValid());
  StepFrames(2);
  EXPECT_EQ(host->ticks, 4);
}

TEST_F(RoutineTest, ComponentRoutinesStopWithTheirObject) {
  struct Case {
    const char* name;
    std::function<void(RoutineTest&)> stop;
  };
  const Case cases[] = {
      {"deactivated", [](RoutineTest& t) { t.object->SetActive(false); }},
      {"parent deactivated",
       [](RoutineTest& t) {
         auto parent = SceneObject::Create("parent");
         t.object->GetTransform().SetParent(&parent->GetTransform());
         parent->SetActive(false);
       }},
      {"destroyed", [](RoutineTest& t) { Object::DestroyImmediate(t.object); }},
      {"component destroyed", [](RoutineTest& t) { Object::DestroyImmediate(t.host); }},
      {"stop all", [](RoutineTest& t) { StopAllRoutines(*t.host); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins from a reset player, so the host made by SetUp or by the previous case is
    // replaced before use.
    Player::Reset();
    object = SceneObject::Create("host");
    host = object->AddComponent<Host>();
    // A weak pointer watches the component's memory without keeping it alive. The raw pointer
    // gives access to the counter once `host` has become empty.
    std::weak_ptr<Object> memory = host.Owner();
    Host* raw = host.Get();
    auto handle = StartRoutine(*host, host->Ticker());
    StepFrames(1);
    EXPECT_EQ(raw->ticks, 2);
    c.stop(*this);
    StepFrames(3);
    EXPECT_EQ(raw->ticks, 2);
    EXPECT_FALSE(handle.IsValid());
    // Only the cases that destroy the object or the component empty `host`; in the others it is
    // still alive and its memory is not expected to go.
    if (!host) {
      // The routine held the memory only while it existed.
      Player::Reset();
      EXPECT_TRUE(memory.expired());
    }
  }
}

TEST_F(RoutineTest, ReactivatingDoesNotRestartAndInactiveStartIsRefused) {
  auto handle = StartRoutine(*host, host->Ticker());
  // Deactivation ends the routine for good. Ticks stays at the 1 from the start call even though
  // two frames pass after reactivation.
  object->SetActive(false);
  StepFrames(1);
  object->SetActive(true);
  StepFrames(2);
  EXPECT_EQ(host->ticks, 1);
  EXPECT_FALSE(handle.IsValid());

  object->SetActive(false);
  // Calling Ticker() merely creates the routine; its body waits for the start. Since the start is
  // refused, not even the first step runs and ticks stays 1.
  auto refused = StartRoutine(*host, host->Ticker());
  EXPECT_FALSE(refused.IsValid());
  EXPECT_EQ(host->ticks, 1);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "'host' is inactive"));
}

TEST_F(RoutineTest, DestroyedComponentKeepsMemoryButNeverResumes) {
  // A scheduler routine made by a component's member keeps that component alive but stops at its
  // destruction, even though the scheduler does not follow the active state.
  std::weak_ptr<Object> memory = host.Owner();
  Host* raw = host.Get();
  auto handle = RoutineScheduler::Run(host->Ticker());
  object->SetActive(false);
  StepFrames(1);
  // One step in Run and one in the frame make 2, although the object is inactive.
  EXPECT_EQ(raw->ticks, 2);
  Object::Destroy(object);
  StepFrames(1);  // destroy takes effect at the end of this frame
  EXPECT_EQ(raw->ticks, 3);
  EXPECT_FALSE(memory.expired());
  StepFrames(2);
  EXPECT_EQ(raw->ticks, 3);
  EXPECT_FALSE(handle.IsValid());
}

TEST_F(RoutineTest, RoutineStoppedInsideItsOwnWaitConditionNeverResumes) {
  struct Case {
    const char* name;
    bool onScheduler;
    std::function<void(Waiter&)> inside;
  };
  const Case cases[] = {
      {"its object is switched off", false, [](Waiter& w) { w.GetSceneObject().SetActive(false); }},
      {"it is stopped by handle", false, [](Waiter& w) { StopRoutine(w.handle); }},
      {"its component is destroyed", false, [](Waiter& w) { Object::DestroyImmediate(RefTo(&w)); }},
      {"a scheduler routine is killed", true, [](Waiter& w) { RoutineScheduler::Kill(w.handle); }},
      {"a scheduler routine's component is destroyed", true, [](Waiter& w) { Object::DestroyImmediate(RefTo(&w)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto waiter = SceneObject::Create("waiter")->AddComponent<Waiter>();
    // This strong pointer keeps the waiter readable after cases that destroy it, so the checks
    // below can use `raw`.
    const auto memory = waiter.Lock();  // read after the routine let go of it
    Waiter* raw = memory.get();
    raw->inside = c.inside;
    // The condition is first polled in the next frame, so `handle` is already assigned when a case
    // uses it to stop the routine.
    raw->handle = c.onScheduler ? RoutineScheduler::Run(raw->WaitOnce()) : StartRoutine(*raw, raw->WaitOnce());
    StepFrames(3);
    EXPECT_EQ(raw->resumed, 0);
    EXPECT_FALSE(raw->handle.IsValid());
  }
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParentsStep) {
  // The start call runs Outer up to its first nested routine and that routine up to its own yield.
  // In the next frame "a" ends, and Outer goes on to start "b" within the same step. Two inner
  // yields therefore cost two frames in total.
  StartRoutine(*host, host->Outer());
  EXPECT_EQ(host->log, (std::vector<std::string>{"outer:begin", "a:begin"}));
  StepFrames(1);
  EXPECT_EQ(host->log, (std::vector<std::string>{"outer:begin", "a:begin", "a:end", "outer:after-a", "b:begin"}));
  StepFrames(1);
  EXPECT_EQ(host->log.back(), "outer:end");
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEnds) {
  auto handle = StartRoutine(*host, host->Throws());
  StepFrames(1);
  EXPECT_FALSE(handle.IsValid());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Exception, "routine broke"));
  // A further frame shows that the failed routine is not resumed, since the exception count stays
  // at one.
  StepFrames(1);
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);
}

// Stores the number of the frame in which the wait ended. Callers start the variable at -1,
// meaning still waiting, and must keep it alive until then.
Routine WaitThenMark(bool realtime, float seconds, int* frameDone) {
  if (realtime)
    co_yield WaitForSecondsRealtime(seconds);
  else
    co_yield WaitForSeconds(seconds);
  *frameDone = static_cast<int>(Time::FrameCount());
}

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealtimeDoesNot) {
  int scaled = -1;
  int real = -1;
  RoutineScheduler::Run(WaitThenMark(false, 0.5f, &scaled));
  RoutineScheduler::Run(WaitThenMark(true, 0.5f, &real));
  Time::SetTimeScale(0.0f);
  // Ten frames at scale zero add nothing to the scaled wait. It then needs five frames of 0.1 s at
  // scale one, so it ends in frame 15.
  StepFrames(10, 0.1f);
  EXPECT_EQ(scaled, -1);
  EXPECT_EQ(real, 5);  // 0.5 s of real time after five frames of 0.1 s
  Time::SetTimeScale(1.0f);
  StepFrames(5, 0.1f);
  EXPECT_EQ(scaled, 15);
}

TEST_F(RoutineTest, WaitForSecondsZeroStillWaitsAFrame) {
  int done = -1;
  // A wait of zero seconds does not finish inside the start call: the value is still -1 there and
  // becomes 1 with the first frame.
  RoutineScheduler::Run(WaitThenMark(false, 0.0f, &done));
  EXPECT_EQ(done, -1);
  StepFrames(1);
  EXPECT_EQ(done, 1);
}

Routine Steps(std::vector<std::string>* log, bool* flag) {
  log->push_back("start");
  co_yield WaitUntil([flag] { return *flag; });
  log->push_back("until");
  co_yield WaitWhile([flag] { return *flag; });
  log->push_back("while");
  co_yield WaitForEndOfFrame{};
  log->push_back("eof:" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, PredicateAndEndOfFrameWaits) {
  std::vector<std::string> log;
  // With the flag already true, WaitUntil passes at its first poll in frame 1. WaitWhile then
  // holds through frames 2 and 3, until the flag is cleared.
  bool flag = true;
  RoutineScheduler::Run(Steps(&log, &flag));
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // first poll comes next frame
  StepFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "until"}));
  StepFrames(2);
  EXPECT_EQ(log.size(), 2u);
  flag = false;
  StepFrames(1);  // while ends in the update of frame 4; end of frame of that same frame
  EXPECT_EQ(log, (std::vector<std::string>{"start", "until", "while", "eof:4"}));
}

TEST_F(RoutineTest, SchedulerPauseResumeAndKillByTag) {
  auto a = RoutineScheduler::Run(host->Ticker(), "ui");
  auto b = RoutineScheduler::Run(host->Ticker(), "ui");
  auto c = RoutineScheduler::Run(host->Ticker(), "game");
  EXPECT_EQ(host->ticks, 3);
  // Pause, Kill and KillAll return how many routines they affected, and the tag picks out two of
  // the three here.
  EXPECT_EQ(RoutineScheduler::Pause("ui"), 2);
  StepFrames(2);
  EXPECT_EQ(host->ticks, 5);  // only the game routine ran
  EXPECT_TRUE(RoutineScheduler::IsPaused(a));
  // Paused is not ended: the routine still counts as running.
  EXPECT_TRUE(RoutineScheduler::IsRunning(a));
  // Resuming by handle wakes just this one. The next frame adds 2, from `a` and the game routine,
  // while `b` stays paused until the tag kill ends it.
  RoutineScheduler::Resume(a);
  StepFrames(1);
  EXPECT_EQ(host->ticks, 7);
  EXPECT_EQ(RoutineScheduler::Kill("ui"), 2);
  EXPECT_FALSE(a.IsValid());
  EXPECT_FALSE(b.IsValid());
  EXPECT_TRUE(c.IsValid());
  EXPECT_EQ(RoutineScheduler::Kill("ui"), 0);

  auto own = StartRoutine(*host, host->Ticker());
  // One is the game routine, the last on the scheduler; `own` was started on the component.
  EXPECT_EQ(RoutineScheduler::KillAll(), 1);
  EXPECT_TRUE(own.IsValid());  // component routines are not the scheduler's
  EXPECT_EQ(RoutineScheduler::Count(), 0);
}

// A kill cannot cut short a body that is currently running. It reaches its next yield, adding 1,
// and is not resumed to add 100.
Routine KillsEverything(int* after) {
  RoutineScheduler::KillAll();  // including this very routine
  *after += 1;
  co_yield nullptr;
  *after += 100;
}

TEST_F(RoutineTest, RoutineMayKillItselfAndWaitForAnother) {
  int after = 0;
  auto victim = RoutineScheduler::Run(host->Ticker());
  RoutineScheduler::Run(KillsEverything(&after));
  StepFrames(2);
  EXPECT_EQ(after, 1);  // it runs on to its yield, then ends
  EXPECT_FALSE(victim.IsValid());

  auto worker = RoutineScheduler::Run(host->Ticker());
  std::vector<std::string> log;
  // Handle and log are passed as parameters, which a coroutine keeps in its own frame. Captures
  // would live in the lambda object instead.
  auto waiter = [](RoutineHandle w, std::vector<std::string>* out) -> Routine {
    // Yielding a handle waits until that routine has ended, and being killed counts as an end.
    co_yield w;
    out->push_back("worker ended");
  };
  RoutineScheduler::Run(waiter(worker, &log));
  StepFrames(2);
  EXPECT_TRUE(log.empty());
  RoutineScheduler::Kill(worker);
  StepFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"worker ended"}));
}

TEST_F(RoutineTest, ResetDestroysSuspendedFrames) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  // The parameter moves into the coroutine frame, making the suspended routine the sole owner of
  // the token. The weak pointer expires only if that frame is really destroyed.
  auto holder = []([[maybe_unused]] std::shared_ptr<int> keep) -> Routine {
    for (;;) co_yield WaitForSeconds(100.0f);
  };
  RoutineScheduler::Run(holder(std::move(token)));
  // Leaves a parent suspended on a nested routine, so the reset also has to deal with such a pair.
  StartRoutine(*host, host->Outer());
  Player::Reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
