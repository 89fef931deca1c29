#include "quova/events/async_bus/async_message_bus.hpp"

#include "engine/core/player.hpp"

namespace Quova::Events::AsyncBus {

Engine::Task<> CompletedTask() {
  // Per thread: a shared task's flags are written by whoever awaits or forgets it.
  thread_local const Engine::Task<> completed = Engine::Task<>::CompletedTask();
  return completed;
}

namespace Detail {

PendingTasks::~PendingTasks() {
  if (!array_) return;
  for (auto& slot : *array_) slot = Engine::Task<>();
  Pool::Shared8Limit().Return(array_);
}

void PendingTasks::Store(size_t index, Engine::Task<> task) {
  // An empty task from a handler is taken as "nothing to wait for".
  if (!task.IsValid() || task.IsCompletedSuccessfully()) return;
  if (index >= count_) return;
  if (!array_) array_ = Pool::Shared8Limit().Rent(static_cast<int>(count_));
  // Held per task, not by the combined one: that ends at the first failure while others run on.
  (*array_)[index] = task.IsCompleted() || !keep_ ? std::move(task) : Games::HoldUntilDone(std::move(task), keep_);
  ++stored_;
}

Engine::Task<> PendingTasks::Combine() {
  if (stored_ == 0) return CompletedTask();
  std::vector<Engine::Task<>> tasks;
  tasks.reserve(stored_);
  for (auto& slot : *array_)
    if (slot.IsValid()) tasks.push_back(slot);
  return Engine::Async::WhenAll(tasks);
}

}  // namespace Detail

namespace {
constexpr const char* kObjectName = "AsyncMessageBus";

struct BusModule final : Engine::IEngineModule {
  AsyncMessageBus bus;
  // Drops every handler (and whatever they hold) before the scene objects go.
  void Shutdown() override { bus.Dispose(); }
};
}  // namespace

AsyncMessageBus::AsyncMessageBus() : table_(std::make_shared<Detail::PipeTable>()) {}

AsyncMessageBus::AsyncMessageBus(std::vector<std::shared_ptr<IAsyncPublishFilter>> filters)
    : table_(std::make_shared<Detail::PipeTable>()) {
  std::erase(filters, nullptr);
  filters_ = std::make_shared<const FilterList>(std::move(filters));
}

AsyncMessageBus::~AsyncMessageBus() = default;

AsyncMessageBus& AsyncMessageBus::Default() { return Engine::Player::Module<BusModule>().bus; }

void AsyncMessageBus::Dispose() {
  std::unordered_map<std::type_index, std::shared_ptr<Detail::IPipe>> dropped;
  {
    std::lock_guard<std::recursive_mutex> guard(table_->lock);
    dropped.swap(table_->pipes);
    table_->disposed = true;
  }
  // The lists die here, outside the lock, in case a handler's captures dispose something.
}

bool AsyncMessageBus::IsDisposed() {
  std::lock_guard<std::recursive_mutex> guard(table_->lock);
  return table_->disposed;
}

std::shared_ptr<Detail::IPipe> AsyncMessageBus::FindPipe(std::type_index type) {
  std::lock_guard<std::recursive_mutex> guard(table_->lock);
  if (table_->disposed) throw Engine::ObjectDisposedException(kObjectName);
  auto it = table_->pipes.find(type);
  return it == table_->pipes.end() ? nullptr : it->second;
}

Engine::Task<> AsyncMessageBus::PublishErased(std::type_index type, const void* msg,
                                              const Engine::CancellationToken& cancellation) {
  std::shared_ptr<Detail::IPipe> pipe = FindPipe(type);
  if (!pipe) return CompletedTask();
  return pipe->FireErased(msg, cancellation);
}

Engine::Task<> AsyncMessageBus::PublishFiltered(std::type_index type, std::shared_ptr<const void> msg,
                                                const Engine::CancellationToken& cancellation) {
  std::shared_ptr<Detail::IPipe> pipe = FindPipe(type);
  if (!pipe) return CompletedTask();
  auto context = std::make_shared<AsyncPublishContext>(type, std::move(msg));
  return PublishWithFilterRecursiveAsync(filters_, std::move(context), cancellation, std::move(pipe));
}

Engine::Task<> AsyncMessageBus::PublishWithFilterRecursiveAsync(std::shared_ptr<const FilterList> filters,
                                                                std::shared_ptr<AsyncPublishContext> context,
                                                                Engine::CancellationToken cancellation,
                                                                std::shared_ptr<Detail::IPipe> pipe) {
  if (context->CurrentFilterIndex >= filters->size()) return pipe->FireErased(context->Message, cancellation);
  IAsyncPublishFilter& filter = *(*filters)[context->CurrentFilterIndex];
  ++context->CurrentFilterIndex;
  auto next = [filters, context, pipe](const void* nextMessage, Engine::CancellationToken nextCancellation) {
    if (nextMessage) context->Message = nextMessage;
    return PublishWithFilterRecursiveAsync(filters, context, std::move(nextCancellation), pipe);
  };
  // A filter that throws leaves the publish call as a throwing handler does; a filter's failed
  // task fails the publish's task.
  return filter.PublishFilterAsync(context->Type, context->Message, std::move(cancellation), std::move(next));
}

std::shared_ptr<Engine::IDisposable> AsyncMessageBus::SubscribeErased(std::type_index type,
                                                                      Detail::PipeFactory makePipe, const void* handler,
                                                                      const Engine::CancellationToken&) {
  std::shared_ptr<Detail::IPipe> pipe;
  {
    std::lock_guard<std::recursive_mutex> guard(table_->lock);
    if (table_->disposed) throw Engine::ObjectDisposedException(kObjectName);
    auto& slot = table_->pipes[type];
    if (!slot) slot = makePipe();
    pipe = slot;
  }
  // The list lock is taken only after the table's is released. Handlers run under their list's
  // lock and may subscribe (list, then table); holding the table's while waiting for a list
  // would close that cycle between two threads. A dispose of the bus in between leaves this
  // handler in a list nobody publishes to any more, as if it had subscribed just before.
  return pipe->AddErased(handler, table_);
}

}  // namespace Quova::Events::AsyncBus
