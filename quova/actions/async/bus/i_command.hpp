#pragma once
#include "engine/tasks/task.hpp"

namespace Quova::Actions::Async::Bus {

// Marker of command records.
struct ICommand {};

// ICommandHandler<> is the marker of every handler; ICommandHandler<TCommand> handles one
// command type. Handle's command reference is valid during its synchronous part only; a
// coroutine handler that reads it after a wait copies it first.
template <class TCommand = void>
class ICommandHandler;

template <>
class ICommandHandler<void> {
 public:
  virtual ~ICommandHandler() = default;
};

template <class TCommand>
class ICommandHandler : public virtual ICommandHandler<void> {
 public:
  virtual Engine::Task<> Handle(const TCommand& command) = 0;
};

}  // namespace Quova::Actions::Async::Bus
