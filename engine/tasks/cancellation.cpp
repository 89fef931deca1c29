/*
 * Keeps cancellation callbacks as a linked list on a shared state, which sources and tokens hold
 * strongly and registrations only weakly. Register links a node at the tail, and a cancel takes
 * nodes off the head until the list is empty, so callbacks run in registration order. Callback
 * nodes are recycled through the state's free list, so a registration compares ids before it
 * touches its node. Linked sources are built from the same parts: each parent token gets a
 * callback that cancels the child state.
 */
#include "engine/tasks/cancellation.hpp"

#include <stdexcept>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/tasks/task_module.hpp"

namespace Engine {
namespace Detail {

CancellationState::~CancellationState() {
  // A zero id makes the wait's own destructor and resume skip Unlink, which would otherwise reach
  // into this ended state.
  for (RegistrationNode* list : {head, free}) {
    while (list) {
      RegistrationNode* next = list->next;
      if (list->run)
        list->id = 0;  // owned by a wait that borrowed this state: it never touches it again
      else
        delete static_cast<CallbackNode*>(list);
      list = next;
    }
  }
}

RegistrationNode* CancellationState::Add(std::function<void()> callback) {
  // The free list holds only callback nodes, because Remove returns early for owned ones, so the
  // cast holds.
  CallbackNode* node = static_cast<CallbackNode*>(free);
  if (node) {
    free = node->next;
  } else {
    node = new CallbackNode;
  }
  node->callback = std::move(callback);
  Link(node);
  return node;
}

void CancellationState::Remove(RegistrationNode* node) {
  Unlink(node);
  // Unlink has already cleared `next`, so the field can now chain the free list.
  if (node->run) return;
  node->next = free;
  free = node;
  static_cast<CallbackNode*>(node)->callback = nullptr;
}

void CancelState(const std::shared_ptr<CancellationState>& state) {
  if (!state || state->canceled) return;
  // Set before any callback runs: a nested cancel returns at once, and a Register made by a
  // callback runs directly instead of growing the list.
  state->canceled = true;
  if (state->timerId) {
    if (TaskModule* m = TaskModule::Current(); m && m->Generation() == state->timerModule)
      m->RemoveTimer(state->timerId);
    state->timerId = 0;
  }
  // One at a time: a callback may register or dispose others (resumed waits unhook themselves).
  auto keepAlive = state;
  while (state->head) {
    if (RegistrationNode* owned = state->head; owned->run) {
      // Unlinked before it runs, since `run` may resume the wait that holds the node, and that
      // wait must find id 0.
      state->Remove(owned);
      owned->run(*owned);  // an engine awaitable's cancel: it does not throw
      continue;
    }
    // Moved out first because Remove clears the node's callback and frees the node for reuse by a
    // Register.
    auto callback = std::move(static_cast<CallbackNode*>(state->head)->callback);
    state->Remove(state->head);
    // A throwing callback is logged, so the ones after it still run.
    try {
      if (callback) callback();
    } catch (const std::exception& e) {
      Log::Exception(e);
    } catch (...) {
      Log::Exception("Unknown exception in a cancellation callback");
    }
  }
}

}  // namespace Detail

CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept
    : state_(std::move(other.state_)), node_(std::exchange(other.node_, nullptr)), id_(std::exchange(other.id_, 0)) {}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(
    CancellationTokenRegistration&& other) noexcept {
  if (this != &other) {
    Dispose();
    state_ = std::move(other.state_);
    node_ = std::exchange(other.node_, nullptr);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void CancellationTokenRegistration::Dispose() {
  if (id_ == 0) return;
  // If a node registered with id 1 was recycled and now has id 2, the stale registration leaves it
  // alone. When the state is gone the node is not read.
  if (auto state = state_.lock(); state && node_->id == id_) state->Remove(node_);
  id_ = 0;
  node_ = nullptr;
  state_.reset();
}

bool CancellationTokenRegistration::IsRegistered() const {
  if (id_ == 0) return false;
  auto state = state_.lock();
  return state && node_->id == id_;
}

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!state_ || !callback) return {};
  // Here an exception from the callback reaches the caller, unlike during a cancel.
  if (state_->canceled) {
    callback();
    return {};
  }
  Detail::RegistrationNode* node = state_->Add(std::move(callback));
  return CancellationTokenRegistration(state_, node, node->id);
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<Detail::CancellationState>()) {}

void CancellationTokenSource::Cancel() {
  if (state_->disposed) return;
  Detail::CancelState(state_);
}

void CancellationTokenSource::CancelAfter(double seconds, bool ignoreTimeScale) {
  // Written as a negated comparison so that NaN is rejected too.
  if (!(seconds >= 0.0)) throw std::invalid_argument("CancelAfter: the delay must not be negative");
  if (state_->disposed || state_->canceled) return;
  TaskModule& module = TaskModule::Get();
  // A timer id counts only for the module generation that issued it; one from another generation
  // is just dropped.
  if (state_->timerId && state_->timerModule == module.Generation()) module.RemoveTimer(state_->timerId);
  state_->timerId = 0;
  if (seconds == 0.0) {
    Cancel();
    return;
  }
  state_->timerId = module.AddTimer(state_, seconds, ignoreTimeScale);
  state_->timerModule = module.Generation();
}

void CancellationTokenSource::Dispose() {
  if (state_->disposed) return;
  state_->disposed = true;
  if (state_->timerId) {
    if (TaskModule* m = TaskModule::Current(); m && m->Generation() == state_->timerModule)
      m->RemoveTimer(state_->timerId);
    state_->timerId = 0;
  }
  // Destroying the links unregisters this state's callbacks from its parents.
  state_->parentLinks.clear();
}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
  CancellationTokenSource linked;
  // A strong capture would let a parent's callback keep the linked state alive after its own
  // holders are gone.
  std::weak_ptr<Detail::CancellationState> weak = linked.state_;
  for (const auto& token : tokens) {
    if (!token.CanBeCanceled()) continue;
    if (token.IsCancellationRequested()) {
      linked.Cancel();
      break;
    }
    linked.state_->parentLinks.push_back(token.Register([weak] {
      if (auto s = weak.lock(); s && !s->disposed) Detail::CancelState(s);
    }));
  }
  return linked;
}

}  // namespace Engine
