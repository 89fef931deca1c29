#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

// Signals that an awaited operation was cancelled. A type of its own (not a runtime_error) so a
// catch can tell a cancellation from every other failure.
class OperationCanceledException : public std::exception {
 public:
  OperationCanceledException() = default;
  explicit OperationCanceledException(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_ = "The operation was canceled.";
};

namespace Detail {
struct CancellationState;
struct RegistrationNode;
}  // namespace Detail

// Keeps a callback registered on a token; destroying or disposing it unregisters the callback.
class [[nodiscard]] CancellationTokenRegistration {
 public:
  CancellationTokenRegistration() = default;
  CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept;
  CancellationTokenRegistration& operator=(CancellationTokenRegistration&& other) noexcept;
  CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
  CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
  ~CancellationTokenRegistration() { Dispose(); }

  void Dispose();
  bool IsRegistered() const;

 private:
  friend class CancellationToken;
  CancellationTokenRegistration(std::weak_ptr<Detail::CancellationState> state, Detail::RegistrationNode* node,
                                uint64_t id)
      : state_(std::move(state)), node_(node), id_(id) {}
  // The node is only touched while the state lives; the id tells whether it is still this one.
  std::weak_ptr<Detail::CancellationState> state_;
  Detail::RegistrationNode* node_ = nullptr;
  uint64_t id_ = 0;
};

namespace Detail {
// One registered callback, linked into its state's list in registration order. Nodes that ended
// go to the state's free list, so a token that is waited on again and again allocates nothing.
// A node may also live inside its owner (a waiting awaitable): `run` then stands in for the
// callback, the state links and unlinks it but never frees or reuses it, and registering costs no
// more than the link.
struct RegistrationNode {
  uint64_t id = 0;  // 0: free (or, for an owned node, not linked)
  RegistrationNode* prev = nullptr;
  RegistrationNode* next = nullptr;
  void (*run)(RegistrationNode&) = nullptr;  // set: an owned node
  void* context = nullptr;                   // what `run` acts on
};
// A node of Register, which carries its callback; an owned node carries none, so a waiting frame
// holds only the link.
struct CallbackNode : RegistrationNode {
  std::function<void()> callback;
};

// Shared from itself so a wait that borrowed the state can take a reference of its own when it is
// moved (turned into a task) and may outlive the token it borrowed.
struct CancellationState : std::enable_shared_from_this<CancellationState> {
  CancellationState() = default;
  CancellationState(const CancellationState&) = delete;
  CancellationState& operator=(const CancellationState&) = delete;
  ~CancellationState();

  bool canceled = false;
  bool disposed = false;
  uint64_t nextId = 1;
  RegistrationNode* head = nullptr;
  RegistrationNode* tail = nullptr;
  RegistrationNode* free = nullptr;
  std::vector<CancellationTokenRegistration> parentLinks;
  uint64_t timerId = 0;
  uint64_t timerModule = 0;

  bool HasCallbacks() const { return head != nullptr; }
  RegistrationNode* Add(std::function<void()> callback);
  // Links a node at the end, in registration order with the others.
  void Link(RegistrationNode* node) {
    node->id = nextId++;
    node->prev = tail;
    node->next = nullptr;
    if (tail)
      tail->next = node;
    else
      head = node;
    tail = node;
  }
  // Unlinks a linked owned node; what Remove does for one, inline for the waits' hot path.
  void Unlink(RegistrationNode* node) {
    if (node->prev)
      node->prev->next = node->next;
    else
      head = node->next;
    if (node->next)
      node->next->prev = node->prev;
    else
      tail = node->prev;
    node->id = 0;
    node->prev = nullptr;
    node->next = nullptr;
  }
  // Unlinks the node and keeps it for reuse (an owned node is only unlinked); the callback is
  // destroyed here.
  void Remove(RegistrationNode* node);
};
struct TokenAccess;
// Sets the request and runs the callbacks once; later calls do nothing.
void CancelState(const std::shared_ptr<CancellationState>& state);
}  // namespace Detail

// A view of a source's cancellation request. Cheap to copy. The default token (None) can never
// be cancelled. Main thread only, like the tasks that read it.
class CancellationToken {
 public:
  CancellationToken() = default;
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const { return state_ && state_->canceled; }
  bool CanBeCanceled() const { return state_ != nullptr; }
  // Throws OperationCanceledException when cancellation was requested.
  void ThrowIfCancellationRequested() const;
  // Runs `callback` when cancellation is requested (at once, inside this call, if it already
  // was). Callbacks run inside Cancel, in registration order.
  CancellationTokenRegistration Register(std::function<void()> callback) const;

  bool operator==(const CancellationToken& other) const { return state_ == other.state_; }

 private:
  friend class CancellationTokenSource;
  friend struct Detail::TokenAccess;
  explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : state_(std::move(state)) {}
  std::shared_ptr<Detail::CancellationState> state_;
};

namespace Detail {
// The engine's awaitables reach a token's state directly: they link nodes they own, and a wait
// made from a token it may borrow keeps only the state's address (see WaitToken, async.hpp).
struct TokenAccess {
  static CancellationState* State(const CancellationToken& token) { return token.state_.get(); }
  // A reference of its own to a state that is alive (someone else holds it).
  static CancellationToken Own(CancellationState* state) {
    return CancellationToken(state ? state->shared_from_this() : nullptr);
  }
};
}  // namespace Detail

// Owner of a cancellation request. Copies share one request (it is a handle, like the reference
// type it stands for). Cancel is idempotent; a cancelled source stays cancelled. Main thread only:
// a worker that wants to cancel posts through MainThreadQueue.
class CancellationTokenSource {
 public:
  CancellationTokenSource();

  CancellationToken Token() const { return CancellationToken(state_); }
  bool IsCancellationRequested() const { return state_->canceled; }
  // Requests cancellation and runs the registered callbacks (waits end inside this call).
  // Ignored after Dispose.
  void Cancel();
  // Cancels once `seconds` of scaled (or unscaled) frame time have passed, counted from the next
  // frame. A later call replaces the timer; 0 cancels at once; negative throws invalid_argument.
  void CancelAfter(double seconds, bool ignoreTimeScale = false);
  // Drops the links to parent tokens and any timer; the tokens keep their current state.
  void Dispose();
  bool IsDisposed() const { return state_->disposed; }

  // A source that is cancelled as soon as any of the given tokens is (at once if one already is).
  static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);
  template <class... Tokens>
  requires(std::is_same_v<std::remove_cvref_t<Tokens>, CancellationToken>&&...) static CancellationTokenSource
      CreateLinkedTokenSource(const Tokens&... tokens) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>{tokens...});
  }

 private:
  std::shared_ptr<Detail::CancellationState> state_;
};

}  // namespace Engine
