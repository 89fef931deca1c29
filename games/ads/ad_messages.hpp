#pragma once
#include "quova/events/async_bus/async_message_bus.hpp"

namespace Games::Ads {

// Published on the message bus once the ad stacks are built.
struct InitAdCompleted : Quova::Events::AsyncBus::IMessage {};

}  // namespace Games::Ads
