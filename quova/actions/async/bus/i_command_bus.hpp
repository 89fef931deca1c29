#pragma once
#include <concepts>
#include <memory>
#include <stdexcept>
#include <typeindex>

#include "engine/tasks/task.hpp"
#include "quova/actions/async/bus/i_command.hpp"
#include "quova/systemext/hold_until_done.hpp"

namespace Quova::Actions::Async::Bus {

// Execute of a command type that has no handler.
class CommandNotSupportedException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};
// The stored handler does not handle the executed command type.
class InvalidCastException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Routes each command to the one handler registered for its type.
class ICommandBus {
 public:
  virtual ~ICommandBus() = default;

  // Makes `handler` the handler of TCommand (replacing an earlier one) and remembers TCommand as
  // the command type of the handler's run-time class. Throws std::invalid_argument for null.
  template <class TCommand>
  void RegisterHandler(std::shared_ptr<ICommandHandler<TCommand>> handler) {
    if (!handler) throw std::invalid_argument("CommandBus.RegisterHandler: the handler is null");
    const auto& handlerClass = typeid(*handler);
    RegisterErased(typeid(TCommand), handlerClass, std::move(handler));
  }

  // Contravariance, as far as C++ has it: a handler of the base command type THandled serves
  // TCommand (`RegisterHandler<HighJump, Jump>(jumpHandler)`). It is looked up, replaced and
  // removed under its own run-time class, as any handler is.
  template <class TCommand, class THandled>
  requires(!std::same_as<TCommand, THandled> && std::derived_from<TCommand, THandled>) void RegisterHandler(
      std::shared_ptr<ICommandHandler<THandled>> handler) {
    if (!handler) throw std::invalid_argument("CommandBus.RegisterHandler: the handler is null");
    const auto& handlerClass = typeid(*handler);
    RegisterErased(typeid(TCommand), handlerClass,
                   std::make_shared<BaseHandlerOf<TCommand, THandled>>(std::move(handler)));
  }

  // Removes the handler of the command type that THandler (an exact run-time class) was last
  // registered for. Throws std::invalid_argument when that class is not registered.
  template <class THandler>
  void RemoveHandler() {
    RemoveErased(typeid(THandler));
  }

  // Runs the command's handler. Every failure arrives through the task: no handler
  // (CommandNotSupportedException), a handler of another type (InvalidCastException), or the
  // handler's own failure or cancellation.
  template <class TCommand>
  Engine::Task<> Execute(const TCommand& command) {
    auto handler = FindErased(typeid(TCommand));
    if (!handler) return Engine::Task<>::FromException(NotSupported(typeid(TCommand)));
    auto typed = std::dynamic_pointer_cast<ICommandHandler<TCommand>>(handler);
    if (!typed) return Engine::Task<>::FromException(BadCast(*handler, typeid(ICommandHandler<TCommand>)));
    try {
      // The handler reads the bus's copy, which lives as long as the handler's task.
      auto copy = std::make_shared<const TCommand>(command);
      Engine::Task<> handled = typed->Handle(*copy);
      if (handled.IsCompleted()) return handled;
      return Games::HoldUntilDone(std::move(handled), std::move(copy));
    } catch (...) {
      return Engine::Task<>::FromException(std::current_exception());
    }
  }

 protected:
  virtual void RegisterErased(std::type_index command, std::type_index handlerClass,
                              std::shared_ptr<ICommandHandler<>> handler) = 0;
  virtual void RemoveErased(std::type_index handlerClass) = 0;
  virtual std::shared_ptr<ICommandHandler<>> FindErased(std::type_index command) const = 0;

 private:
  // Serves TCommand through a handler of its base THandled.
  template <class TCommand, class THandled>
  class BaseHandlerOf final : public ICommandHandler<TCommand> {
   public:
    explicit BaseHandlerOf(std::shared_ptr<ICommandHandler<THandled>> inner) : inner_(std::move(inner)) {}
    Engine::Task<> Handle(const TCommand& command) override { return inner_->Handle(command); }

   private:
    std::shared_ptr<ICommandHandler<THandled>> inner_;
  };

  static CommandNotSupportedException NotSupported(std::type_index command);
  static InvalidCastException BadCast(const ICommandHandler<>& handler, std::type_index wanted);
};

}  // namespace Quova::Actions::Async::Bus
