#pragma once
#include "engine/tasks/task.hpp"

namespace Quova::Actions::Async::Bus {

// Marker of command records.
struct ICommand {};

// ICommandHandler<> is the marker of every handler; ICommandHandler<TCommand> handles one
// command type. The command Handle is given is the bus's own copy, kept alive until the
// handler's task has ended, so a coroutine handler may read it after its waits.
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
