#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Engine {

namespace DelegateDetail {

inline std::atomic<std::uint64_t> nextCallableId{1};

template <class M>
struct MemberClass;
template <class C, class F>
struct MemberClass<F C::*> {
  using Type = C;
};

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

}  // namespace DelegateDetail

template <class Signature>
class Delegate;

// A callable with identity, so that a handler can be removed from an event by handing in an
// equal delegate. Two delegates are equal when they
//  - bind the same member function of the same object (whether bound through a raw pointer, a
//    shared_ptr or a weak_ptr), or
//  - wrap the same free function, or
//  - are copies of one wrapped callable: wrapping a lambda gives it an identity that its copies
//    share; wrapping the same lambda twice gives two different delegates.
//
// Lifetime: a raw-pointer bind does not own its target, so the subscriber must unsubscribe before
// it dies. A shared_ptr bind keeps the target alive as long as the delegate lives (as a managed
// delegate would); beware of cycles when an object subscribes itself to its own event. A weak_ptr
// bind never extends the target's life: a call to an expired target does nothing and returns a
// default-constructed R.
//
// Calls never allocate. Member binds, free functions and small non-mutable trivially copyable
// callables (e.g. [this] lambdas) live inline; other callables are wrapped once on the heap and the
// wrapper is shared by copies, so a mutable lambda's state is shared like a closure's.
template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): implicit, like a null function

  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...> &&
           std::is_copy_constructible_v<std::decay_t<F>>)
      Delegate(
          F&& f) {  // NOLINT(google-explicit-constructor): implicit so that `event += [](...) {...}` reads naturally
    using Fn = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>) {
      // A function reference is never null; only a pointer can be.
      if constexpr (std::is_pointer_v<std::remove_cvref_t<F>>) {
        if (f == nullptr) return;
      }
      kind_ = Kind::Function;
      new (buffer_) Fn(f);
      invoke_ = &InvokeInline<Fn>;
      compare_ = &CompareInline<Fn>;
    } else {
      if constexpr (DelegateDetail::IsStdFunction<Fn>::value) {
        if (!f) return;
      }
      kind_ = Kind::Callable;
      id_ = DelegateDetail::nextCallableId.fetch_add(1, std::memory_order_relaxed);
      if constexpr (FitsInline<Fn>()) {
        new (buffer_) Fn(std::forward<F>(f));
        invoke_ = &InvokeInline<Fn>;
      } else {
        strong_ = std::make_shared<Fn>(std::forward<F>(f));
        invoke_ = &InvokeShared<Fn>;
      }
    }
  }

  // Binds a member function to an object the caller keeps alive. Throws std::invalid_argument for
  // a null object.
  template <class T, class M>
  requires(std::is_member_function_pointer_v<M>&& std::is_invocable_r_v<R, M, T*, Args...>) static Delegate
      Bind(T* object, M method) {
    if (object == nullptr) throw std::invalid_argument("Delegate::Bind: null target object");
    if (method == nullptr) throw std::invalid_argument("Delegate::Bind: null member function");
    Delegate d;
    d.SetMember<T>(object, method);
    d.invoke_ = &InvokeMember<T, M>;
    return d;
  }

  template <class T, class M>
  requires(std::is_member_function_pointer_v<M>&& std::is_invocable_r_v<R, M, T*, Args...>) static Delegate
      Bind(const std::shared_ptr<T>& object, M method) {
    Delegate d = Bind(object.get(), method);
    d.strong_ = object;
    d.owner_ = Owner::Strong;
    return d;
  }

  template <class T, class M>
  requires(std::is_member_function_pointer_v<M>&& std::is_invocable_r_v<R, M, T*, Args...>) static Delegate
      Bind(const std::weak_ptr<T>& object, M method) {
    if (method == nullptr) throw std::invalid_argument("Delegate::Bind: null member function");
    Delegate d;
    // Already expired: the delegate is valid but its calls do nothing.
    if (auto locked = object.lock())
      d.SetMember<T>(locked.get(), method);
    else
      d.SetMember<T>(static_cast<T*>(nullptr), method);
    d.weak_ = object;
    d.owner_ = Owner::Weak;
    d.invoke_ = &InvokeMemberWeak<T, M>;
    return d;
  }

  // Throws std::bad_function_call when empty.
  R operator()(Args... args) const {
    if (invoke_ == nullptr) throw std::bad_function_call();
    return invoke_(*this, std::forward<Args>(args)...);
  }

  explicit operator bool() const { return kind_ != Kind::Empty; }

  // False when empty or when the weakly bound target has died.
  bool IsAlive() const {
    if (kind_ == Kind::Empty) return false;
    if (owner_ == Owner::Weak) return !weak_.expired();
    return true;
  }

  // The bound object of a member bind (null otherwise), for "remove everything of this object".
  const void* Target() const { return kind_ == Kind::Member ? object_ : nullptr; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
      case Kind::Empty:
        return true;
      case Kind::Callable:
        return a.id_ == b.id_;
      case Kind::Function:
        return a.compare_ == b.compare_ && a.compare_(a, b);
      case Kind::Member:
        return a.compare_ == b.compare_ && a.object_ == b.object_ && a.compare_(a, b) && SameOwner(a, b);
    }
    return false;
  }

 private:
  enum class Kind : std::uint8_t { Empty, Function, Member, Callable };
  enum class Owner : std::uint8_t { None, Strong, Weak };
  using Invoker = R (*)(const Delegate&, Args&&...);
  using Comparer = bool (*)(const Delegate&, const Delegate&);
  static constexpr std::size_t kBufferSize = 3 * sizeof(void*);

  template <class Fn>
  static constexpr bool FitsInline() {
    // Only callables whose calls cannot change their own state, so that copying the bytes is
    // indistinguishable from sharing one instance.
    return sizeof(Fn) <= kBufferSize && alignof(Fn) <= alignof(std::max_align_t) && std::is_trivially_copyable_v<Fn> &&
           std::is_trivially_destructible_v<Fn> && std::is_invocable_r_v<R, const Fn&, Args...>;
  }

  template <class Fn>
  const Fn& Inline() const {
    return *std::launder(reinterpret_cast<const Fn*>(buffer_));
  }

  template <class T, class M>
  void SetMember(T* object, M method) {
    using C = typename DelegateDetail::MemberClass<M>::Type;
    static_assert(sizeof(M) <= kBufferSize, "member function pointer does not fit");
    kind_ = Kind::Member;
    // Stored as the class that declares the member so that binds through a base or derived
    // pointer to the same object compare equal.
    object_ = const_cast<void*>(static_cast<const void*>(static_cast<const C*>(object)));
    new (buffer_) M(method);
    compare_ = &CompareInline<M>;
  }

  template <class Fn>
  static R InvokeInline(const Delegate& d, Args&&... args) {
    if constexpr (std::is_void_v<R>) {
      std::invoke(d.Inline<Fn>(), std::forward<Args>(args)...);
    } else {
      return std::invoke(d.Inline<Fn>(), std::forward<Args>(args)...);
    }
  }

  template <class Fn>
  static R InvokeShared(const Delegate& d, Args&&... args) {
    Fn& fn = *const_cast<Fn*>(static_cast<const Fn*>(d.strong_.get()));
    if constexpr (std::is_void_v<R>) {
      std::invoke(fn, std::forward<Args>(args)...);
    } else {
      return std::invoke(fn, std::forward<Args>(args)...);
    }
  }

  template <class T, class M>
  static R InvokeMember(const Delegate& d, Args&&... args) {
    using C = typename DelegateDetail::MemberClass<M>::Type;
    using Target = std::conditional_t<std::is_const_v<T>, const C, C>;
    Target* target = static_cast<Target*>(d.object_);
    if constexpr (std::is_void_v<R>) {
      std::invoke(d.Inline<M>(), target, std::forward<Args>(args)...);
    } else {
      return std::invoke(d.Inline<M>(), target, std::forward<Args>(args)...);
    }
  }

  template <class T, class M>
  static R InvokeMemberWeak(const Delegate& d, Args&&... args) {
    const auto alive = d.weak_.lock();  // held for the duration of the call
    if (!alive || d.object_ == nullptr) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return InvokeMember<T, M>(d, std::forward<Args>(args)...);
  }

  template <class Fn>
  static bool CompareInline(const Delegate& a, const Delegate& b) {
    return a.Inline<Fn>() == b.Inline<Fn>();
  }

  static bool SameOwner(const Delegate& a, const Delegate& b) {
    if (a.owner_ == Owner::None && b.owner_ == Owner::None) return true;
    if (a.owner_ == Owner::None) return b.OwnerAlive();
    if (b.owner_ == Owner::None) return a.OwnerAlive();
    return !a.OwnerBefore(b) && !b.OwnerBefore(a);
  }

  bool OwnerAlive() const { return owner_ == Owner::Strong || !weak_.expired(); }

  bool OwnerBefore(const Delegate& other) const {
    if (owner_ == Owner::Strong) {
      return other.owner_ == Owner::Strong ? strong_.owner_before(other.strong_) : strong_.owner_before(other.weak_);
    }
    return other.owner_ == Owner::Strong ? weak_.owner_before(other.strong_) : weak_.owner_before(other.weak_);
  }

  Invoker invoke_ = nullptr;
  Comparer compare_ = nullptr;
  void* object_ = nullptr;
  std::shared_ptr<const void> strong_;  // shared-bound target, or a heap-wrapped callable
  std::weak_ptr<const void> weak_;
  std::uint64_t id_ = 0;
  Kind kind_ = Kind::Empty;
  Owner owner_ = Owner::None;
  alignas(std::max_align_t) unsigned char buffer_[kBufferSize] = {};
};

}  // namespace Engine
