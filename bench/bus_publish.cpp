// One message published on the async message bus to ten handlers that finish at once, beside ten
// direct calls of the same handlers. Budget: at most 5x the direct calls, and no heap allocation
// per publish once warm.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "quova/events/async_bus/async_message_bus.hpp"

namespace {

using Engine::CancellationToken;
using Engine::Task;
using Quova::Events::AsyncBus::AsyncHandler;
using Quova::Events::AsyncBus::AsyncMessageBus;
using Quova::Events::AsyncBus::CompletedTask;
using Quova::Events::AsyncBus::IMessage;

constexpr int kHandlers = 10;

struct LevelStarted : IMessage {
  int level = 0;
};

struct Handler {
  long total = 0;
  __attribute__((noinline)) Task<> OnLevelStarted(const LevelStarted& msg, CancellationToken) {
    total += msg.level;
    return CompletedTask();
  }
};

Handler handlers[kHandlers];

__attribute__((noinline)) void CallDirect(const LevelStarted& msg, const CancellationToken& token) {
  for (Handler& h : handlers) {
    Task<> task = h.OnLevelStarted(msg, token);
    benchmark::DoNotOptimize(task.IsCompleted());
  }
}

void BM_DirectCalls(benchmark::State& state) {
  LevelStarted msg;
  CancellationToken token;
  for (auto _ : state) {
    ++msg.level;
    CallDirect(msg, token);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DirectCalls);

void BM_Publish(benchmark::State& state) {
  AsyncMessageBus bus;
  std::vector<std::shared_ptr<Engine::IDisposable>> subscriptions;
  for (Handler& h : handlers)
    subscriptions.push_back(
        bus.Subscribe<LevelStarted>(AsyncHandler<LevelStarted>::Bind(&h, &Handler::OnLevelStarted)));
  LevelStarted msg;
  (void)bus.PublishAsync(msg);  // warm-up
  const long before = BenchSupport::Allocations();
  for (auto _ : state) {
    ++msg.level;
    Task<> task = bus.PublishAsync(msg);
    benchmark::DoNotOptimize(task.IsCompleted());
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_publish"] =
      static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(state.iterations());
  for (auto& s : subscriptions) s->Dispose();
}
BENCHMARK(BM_Publish);

}  // namespace

BENCHMARK_MAIN();
