#pragma once
#include <string>

#include "quova/events/async_bus/async_message_bus.hpp"

// What the game core asks of the analytics, attribution and publisher-SDK layer.
namespace Games::Tracking {

// The publisher SDK's start-up: true once its own start-up has succeeded. The game context polls
// it once per frame before it starts the other services.
class IVarnelMain {
 public:
  virtual ~IVarnelMain() = default;
  virtual bool InitComplete() const = 0;
};

// The device id the publisher SDK keeps: the attribution customer id and the analytics user id.
// It is an identifier of the player: never write it to the log.
class IVDeviceInfoRepo {
 public:
  virtual ~IVDeviceInfoRepo() = default;
  virtual std::string DeviceId() const = 0;
};

// The game's analytics tracker. The game core only holds it and hands it to the screens and the
// tracking plugins, so it asks for no member here.
class IAnalyticTracker {
 public:
  virtual ~IAnalyticTracker() = default;
};

class NullAnalyticTracker final : public IAnalyticTracker {};

// Where no publisher SDK runs: its start-up counts as complete at once, and the device id is the
// engine's own device identifier.
class NullPublisherSdk final : public IVarnelMain, public IVDeviceInfoRepo {
 public:
  bool InitComplete() const override { return true; }
  std::string DeviceId() const override;
};

// Published on the message bus once per failed level.
struct LevelFailed : Quova::Events::AsyncBus::IMessage {
  explicit LevelFailed(int levelOrder) : LevelOrder(levelOrder) {}
  int LevelOrder = 0;
};

}  // namespace Games::Tracking
