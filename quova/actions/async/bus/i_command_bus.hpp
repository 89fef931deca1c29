#pragma once
#include <memory>
#include <stdexcept>
#include <typeindex>

#include "engine/tasks/task.hpp"
#include "quova/actions/async/bus/i_command.hpp"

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
      return typed->Handle(command);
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
  static CommandNotSupportedException NotSupported(std::type_index command);
  static InvalidCastException BadCast(const ICommandHandler<>& handler, std::type_index wanted);
};

}  // namespace Quova::Actions::Async::Bus
