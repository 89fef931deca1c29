#pragma once
#include <memory>

#include "quova/events/async_bus/async_message_bus.hpp"
#include "visualflow/services/audio_service.hpp"

namespace Games {

class GameData;

// What the game's plugins read from the game context: its start-up flag, the bus they subscribe
// on and the services they act on. The game context implements it; plugins reach it through a
// template-set reference, never through a lookup.
class IGameContextView {
 public:
  virtual ~IGameContextView() = default;
  // True only once the whole start-up has finished.
  virtual bool IsInitialized() const = 0;
  // Null before the bus is made.
  virtual Quova::Events::AsyncBus::IAsyncSubscriber* EventSubscriber() const = 0;
  virtual std::shared_ptr<VisualFlow::Services::IAudioService> AudioService() const = 0;
  virtual std::shared_ptr<::Games::GameData> GameData() const = 0;
};

}  // namespace Games
