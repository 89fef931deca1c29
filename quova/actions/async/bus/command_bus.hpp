/*
 * Implements the storage hooks that ICommandBus's templates call, with one map for finding
 * handlers and one for removing them.
 */
#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "quova/actions/async/bus/i_command_bus.hpp"

namespace Quova::Actions::Async::Bus {

// The game's command bus. Main thread only; no locks.
class CommandBus final : public ICommandBus {
 public:
  CommandBus();

  bool HasHandler(std::type_index command) const { return handlers_.count(command) != 0; }

 protected:
  void RegisterErased(std::type_index command, std::type_index handlerClass,
                      std::shared_ptr<ICommandHandler<>> handler) override;
  void RemoveErased(std::type_index handlerClass) override;
  std::shared_ptr<ICommandHandler<>> FindErased(std::type_index command) const override;

 private:
  // Ownership is shared: Execute holds its own pointer, so a handler that removes itself stays
  // alive until its Handle call returns.
  std::unordered_map<std::type_index, std::shared_ptr<ICommandHandler<>>> handlers_;
  // Maps a handler's run-time class to the command type it was last registered for.
  std::unordered_map<std::type_index, std::type_index> handlerTypeLookup_;
};

// The readable, namespace-qualified name of a type ("Quova::Actions::...::MyCommand").
std::string FullTypeName(std::type_index type);

}  // namespace Quova::Actions::Async::Bus
