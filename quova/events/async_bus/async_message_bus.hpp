#pragma once
#include <concepts>
#include <functional>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/delegate.hpp"
#include "engine/core/disposable.hpp"
#include "engine/tasks/async.hpp"
#include "quova/events/async_bus/capped_array_pool.hpp"
#include "quova/systemext/hold_until_done.hpp"

namespace Quova::Events::AsyncBus {

// Marker of the classes that may be published.
struct IMessage {};

// A handler: runs synchronously up to its first wait inside the publish, then on the frame loop.
// The message it is given is the bus's own copy, kept alive until the handler's task has ended,
// so a coroutine handler may read it after its waits.
template <class T>
using AsyncHandler = Engine::Delegate<Engine::Task<>(const T&, Engine::CancellationToken)>;

// A finished task, one per thread, shared by copy. Handlers that finish synchronously return it
// so that a publish to them allocates nothing.
Engine::Task<> CompletedTask();

namespace Detail {

class PipeTable;

// One message type's handler list; the concrete list is Pipe<T>.
class IPipe {
 public:
  virtual ~IPipe() = default;
  virtual Engine::Task<> FireErased(const void* msg, const Engine::CancellationToken& cancellation) = 0;
  virtual std::shared_ptr<Engine::IDisposable> AddErased(const void* handler, std::weak_ptr<PipeTable> table) = 0;
  virtual size_t Count() = 0;

 protected:
  std::recursive_mutex listLock_;
};
using PipeFactory = std::shared_ptr<IPipe> (*)();

// The bus's type table and its lock, shared with the subscriptions so that one disposed after the
// bus itself is gone does nothing instead of touching freed memory.
class PipeTable {
 public:
  std::shared_ptr<IPipe> Find(std::type_index type) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = pipes.find(type);
    return it == pipes.end() ? nullptr : it->second;
  }

  std::recursive_mutex lock;
  bool disposed = false;
  std::unordered_map<std::type_index, std::shared_ptr<IPipe>> pipes;
};

// Task slots of one publish. Only tasks that have not already succeeded take a slot, and the
// array is rented at the first of them, so handlers that finish at once cost no array. Slots
// that were never written stay empty and count as completed; the destructor empties what it
// wrote and returns the array, also when a handler throws.
class PendingTasks {
 public:
  // `keep` is held by every stored task until that task has ended.
  PendingTasks(size_t count, std::shared_ptr<const void> keep) : count_(count), keep_(std::move(keep)) {}
  PendingTasks(const PendingTasks&) = delete;
  PendingTasks& operator=(const PendingTasks&) = delete;
  ~PendingTasks();

  void Store(size_t index, Engine::Task<> task);
  // One task over every stored task: the when-all of the task library.
  Engine::Task<> Combine();

 private:
  using Pool = Internal::CappedArrayPool<Engine::Task<>>;
  size_t count_;
  std::shared_ptr<const void> keep_;
  size_t stored_ = 0;
  Pool::Array array_;
};

// The bus's copy of a published message, which its handlers read for as long as their tasks run.
// Copies are recycled per thread and message type, so a publish whose handlers all finish at
// once allocates nothing once warm; a copy still held by a running handler is left to it.
template <class T>
class MessageLease {
 public:
  explicit MessageLease(const T& msg) : copy_(Rent(msg)) {}
  MessageLease(const MessageLease&) = delete;
  MessageLease& operator=(const MessageLease&) = delete;
  ~MessageLease() {
    auto& free = Free();
    if (copy_.use_count() == 1 && free.size() < kKept) free.push_back(std::move(copy_));
  }
  const T& Message() const { return *copy_; }
  std::shared_ptr<const void> Keep() const { return copy_; }

 private:
  static constexpr size_t kKept = 4;
  static std::vector<std::shared_ptr<T>>& Free() {
    thread_local std::vector<std::shared_ptr<T>> free;
    return free;
  }
  static std::shared_ptr<T> Rent(const T& msg) {
    if constexpr (std::is_copy_assignable_v<T>) {
      auto& free = Free();
      if (!free.empty()) {
        auto copy = std::move(free.back());
        free.pop_back();
        *copy = msg;
        return copy;
      }
    }
    return std::make_shared<T>(msg);
  }
  std::shared_ptr<T> copy_;
};

template <class T>
class Pipe;

template <class T>
class Subscription final : public Engine::IDisposable {
 public:
  Subscription(std::weak_ptr<PipeTable> table, AsyncHandler<T> subscriber)
      : table_(std::move(table)), subscriber_(std::move(subscriber)) {}
  // Removes the first equal entry of the type's list; again, or after the bus was disposed,
  // it does nothing.
  void Dispose() override {
    auto table = table_.lock();
    if (!table) return;
    auto pipe = table->Find(typeid(T));
    if (!pipe) return;
    static_cast<Pipe<T>&>(*pipe).RemoveSubscriber(subscriber_);
  }

