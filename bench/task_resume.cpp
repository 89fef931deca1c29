#include <benchmark/benchmark.h>

#include <coroutine>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/tasks/async.hpp"
#include "engine/tasks/cancellation.hpp"

// Resuming 10,000 tasks that wait for the next frame, against resuming 10,000 bare coroutine
// handles from a list (the floor for any scheduler). Budget: at most 2x the bare resume.
namespace {

constexpr int kTasks = 10000;

struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Bare BareLoop(int& counter) {
  for (;;) {
    ++counter;
    co_await std::suspend_always{};
  }
}

void BM_BareHandleResume(benchmark::State& state) {
  int counter = 0;
  std::vector<std::coroutine_handle<>> handles;
  for (int i = 0; i < kTasks; ++i) handles.push_back(BareLoop(counter).handle);
  for (auto _ : state) {
    for (auto h : handles) h.resume();
    benchmark::DoNotOptimize(counter);
  }
  for (auto h : handles) h.destroy();
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_BareHandleResume);

// One frame step per iteration with every task started, then the reset that ends them.
void StepTasks(benchmark::State& state, const int& counter) {
  for (auto _ : state) {
    Engine::Player::Step(1.0f / 60.0f);
    benchmark::DoNotOptimize(counter);
  }
  Engine::Player::Reset();
  state.SetItemsProcessed(state.iterations() * kTasks);
}

Engine::Task<> NextFrameLoop(int& counter) {
  for (;;) {
    ++counter;
    co_await Engine::Async::NextFrame();
  }
}

// One frame step with every task waiting; the step itself adds a fixed cost that the baseline
// below (an empty frame) shows.
void BM_TaskNextFrameResume(benchmark::State& state) {
  Engine::Player::Reset();
  int counter = 0;
  for (int i = 0; i < kTasks; ++i) NextFrameLoop(counter).Forget();
  StepTasks(state, counter);
}
BENCHMARK(BM_TaskNextFrameResume);

Engine::Task<> TokenLoop(int& counter, Engine::CancellationToken token) {
  for (;;) {
    ++counter;
    co_await Engine::Async::NextFrame(token);
  }
}

// The same wait with a cancellation token. The loop takes its token as a parameter, as a level's
// routines do, so the slot its waits keep between frames lives in its frame.
void BM_TaskTokenNextFrameResume(benchmark::State& state) {
  Engine::Player::Reset();
  int counter = 0;
  Engine::CancellationTokenSource cts;
  for (int i = 0; i < kTasks; ++i) TokenLoop(counter, cts.Token()).Forget();
  StepTasks(state, counter);
}
BENCHMARK(BM_TaskTokenNextFrameResume);

struct Owner {
  Engine::CancellationToken token;
};

Engine::Task<> OwnerTokenLoop(int& counter, const Owner* owner) {
  for (;;) {
    ++counter;
    co_await Engine::Async::NextFrame(owner->token);
  }
}

// The same with the token read from an object the loop is given (a component's or a screen's own
// token): the loop takes no token parameter, so its waits' slot comes from the frame pool.
void BM_TaskOwnerTokenNextFrameResume(benchmark::State& state) {
  Engine::Player::Reset();
  int counter = 0;
  Engine::CancellationTokenSource cts;
  const Owner owner{cts.Token()};
  for (int i = 0; i < kTasks; ++i) OwnerTokenLoop(counter, &owner).Forget();
  StepTasks(state, counter);
}
BENCHMARK(BM_TaskOwnerTokenNextFrameResume);

Engine::Task<> SubStep() { co_await Engine::Async::NextFrame(); }

Engine::Task<> SubTaskLoop(int& counter) {
  for (;;) {
    ++counter;
    co_await SubStep();
  }
}

// Awaiting a fresh sub-task that waits for the next frame: a frame, a state and a continuation.
void BM_TaskSubTaskResume(benchmark::State& state) {
  Engine::Player::Reset();
  int counter = 0;
  for (int i = 0; i < kTasks; ++i) SubTaskLoop(counter).Forget();
  StepTasks(state, counter);
}
BENCHMARK(BM_TaskSubTaskResume);

void BM_EmptyFrame(benchmark::State& state) {
  Engine::Player::Reset();
  (void)Engine::TaskModule::Get();
  for (auto _ : state) Engine::Player::Step(1.0f / 60.0f);
  Engine::Player::Reset();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
