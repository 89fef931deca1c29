// A broadcast with two arguments to ten listeners on the event hub, beside ten direct calls of the
// same listeners. The hub's budget is the direct calls plus one name lookup.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.hpp"
#include "kel/event_system/messenger.hpp"

namespace {

using Kel::EventSystem::Callback;
using Kel::EventSystem::Messenger;

// The direct loop and both hub benchmarks use the same ten listeners, so their figures compare the
// way of calling and not the amount of work.
constexpr int kListeners = 10;

struct Listener {
  long total = 0;
  // The cast cuts the fraction off, so 0.5 adds nothing: a call with level 3 adds 3 + 0 = 3.
  // Without noinline the direct loop could be folded into a few additions and would no longer
  // stand for ten calls.
  __attribute__((noinline)) void OnProgress(int level, float progress) { total += level + static_cast<long>(progress); }
};

Listener listeners[kListeners];

__attribute__((noinline)) void CallDirect(int level, float progress) {
  for (Listener& l : listeners) l.OnProgress(level, progress);
}

void BM_DirectCalls(benchmark::State& state) {
  int v = 0;
  for (auto _ : state) {
    CallDirect(++v, 0.5f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DirectCalls);

void BM_Broadcast(benchmark::State& state) {
  // Listeners left under this name would be called as well, so the cleanup comes before the
  // registration and again at the end.
  Messenger::Cleanup(true);
  for (Listener& l : listeners)
    Messenger::AddListener("updateprogressbar", Callback<int, float>(&l, &Listener::OnProgress));
  int v = 0;
  // An untimed first broadcast keeps one-time work, such as a first allocation, out of the count
  // read next. With v at 0 it adds 0 + 0 to each total.
  Messenger::Broadcast<int, float>("updateprogressbar", v, 0.5f);
  const long before = BenchSupport::Allocations();
  for (auto _ : state) {
    Messenger::Broadcast<int, float>("updateprogressbar", ++v, 0.5f);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_broadcast"] =
      static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(state.iterations());
  Messenger::Cleanup(true);
}
BENCHMARK(BM_Broadcast);

void BM_NameLookupOnly(benchmark::State& state) {
  Messenger::Cleanup(true);
  for (Listener& l : listeners)
    Messenger::AddListener("updateprogressbar", Callback<int, float>(&l, &Listener::OnProgress));
  // The count has to be consumed, or the compiler could drop a lookup whose result nobody uses.
  for (auto _ : state) benchmark::DoNotOptimize(Messenger::ListenerCount("updateprogressbar"));
  Messenger::Cleanup(true);
}
BENCHMARK(BM_NameLookupOnly);

}  // namespace

BENCHMARK_MAIN();
