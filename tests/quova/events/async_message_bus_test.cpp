/*
 * Exercises an asynchronous message bus whose handlers are chosen by message type and each return
 * a task. A publish calls its handlers one after another in subscription order, collects their
 * tasks in an array rented from a pool, and returns a task that ends when all of them have, or as
 * soon as one fails. Most tests hold handler tasks open through completion sources and finish them
 * by hand, which exposes the exact moment a publish completes. Later tests cover changes to the
 * handler list during a publish, the lifetimes of bus and message, filters wrapped around the
 * handlers, and the pool's own length rules.
 */
#include "quova/events/async_bus/async_message_bus.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::CancellationToken;
using Engine::Task;
using Engine::TaskCompletionSource;
using Quova::Events::AsyncBus::AsyncHandler;
using Quova::Events::AsyncBus::AsyncMessageBus;
using Quova::Events::AsyncBus::CompletedTask;
using Quova::Events::AsyncBus::IMessage;
using Pool = Quova::Events::AsyncBus::Internal::CappedArrayPool<Engine::Task<>>;

// The value tells messages apart when they are nested, replaced by a filter or read after the
// caller's object is gone.
struct Ping : IMessage {
  int value = 0;
};
struct Pong : IMessage {};
struct BaseMessage : IMessage {};
struct DerivedMessage : BaseMessage {};

class AsyncMessageBusTest : public TestSupport::QuovaTest {
 protected:
  // A handler that records its name and returns the given task (a finished one by default).
  AsyncHandler<Ping> Recorder(std::string name, Task<> result = CompletedTask()) {
    // Each call returns the same task, so every publish that reaches this handler shares one
    // outcome.
    return [this, name, result](const Ping&, CancellationToken) {
      calls.push_back(name);
      return result;
    };
  }

  AsyncMessageBus bus;
  std::vector<std::string> calls;
};

TEST_F(AsyncMessageBusTest, TypesWithoutHandlersCompleteAtOnce) {
  EXPECT_TRUE(bus.PublishAsync(Ping{}).IsCompletedSuccessfully());

  // A type whose last handler was removed must behave like one that never had any.
  auto subscription = bus.Subscribe<Ping>(Recorder("A"));
  subscription->Dispose();
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 0u);
  EXPECT_TRUE(bus.PublishAsync(Ping{}).IsCompletedSuccessfully());
  EXPECT_TRUE(calls.empty());
}

TEST_F(AsyncMessageBusTest, HandlersRunInSubscriptionOrderAndThePublishWaitsForAll) {
  TaskCompletionSource<> a, b, c;
  auto sa = bus.Subscribe<Ping>(Recorder("A", a.Task()));
  auto sb = bus.Subscribe<Ping>(Recorder("B", b.Task()));
  auto sc = bus.Subscribe<Ping>(Recorder("C", c.Task()));

  Task<> published = bus.PublishAsync(Ping{});
  // All three were called before PublishAsync returned, though none of their tasks had finished.
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
  // Finished out of order, C then A then B, to show that the publish waits for the last one and
  // not for the last subscriber.
  c.SetResult();
  a.SetResult();
  EXPECT_FALSE(published.IsCompleted());
  b.SetResult();
  EXPECT_TRUE(published.IsCompletedSuccessfully());
}