 private:
  std::weak_ptr<PipeTable> table_;
  AsyncHandler<T> subscriber_;
};

template <class T>
class Pipe final : public IPipe {
 public:
  void AddSubscriber(const AsyncHandler<T>& subscriber) {
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    subscribers_.push_back(subscriber);
  }
  void RemoveSubscriber(const AsyncHandler<T>& subscriber) {
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) {
      if (*it == subscriber) {
        subscribers_.erase(it);
        return;
      }
    }
  }

  // Calls the handlers in list order, each one's synchronous part before the next is called.
  // The position advances past a handler that removed itself, so the handler that moved into its
  // place waits for the next publish. Handlers added during the publish also wait for the next
  // one: the loop stops at the count it started with, which is the size of its task slots.
  // The handlers read the bus's copy of `msg`, so the caller's object may go once this returns.
  Engine::Task<> FireAllAsync(const T& msg, const Engine::CancellationToken& cancellation) {
    std::unique_lock<std::recursive_mutex> guard(listLock_);
    const size_t count = subscribers_.size();
    if (count == 0) return CompletedTask();
    MessageLease<T> lease(msg);
    PendingTasks pending(count, lease.Keep());
    for (size_t i = 0; i < count && i < subscribers_.size(); ++i) {
      // A copy: the handler may add or remove entries, which moves the list's elements.
      const AsyncHandler<T> handler = subscribers_[i];
      pending.Store(i, handler(lease.Message(), cancellation));
    }
    guard.unlock();
    return pending.Combine();
  }

  Engine::Task<> FireErased(const void* msg, const Engine::CancellationToken& cancellation) override {
    return FireAllAsync(*static_cast<const T*>(msg), cancellation);
  }
  std::shared_ptr<Engine::IDisposable> AddErased(const void* handler, std::weak_ptr<PipeTable> table) override {
    const auto& subscriber = *static_cast<const AsyncHandler<T>*>(handler);
    AddSubscriber(subscriber);
    return std::make_shared<Subscription<T>>(std::move(table), subscriber);
  }
  size_t Count() override {
    std::lock_guard<std::recursive_mutex> guard(listLock_);
    return subscribers_.size();
  }

 private:
  std::vector<AsyncHandler<T>> subscribers_;
};

template <class T>
std::shared_ptr<IPipe> MakePipe() {
  return std::make_shared<Pipe<T>>();
}

}  // namespace Detail

// Where a publish stands in the bus's filter chain: the message type, the message the next step
// gets (a filter may replace it) and the position of the next filter.
class AsyncPublishContext {
 public:
  AsyncPublishContext(std::type_index type, std::shared_ptr<const void> msg)
      : Type(type), Message(msg.get()), original_(std::move(msg)) {}

  template <class T>
  const T& MessageAs() const {
    return *static_cast<const T*>(Message);
  }

  std::type_index Type;
  const void* Message;
  size_t CurrentFilterIndex = 0;

 private:
  std::shared_ptr<const void> original_;  // the bus's copy, alive while the chain runs
};

// A step run before the handlers of every publish, in the bus's filter order. It may do work
// before and after the rest of the chain, hand `next` another message of the same type or
// another token, or end the publish by not calling `next` (then no handler runs and the
// publish's task is the filter's). A message handed to `next` needs to live only until `next`
// returns: the handlers read the bus's own copy.
class IAsyncPublishFilter {
 public:
  using Next = std::function<Engine::Task<>(const void* msg, Engine::CancellationToken cancellation)>;
  virtual ~IAsyncPublishFilter() = default;
  virtual Engine::Task<> PublishFilterAsync(std::type_index type, const void* msg, Engine::CancellationToken cancellation,
                                            Next next) = 0;
};

// A filter written for one message type; publishes of other types pass through it unchanged.
template <class T>
class AsyncPublishFilter : public IAsyncPublishFilter {
 public:
  using TypedNext = std::function<Engine::Task<>(const T& msg, Engine::CancellationToken cancellation)>;
  // The typed step, named apart so that overriding it does not hide the erased one.
  virtual Engine::Task<> FilterAsync(const T& msg, Engine::CancellationToken cancellation, TypedNext next) = 0;

  Engine::Task<> PublishFilterAsync(std::type_index type, const void* msg, Engine::CancellationToken cancellation,
                                    Next next) final {
    if (type != std::type_index(typeid(T))) return next(msg, std::move(cancellation));
    return FilterAsync(*static_cast<const T*>(msg), std::move(cancellation),
                              [next = std::move(next)](const T& m, Engine::CancellationToken token) {
                                return next(&m, std::move(token));
                              });
  }
};

// The sending side of the bus.
class IAsyncPublisher {
 public:
  virtual ~IAsyncPublisher() = default;

