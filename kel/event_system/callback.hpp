#pragma once
#include <concepts>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Kel::EventSystem {

template <typename... Args>
class Callback;

namespace Detail {
template <typename T>
struct IsCallback : std::false_type {};
template <typename... Args>
struct IsCallback<Callback<Args...>> : std::true_type {};

// Big enough for a member-function pointer on every ABI we build for.
inline constexpr std::size_t kMethodStorage = 32;
}  // namespace Detail

// A listener of the event hub: a callable taking Args... and returning nothing, with an identity
// so that a listener can be removed by a value made separately from the one that was added.
//   - member bind (receiver, &Class::Method): equal when both name the same method of the same
//     object (the most-derived address for polymorphic receivers, so a base pointer matches);
//   - free function: equal when both name the same function;
//   - any other callable: each wrapping gets its own identity, shared by its copies. A new
//     wrapping of the same lambda is a different listener, as two lambdas cannot be told apart.
// The receiver is not owned: whoever subscribes a member must remove it (or rely on the hub's
// clean-ups) before the receiver dies.
template <typename... Args>
class Callback {
  static_assert((std::is_same_v<Args, std::remove_cvref_t<Args>> && ...),
                "listener argument types are plain value types");

 public:
  Callback() = default;

  template <typename Receiver, typename Method>
    requires std::is_member_function_pointer_v<Method> &&
             std::invocable<Method, Receiver*, Args...>
  Callback(Receiver* receiver, Method method) : kind_(Kind::Member) {
    static_assert(sizeof(Method) <= Detail::kMethodStorage);
    if (receiver == nullptr || method == nullptr) {
      throw std::invalid_argument("Callback: a member listener needs a receiver and a method");
    }
    target_ = const_cast<void*>(static_cast<const void*>(receiver));
    if constexpr (std::is_polymorphic_v<Receiver>) {
      identity_ = dynamic_cast<const void*>(receiver);
    } else {
      identity_ = static_cast<const void*>(receiver);
    }
    StoreMethod(method);
    invoke_ = &InvokeMember<Receiver, Method>;
  }

  template <typename R, typename... P>
    requires std::invocable<R (*)(P...), Args...>
  explicit Callback(R (*function)(P...)) : kind_(Kind::Function) {
    using Function = R (*)(P...);
    if (function == nullptr) {
      throw std::invalid_argument("Callback: a function listener needs a function");
    }
    StoreMethod(function);
    invoke_ = &InvokeFunction<Function>;
  }

  template <typename F>
    requires(!Detail::IsCallback<std::remove_cvref_t<F>>::value &&
             !std::is_pointer_v<std::remove_cvref_t<F>> &&
             std::invocable<std::remove_cvref_t<F>&, Args...>)
  explicit Callback(F&& callable) : kind_(Kind::Callable) {
    using Stored = std::remove_cvref_t<F>;
    callable_ = std::make_shared<Stored>(std::forward<F>(callable));
    invoke_ = &InvokeCallable<Stored>;
  }

  explicit operator bool() const noexcept { return kind_ != Kind::Empty; }

  void operator()(Args... args) const {
    if (invoke_ == nullptr) {
      throw std::bad_function_call();
    }
    invoke_(*this, std::move(args)...);
  }

  friend bool operator==(const Callback& a, const Callback& b) noexcept {
    if (a.kind_ != b.kind_) {
      return false;
    }
    switch (a.kind_) {
      case Kind::Empty:
        return true;
      case Kind::Callable:
        return a.callable_ == b.callable_;
      case Kind::Member:
      case Kind::Function:
        return a.identity_ == b.identity_ && *a.methodType_ == *b.methodType_ &&
               a.sameMethod_(a.method_, b.method_);
    }
    return false;
  }

 private:
  enum class Kind : unsigned char { Empty, Member, Function, Callable };
  using Invoker = void (*)(const Callback&, Args&&...);

  template <typename Method>
  void StoreMethod(Method method) {
    std::memcpy(method_, &method, sizeof(Method));
    methodType_ = &typeid(Method);
    sameMethod_ = &SameMethod<Method>;
  }

  template <typename Method>
  static Method LoadMethod(const unsigned char* bytes) {
    Method method;
    std::memcpy(&method, bytes, sizeof(Method));
    return method;
  }

  // Compares with the type's own ==, which is portable where comparing raw bytes is not.
  template <typename Method>
  static bool SameMethod(const unsigned char* a, const unsigned char* b) {
    return LoadMethod<Method>(a) == LoadMethod<Method>(b);
  }

  template <typename Receiver, typename Method>
  static void InvokeMember(const Callback& self, Args&&... args) {
    std::invoke(LoadMethod<Method>(self.method_), static_cast<Receiver*>(self.target_),
                std::forward<Args>(args)...);
  }

  template <typename Function>
  static void InvokeFunction(const Callback& self, Args&&... args) {
    std::invoke(LoadMethod<Function>(self.method_), std::forward<Args>(args)...);
  }

  template <typename Stored>
  static void InvokeCallable(const Callback& self, Args&&... args) {
    std::invoke(*static_cast<Stored*>(self.callable_.get()), std::forward<Args>(args)...);
  }

  Kind kind_ = Kind::Empty;
  Invoker invoke_ = nullptr;
  void* target_ = nullptr;
  const void* identity_ = nullptr;
  const std::type_info* methodType_ = nullptr;
  bool (*sameMethod_)(const unsigned char*, const unsigned char*) = nullptr;
  alignas(std::max_align_t) unsigned char method_[Detail::kMethodStorage] = {};
  std::shared_ptr<void> callable_;
};

}  // namespace Kel::EventSystem