TEST_F(AsyncMessageBusTest, AFailingHandlerTaskFailsThePublishWhileTheOthersGoOn) {
  TaskCompletionSource<> a, b, c;
  auto sa = bus.Subscribe<Ping>(Recorder("A", a.Task()));
  auto sb = bus.Subscribe<Ping>(Recorder("B", b.Task()));
  auto sc = bus.Subscribe<Ping>(Recorder("C", c.Task()));

  Task<> published = bus.PublishAsync(Ping{});
  b.SetException(std::make_exception_ptr(std::runtime_error("B broke")));
  // Already faulted while A and C are still open: the first failure decides, and finishing those
  // two afterwards changes nothing.
  ASSERT_TRUE(published.IsFaulted());
  EXPECT_THROW(published.GetResult(), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
  a.SetResult();
  c.SetResult();

  // A cancelled handler task cancels the publish.
  TaskCompletionSource<> canceled;
  auto sd = bus.Subscribe<Ping>(Recorder("D", canceled.Task()));
  // The old handlers have to leave first, since B would hand back its faulted task again and fail
  // the second publish.
  sa->Dispose();
  sb->Dispose();
  sc->Dispose();
  Task<> second = bus.PublishAsync(Ping{});
  canceled.SetCanceled();
  EXPECT_TRUE(second.IsCanceled());
}

TEST_F(AsyncMessageBusTest, AHandlerThrowingBeforeItReturnsStopsTheLoopAndLeavesThePoolUsable) {
  TaskCompletionSource<> pending;
  auto sa = bus.Subscribe<Ping>(Recorder("A", pending.Task()));
  auto sb = bus.Subscribe<Ping>([this](const Ping&, CancellationToken) -> Task<> {
    calls.push_back("B");
    throw std::runtime_error("B threw");
  });
  auto sc = bus.Subscribe<Ping>(Recorder("C"));

  // A throw before a task exists leaves through PublishAsync itself instead of faulting the
  // returned task, and C is not reached.
  EXPECT_THROW((void)bus.PublishAsync(Ping{}), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));

  // The array of length 3 came back, emptied: the next rent gets the kept one again.
  auto first = Pool::Shared8Limit().Rent(3);
  Pool::Shared8Limit().Return(first);
  auto second = Pool::Shared8Limit().Rent(3);
  EXPECT_EQ(first.get(), second.get());
  // Slot 0 had received A's pending task before B threw. Had it stayed, a pooled array would keep
  // that task alive and show it to a later renter.
  for (const auto& slot : *second) EXPECT_FALSE(slot.IsValid());
  Pool::Shared8Limit().Return(second);
  pending.SetResult();
}

TEST_F(AsyncMessageBusTest, TheSameHandlerTwiceRunsTwiceAndEitherSubscriptionRemovesOneEntry) {
  AsyncHandler<Ping> handler = Recorder("H");
  auto first = bus.Subscribe<Ping>(handler);
  auto second = bus.Subscribe<Ping>(handler);
  (void)bus.PublishAsync(Ping{});
  EXPECT_EQ(calls.size(), 2u);

  // Entries are matched by equal handlers, not by subscription. The two calls therefore take the
  // count from 2 to 1 to 0, and the first subscription then finds nothing to remove.
  second->Dispose();
  second->Dispose();  // a second dispose finds no more equal entries than there are
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 0u);
  first->Dispose();
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 0u);
}

TEST_F(AsyncMessageBusTest, AHandlerDisposingItselfSkipsTheNextAndLeavesNoStaleSlot) {
  // First publish: D (last of four) leaves a task that never finishes in slot 3.
  TaskCompletionSource<> never;
  // A gets a new source on each publish, so aSources[n] controls publish n, counted from 0.
  std::vector<TaskCompletionSource<>> aSources;
  std::shared_ptr<Engine::IDisposable> sb;
  // Off for the first publish, so that all four slots get filled once.
  bool bDisposes = false;
  auto sa = bus.Subscribe<Ping>([&](const Ping&, CancellationToken) {
    calls.push_back("A");
    aSources.emplace_back();
    return aSources.back().Task();
  });
  sb = bus.Subscribe<Ping>([&](const Ping&, CancellationToken) {
    calls.push_back("B");
    // Reads sb through a reference, as the subscription is assigned only after Subscribe has
    // returned.
    if (bDisposes) sb->Dispose();
    return CompletedTask();
  });
  auto sc = bus.Subscribe<Ping>(Recorder("C"));
  int dCalls = 0;
  auto sd = bus.Subscribe<Ping>([&](const Ping&, CancellationToken) {
    calls.push_back("D");
    return dCalls++ == 0 ? never.Task() : CompletedTask();
  });
  Task<> first = bus.PublishAsync(Ping{});
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C", "D"}));

  // Second publish: B disposes itself, C moves into its place and is skipped, D runs from slot
  // 2. Slot 3 is never written and must not hold the first publish's task.
  calls.clear();
  bDisposes = true;
  Task<> second = bus.PublishAsync(Ping{});
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "D"}));
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 3u);
  // A's second task is all the second publish waits for, since B and D returned finished ones. A
  // leftover task in slot 3 would keep it open here.
  aSources[1].SetResult();
  EXPECT_FALSE(first.IsCompleted());
  EXPECT_TRUE(second.IsCompletedSuccessfully());

  calls.clear();
  Task<> third = bus.PublishAsync(Ping{});
  // C was skipped for one publish only; now that the list has settled, it runs in B's former
  // place.
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "C", "D"}));
  aSources[2].SetResult();
  aSources[0].SetResult();
  EXPECT_FALSE(first.IsCompleted());  // still waits for D's first task
  EXPECT_TRUE(third.IsCompletedSuccessfully());
  never.SetResult();
  EXPECT_TRUE(first.IsCompletedSuccessfully());
}

