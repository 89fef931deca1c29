#pragma once
#include "quova/events/async_bus/async_message_bus.hpp"

namespace Games {

// Published on the message bus once the boot sequence behind the splash screen has ended.
struct BootGameCompleted : Quova::Events::AsyncBus::IMessage {};

}  // namespace Games