  // Calls every handler subscribed to exactly T (the type argument, not the message's run-time
  // class) and returns a task that completes when all of their tasks have; it fails (or is
  // cancelled) with the first handler task that does. A handler that throws before returning its
  // task stops the loop and the exception leaves this call.
  template <class T>
    requires std::derived_from<T, IMessage>
  Engine::Task<> PublishAsync(const T& msg, Engine::CancellationToken cancellation = {}) {
    // Filters may wait before the handlers run, so the chain works on a copy of its own.
    if (HasFilters()) return PublishFiltered(typeid(T), std::make_shared<const T>(msg), cancellation);
    return PublishErased(typeid(T), &msg, cancellation);
  }

 protected:
  virtual Engine::Task<> PublishErased(std::type_index type, const void* msg,
                                       const Engine::CancellationToken& cancellation) = 0;
  virtual bool HasFilters() const { return false; }
  virtual Engine::Task<> PublishFiltered(std::type_index type, std::shared_ptr<const void> msg,
                                         const Engine::CancellationToken& cancellation) {
    return PublishErased(type, msg.get(), cancellation);
  }
};

// The receiving side of the bus.
class IAsyncSubscriber {
 public:
  virtual ~IAsyncSubscriber() = default;

  // Appends `action` to T's list; the returned subscription removes it again. The token is
  // accepted for the contract's sake; a subscription lasts until it or the bus is disposed.
  // Throws std::invalid_argument for an empty handler.
  template <class T>
  std::shared_ptr<Engine::IDisposable> Subscribe(AsyncHandler<T> action, Engine::CancellationToken cancellation = {}) {
    if (!action) throw std::invalid_argument("AsyncMessageBus.Subscribe: the handler is empty");
    return SubscribeErased(typeid(T), &Detail::MakePipe<T>, &action, cancellation);
  }

 protected:
  virtual std::shared_ptr<Engine::IDisposable> SubscribeErased(std::type_index type, Detail::PipeFactory makePipe,
                                                               const void* handler,
                                                               const Engine::CancellationToken& cancellation) = 0;
};

// In-process typed message bus. Locks (all re-entrant): the type table and one per handler list.
// The table's is held only for look-ups and never while a list's is taken, and handlers run
// under their own list's lock alone, so a handler may publish, subscribe or dispose during its
// synchronous part. Safe from several threads; the handlers' tasks follow the task library's
// rules (main thread in the game). Across threads, two handlers that publish each other's types
// wait on each other's lists, as any lock held around a callback would.
class AsyncMessageBus final : public IAsyncPublisher, public IAsyncSubscriber, public Engine::IDisposable {
 public:
  AsyncMessageBus();
  // A bus whose publishes pass through `filters`, in this order, before the handlers.
  explicit AsyncMessageBus(std::vector<std::shared_ptr<IAsyncPublishFilter>> filters);
  AsyncMessageBus(const AsyncMessageBus&) = delete;
  AsyncMessageBus& operator=(const AsyncMessageBus&) = delete;
  ~AsyncMessageBus() override;

  // The process-wide bus (one per engine run, so each test starts with a fresh one). Main thread.
  static AsyncMessageBus& Default();

  // Empties the type table and refuses further publishes and subscriptions for good. A publish
  // that already found its list goes on with it.
  void Dispose() override;
  bool IsDisposed();

  // Handlers now in T's list (0 when T has no list).
  template <class T>
  size_t SubscriberCount() {
    auto pipe = table_->Find(typeid(T));
    return pipe ? pipe->Count() : 0;
  }

 protected:
  Engine::Task<> PublishErased(std::type_index type, const void* msg,
                               const Engine::CancellationToken& cancellation) override;
  bool HasFilters() const override { return filters_ && !filters_->empty(); }
  Engine::Task<> PublishFiltered(std::type_index type, std::shared_ptr<const void> msg,
                                 const Engine::CancellationToken& cancellation) override;
  std::shared_ptr<Engine::IDisposable> SubscribeErased(std::type_index type, Detail::PipeFactory makePipe,
                                                       const void* handler,
                                                       const Engine::CancellationToken& cancellation) override;

 private:
  using FilterList = std::vector<std::shared_ptr<IAsyncPublishFilter>>;
  std::shared_ptr<Detail::IPipe> FindPipe(std::type_index type);
  static Engine::Task<> PublishWithFilterRecursiveAsync(std::shared_ptr<const FilterList> filters,
                                                        std::shared_ptr<AsyncPublishContext> context,
                                                        Engine::CancellationToken cancellation,
                                                        std::shared_ptr<Detail::IPipe> pipe);

  std::shared_ptr<Detail::PipeTable> table_;
  // Read-only once built; shared with the chains still running, which may outlive the bus.
  std::shared_ptr<const FilterList> filters_;
};

}  // namespace Quova::Events::AsyncBus