TEST_F(AsyncMessageBusTest, HandlersSubscribedDuringAPublishWaitForTheNextOne) {
  // Each handler adds another, so the list grows (and moves) while the loop runs over it.
  std::vector<std::shared_ptr<Engine::IDisposable>> added;
  int made = 0;
  // Held in a named std::function so that a handler can call it to build the next one.
  std::function<AsyncHandler<Ping>(int)> make = [&](int id) -> AsyncHandler<Ping> {
    return [&, id](const Ping&, CancellationToken) {
      added.push_back(bus.Subscribe<Ping>(make(100 + made++)));
      calls.push_back(std::to_string(id));  // reads its captures after the list moved
      return CompletedTask();
    };
  };
  for (int i = 0; i < 8; ++i) added.push_back(bus.Subscribe<Ping>(make(i)));

  Task<> first = bus.PublishAsync(Ping{});
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  // The number of handlers is fixed when the publish starts: eight run while the list grows to
  // sixteen.
  EXPECT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls.back(), "7");
  EXPECT_EQ(bus.SubscriberCount<Ping>(), 16u);

  calls.clear();
  (void)bus.PublishAsync(Ping{});
  EXPECT_EQ(calls.size(), 16u);
  // The first publish added ids 100 to 107. The second runs those too, but not the ones added
  // while it is running.
  EXPECT_EQ(calls.back(), "107");
}

TEST_F(AsyncMessageBusTest, HandlersMayPublishAndSubscribeReentrantly) {
  int depth = 0;
  TaskCompletionSource<> inner;
  auto pong = bus.Subscribe<Pong>([&](const Pong&, CancellationToken) {
    calls.push_back("pong");
    return inner.Task();
  });
  // Nested publishes of the same type with the same handler count each need their own slots.
  auto ping = bus.Subscribe<Ping>([&](const Ping& msg, CancellationToken) -> Task<> {
    calls.push_back("ping" + std::to_string(msg.value));
    // Depth is 0 and 1 for the first two pings, which publish again, and 2 for the third, which
    // stops the recursion.
    if (depth++ < 2) {
      Ping next;
      next.value = msg.value + 1;
      Task<> nested = bus.PublishAsync(next);
      Task<> other = bus.PublishAsync(Pong{});
      return Engine::Async::WhenAll(nested, other);
    }
    return CompletedTask();
  });

  Task<> outer = bus.PublishAsync(Ping{});
  // ping0 and ping1 each publish the next ping before their pong, so the whole chain goes down
  // first and both pongs follow as the calls unwind.
  EXPECT_EQ(calls, (std::vector<std::string>{"ping0", "ping1", "ping2", "pong", "pong"}));
  EXPECT_FALSE(outer.IsCompleted());
  // Both pongs returned this one task, so a single result releases every level.
  inner.SetResult();
  EXPECT_TRUE(outer.IsCompletedSuccessfully());
}

TEST_F(AsyncMessageBusTest, TheTypeArgumentSelectsTheHandlers) {
  auto base = bus.Subscribe<BaseMessage>([this](const BaseMessage&, CancellationToken) {
    calls.push_back("base");
    return CompletedTask();
  });
  auto derived = bus.Subscribe<DerivedMessage>([this](const DerivedMessage&, CancellationToken) {
    calls.push_back("derived");
    return CompletedTask();
  });
  // One object is published twice. Naming BaseMessage reaches the base handler; letting the type
  // be deduced reaches the derived handler and not the base one, in spite of the inheritance.
  DerivedMessage msg;
  (void)bus.PublishAsync<BaseMessage>(msg);
  EXPECT_EQ(calls, (std::vector<std::string>{"base"}));
  (void)bus.PublishAsync(msg);
  EXPECT_EQ(calls, (std::vector<std::string>{"base", "derived"}));
}

