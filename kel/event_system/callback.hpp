#pragma once
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/delegate.hpp"

namespace Kel::EventSystem {

// A listener of the event hub: an engine delegate with the hub's constructors. Identity comes from
// the delegate: a member bind equals another bind of the same method on the same object, a free
// function compares by address, and any other callable has one identity shared by its copies.
// Bind a receiver through a shared_ptr or weak_ptr when it may die before it unsubscribes: a
// weak bind to a dead receiver is skipped rather than called into freed memory.
template <typename... Args>
class Callback : public Engine::Delegate<void(Args...)> {
  using Base = Engine::Delegate<void(Args...)>;

 public:
  Callback() = default;
  Callback(Base delegate) : Base(std::move(delegate)) {}  // NOLINT(google-explicit-constructor)

  template <typename Receiver, typename Method>
  requires std::is_member_function_pointer_v<Method> Callback(Receiver* receiver, Method method)
      : Base(Base::Bind(receiver, method)) {}

  template <typename Receiver, typename Method>
  requires std::is_member_function_pointer_v<Method> Callback(const std::weak_ptr<Receiver>& receiver, Method method)
      : Base(Base::Bind(receiver, method)) {}

  template <typename F>
  requires(!std::is_base_of_v<Base, std::remove_cvref_t<F>> &&
           std::is_invocable_v<std::decay_t<F>&, Args...>) explicit Callback(F&& callable)
      : Base(std::forward<F>(callable)) {
    if (!*this) throw std::invalid_argument("Callback: a function listener needs a function");
  }
};

}  // namespace Kel::EventSystem
