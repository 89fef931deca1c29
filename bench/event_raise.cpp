// Raising an Engine::Event to ten handlers, beside calling the same ten handlers directly.
// The event's budget is a ratio to the direct calls; an idle raise must not touch the heap, which
// the counting global operator new below checks.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/event.hpp"

namespace {

std::atomic<long> heapAllocations{0};

constexpr int kHandlers = 10;

struct Listener {
  long total = 0;
  // Out of line so both paths pay for a real call per handler and only the dispatch differs.
  __attribute__((noinline)) void OnValue(int v) { total += v; }
};

Listener listeners[kHandlers];

// The same handlers reached the cheapest way: a plain call per listener, no indirection object.
__attribute__((noinline)) void CallDirect(int v) {
  for (Listener& l : listeners) l.OnValue(v);
}

Engine::Event<int>& SubscribedEvent() {
  static Engine::Event<int> event = [] {
    Engine::Event<int> e;
    for (Listener& l : listeners) e += Engine::Event<int>::Handler::Bind(&l, &Listener::OnValue);
    return e;
  }();
  return event;
}

void BM_DirectCalls(benchmark::State& state) {
  int v = 0;
  for (auto _ : state) {
    CallDirect(++v);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(listeners[0].total);
}
BENCHMARK(BM_DirectCalls);

void BM_EventRaise(benchmark::State& state) {
  auto& event = SubscribedEvent();
  int v = 0;
  event.Raise(v);  // warm up outside the counted region
  const long before = heapAllocations.load();
  for (auto _ : state) {
    event.Raise(++v);
    benchmark::ClobberMemory();
  }
  const long allocations = heapAllocations.load() - before;
  state.counters["allocs_per_raise"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(listeners[0].total);
}
BENCHMARK(BM_EventRaise);

// Subscribing copies the list (copy on write); shown so the counter is seen to count.
void BM_SubscribeUnsubscribe(benchmark::State& state) {
  auto& event = SubscribedEvent();
  Listener extra;
  const auto handler = Engine::Event<int>::Handler::Bind(&extra, &Listener::OnValue);
  const long before = heapAllocations.load();
  for (auto _ : state) {
    event += handler;
    event -= handler;
  }
  state.counters["allocs_per_cycle"] = benchmark::Counter(static_cast<double>(heapAllocations.load() - before) /
                                                          static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SubscribeUnsubscribe);

}  // namespace

// Kept out of line: inlined into callers, g++ flags the malloc/free pairing as a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