TEST_F(AsyncMessageBusTest, ADisposedBusRefusesPublishesAndSubscriptions) {
  auto subscription = bus.Subscribe<Ping>(Recorder("A"));
  bus.Dispose();
  // A repeated dispose must do nothing.
  bus.Dispose();
  EXPECT_TRUE(bus.IsDisposed());
  try {
    (void)bus.PublishAsync(Ping{});
    FAIL() << "publish on a disposed bus";
  } catch (const Engine::ObjectDisposedException& e) {
    EXPECT_EQ(e.ObjectName(), "AsyncMessageBus");
  }
  EXPECT_THROW(bus.Subscribe<Ping>(Recorder("B")), Engine::ObjectDisposedException);
  // A subscription may still be disposed after its bus.
  subscription->Dispose();
  EXPECT_TRUE(calls.empty());
  // The bus is disposed here too, yet the error is about the empty handler, so the handler is
  // checked before the bus state.
  EXPECT_THROW(bus.Subscribe<Ping>(AsyncHandler<Ping>()), std::invalid_argument);
}

TEST_F(AsyncMessageBusTest, SubscriptionsOutliveTheirBusHarmlessly) {
  std::shared_ptr<Engine::IDisposable> subscription;
  {
    AsyncMessageBus local;
    subscription = local.Subscribe<Ping>(Recorder("A"));
  }
  EXPECT_NO_THROW(subscription->Dispose());  // the sanitizers watch for a touch of the dead bus
}

TEST_F(AsyncMessageBusTest, TheDefaultBusIsFreshForEachEngine) {
  AsyncMessageBus& first = AsyncMessageBus::Default();
  EXPECT_EQ(&first, &AsyncMessageBus::Default());
  auto subscription = first.Subscribe<Ping>(Recorder("A"));
  EXPECT_EQ(first.SubscriberCount<Ping>(), 1u);
  // The old bus is replaced, so the reference taken above is not used again and each check below
  // asks for the default bus anew.
  Engine::Player::Reset();
  EXPECT_EQ(AsyncMessageBus::Default().SubscriberCount<Ping>(), 0u);
  EXPECT_FALSE(AsyncMessageBus::Default().IsDisposed());
}

// Coroutine handlers keep the message reference across their waits; the bus keeps the message
// alive for that long, also after the publish's own task has failed.
struct Reader {
  std::vector<int> seen;
  // The coroutine holds a reference, not a copy, so both reads depend on the message outliving the
  // waits between them.
  Task<> Read(const Ping& msg, CancellationToken) {
    co_await Engine::Async::NextFrame();
    seen.push_back(msg.value);
    co_await Engine::Async::NextFrame();
    seen.push_back(msg.value);
  }
  Task<> Fail(const Ping&, CancellationToken) {
    co_await Engine::Async::NextFrame();
    throw std::runtime_error("early");
  }
};

TEST_F(AsyncMessageBusTest, AHandlerReadsTheMessageAfterItsWaitsEvenWhenThePublishFailedFirst) {
  Reader reader;
  auto failing = bus.Subscribe<Ping>(AsyncHandler<Ping>::Bind(&reader, &Reader::Fail));
  auto reading = bus.Subscribe<Ping>(AsyncHandler<Ping>::Bind(&reader, &Reader::Read));
  Task<> published;
  {
    // Allocated separately so that its life really ends with this scope, before either handler
    // resumes.
    auto msg = std::make_unique<Ping>();
    msg->value = 7;
    published = bus.PublishAsync(*msg);
  }  // the caller's message is gone
  // After one frame Fail has thrown while Read still has its second wait ahead. The message must
  // stay until Read is done, which takes another frame.
  StepFrames(1);
  EXPECT_TRUE(published.IsFaulted());
  StepFrames(2);
  EXPECT_EQ(reader.seen, (std::vector<int>{7, 7}));
}

// Filters run in list order around the handlers; each may replace the message, and one that
// does not call on ends the publish without any handler.
class Doubler final : public Quova::Events::AsyncBus::AsyncPublishFilter<Ping> {
 public:
  explicit Doubler(std::vector<std::string>& log) : log_(log) {}
  bool stop = false;
  // Not a coroutine: the doubled message is a local that ends on return, even if the rest of the
  // chain is still pending. The out entry marks the return of the next step, not its completion.
  Task<> FilterAsync(const Ping& msg, CancellationToken token, TypedNext next) override {
    log_.push_back("doubler in " + std::to_string(msg.value));
    if (stop) return CompletedTask();
    Ping doubled;
    doubled.value = msg.value * 2;
    Task<> rest = next(doubled, token);
    log_.push_back("doubler out");
    return rest;
  }

