#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "quova/events/async_bus/async_message_bus.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::CancellationToken;
using Quova::Events::AsyncBus::AsyncMessageBus;
using Quova::Events::AsyncBus::CompletedTask;
using Quova::Events::AsyncBus::IMessage;

struct Tick : IMessage {};
struct Tock : IMessage {};

class AsyncMessageBusThreadsTest : public TestSupport::QuovaTest {};

// Several threads subscribe, publish (also from inside handlers) and dispose on one bus at once.
// Handlers finish synchronously, so no task leaves its thread.
TEST_F(AsyncMessageBusThreadsTest, ConcurrentSubscribePublishAndDisposeStayConsistent) {
  AsyncMessageBus bus;
  std::atomic<long> ticks{0};
  std::atomic<long> tocks{0};
  auto steady = bus.Subscribe<Tick>([&](const Tick&, CancellationToken) {
    ticks.fetch_add(1, std::memory_order_relaxed);
    (void)bus.PublishAsync(Tock{});
    return CompletedTask();
  });

  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        auto tock = bus.Subscribe<Tock>([&](const Tock&, CancellationToken) {
          tocks.fetch_add(1, std::memory_order_relaxed);
          return CompletedTask();
        });
        EXPECT_TRUE(bus.PublishAsync(Tick{}).IsCompletedSuccessfully());
        tock->Dispose();
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(ticks.load(), kThreads * kRounds);
  // Each round's own Tock handler was in the list during its own Tick.
  EXPECT_GE(tocks.load(), kThreads * kRounds);
  EXPECT_EQ(bus.SubscriberCount<Tock>(), 0u);
  steady->Dispose();
  bus.Dispose();
}

// Disposing the bus while other threads publish: each publish either runs or is refused.
TEST_F(AsyncMessageBusThreadsTest, DisposeDuringPublishesRefusesOrRuns) {
  auto bus = std::make_unique<AsyncMessageBus>();
  std::atomic<long> calls{0};
  auto subscription = bus->Subscribe<Tick>([&](const Tick&, CancellationToken) {
    calls.fetch_add(1, std::memory_order_relaxed);
    return CompletedTask();
  });
  std::atomic<long> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        try {
          (void)bus->PublishAsync(Tick{});
        } catch (const Engine::ObjectDisposedException&) {
          refused.fetch_add(1, std::memory_order_relaxed);
        }
      }
    });
  }
  bus->Dispose();
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(calls.load() + refused.load(), 600);
  subscription->Dispose();
}

}  // namespace
