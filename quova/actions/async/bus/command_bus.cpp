/*
 * Stores handlers without their command type, keyed by it, and keeps a second map from handler
 * class to command so that removal can start from the class. The templates in ICommandBus supply
 * the keys, and Execute casts the found handler back to its typed form.
 */
#include "quova/actions/async/bus/command_bus.hpp"

#include <cstdlib>

#include <stdexcept>
#include "kel/util/type_name.hpp"

namespace Quova::Actions::Async::Bus {

std::string FullTypeName(std::type_index type) { return Kel::Util::FullTypeName(type.name()); }

CommandNotSupportedException ICommandBus::NotSupported(std::type_index command) {
  return CommandNotSupportedException("[Command Bus] Command type is not support: " + FullTypeName(command));
}

InvalidCastException ICommandBus::BadCast(const ICommandHandler<>& handler, std::type_index wanted) {
  // typeid on a reference to a polymorphic object names its run-time class, not ICommandHandler<>.
  return InvalidCastException("Cannot cast handler from " + FullTypeName(typeid(handler)) + " to " +
                              FullTypeName(wanted));
}

CommandBus::CommandBus() {
  handlers_.reserve(5);
  handlerTypeLookup_.reserve(5);
}

// For a handler of a base command, handlerClass is the wrapped handler's class, not the adapter's,
// so removal by that class works.
void CommandBus::RegisterErased(std::type_index command, std::type_index handlerClass,
                                std::shared_ptr<ICommandHandler<>> handler) {
  handlers_.insert_or_assign(command, std::move(handler));
  handlerTypeLookup_.insert_or_assign(handlerClass, command);
}

void CommandBus::RemoveErased(std::type_index handlerClass) {
  auto it = handlerTypeLookup_.find(handlerClass);
  if (it == handlerTypeLookup_.end())
    throw std::invalid_argument("Cannot remove command handler. Handler type was not found " +
                                FullTypeName(handlerClass));
  // Copied first, because erasing the entry destroys the value that it refers to.
  const std::type_index command = it->second;
  handlerTypeLookup_.erase(it);
  handlers_.erase(command);
}

std::shared_ptr<ICommandHandler<>> CommandBus::FindErased(std::type_index command) const {
  auto it = handlers_.find(command);
  // Null makes Execute return a task failed with CommandNotSupportedException.
  return it == handlers_.end() ? nullptr : it->second;
}

}  // namespace Quova::Actions::Async::Bus