 private:
  std::vector<std::string>& log_;
};
class Waiter final : public Quova::Events::AsyncBus::IAsyncPublishFilter {
 public:
  explicit Waiter(std::vector<std::string>& log) : log_(log) {}
  // Untyped, so it sees messages of every type, as a type index and a plain pointer. That pointer
  // is passed on after the wait and must still be valid then.
  Task<> PublishFilterAsync(std::type_index, const void* msg, CancellationToken token, Next next) override {
    log_.push_back("waiter");
    co_await Engine::Async::NextFrame();  // the caller's message is gone by now
    co_await next(msg, token);
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(AsyncMessageBusTest, FiltersRunInOrderMayReplaceTheMessageOrEndThePublish) {
  auto doubler = std::make_shared<Doubler>(calls);
  // List order is call order: the waiter is outermost and the doubler sits next to the handlers.
  AsyncMessageBus filtered({std::make_shared<Waiter>(calls), doubler});
  auto subscription = filtered.Subscribe<Ping>([this](const Ping& msg, CancellationToken) {
    calls.push_back("handler " + std::to_string(msg.value));
    return CompletedTask();
  });
  auto pongs = filtered.Subscribe<Pong>([this](const Pong&, CancellationToken) {
    calls.push_back("pong");
    return CompletedTask();
  });
  Task<> published;
  {
    auto msg = std::make_unique<Ping>();
    msg->value = 3;
    published = filtered.PublishAsync(*msg);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"waiter"}));
  StepFrames(1);
  // 3 is doubled to 6 before the handler sees it. The handler runs inside the doubler's call to
  // the next step, so its entry comes before the out entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"waiter", "doubler in 3", "handler 6", "doubler out"}));
  EXPECT_TRUE(published.IsCompletedSuccessfully());

  calls.clear();
  doubler->stop = true;
  published = filtered.PublishAsync(Ping{});
  StepFrames(1);
  // Without a call to the next step no handler runs, yet the publish still counts as completed.
  EXPECT_EQ(calls, (std::vector<std::string>{"waiter", "doubler in 0"}));
  EXPECT_TRUE(published.IsCompletedSuccessfully());

  calls.clear();
  published = filtered.PublishAsync(Pong{});  // the typed filter lets other types through
  StepFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"waiter", "pong"}));
  EXPECT_TRUE(bus.PublishAsync(Ping{}).IsCompletedSuccessfully());  // a bus without filters
}

TEST(CappedArrayPoolTest, RentsFollowTheLengthRules) {
  Quova::Events::AsyncBus::Internal::CappedArrayPool<int> pool(8);
  using IntPool = decltype(pool);
  // Zero and negative lengths share one empty array instead of failing.
  EXPECT_EQ(pool.Rent(0), IntPool::EmptyArray());
  EXPECT_EQ(pool.Rent(-2), IntPool::EmptyArray());
  EXPECT_TRUE(IntPool::EmptyArray()->empty());

  // Longer than the limit of 8, so the pool makes a new array each time and keeps none.
  auto nine = pool.Rent(9);
  auto nineAgain = pool.Rent(9);
  EXPECT_NE(nine, nineAgain);
  EXPECT_EQ(nine->size(), 9u);
  pool.Return(nine);

  // One array is kept per length. While it is out, further rents of that length get arrays of
  // their own.
  auto kept = pool.Rent(3);
  auto overlapping = pool.Rent(3);
  EXPECT_NE(kept, overlapping);
  EXPECT_EQ(overlapping->size(), 3u);
  pool.Return(overlapping);
  pool.Return(overlapping);  // a fresh array, returned twice, must not free the kept one
  auto third = pool.Rent(3);
  EXPECT_NE(third, kept);
  pool.Return(kept);
  pool.Return(third);
  // Both arrays have been returned, and the one handed out again is the one kept from the first
  // rent.
  EXPECT_EQ(pool.Rent(3), kept);
}

}  // namespace
