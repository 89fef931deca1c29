#pragma once
#include "quova/events/async_bus/async_message_bus.hpp"

// The game core's announcements on the message bus, read by the ad, tracking and audio plugins.
// A new record is made for every publish; the records carry at most the level's order, and
// subscribers read everything else from the game context.
namespace Games {

// The application was paused.
struct GamePaused : Quova::Events::AsyncBus::IMessage {};

// The application came back from a pause.
struct GameResumed : Quova::Events::AsyncBus::IMessage {};

// A level started; its order in its catalogue.
class LevelStarted : public Quova::Events::AsyncBus::IMessage {
 public:
  explicit LevelStarted(int levelOrder) : levelOrder_(levelOrder) {}
  int LevelOrder() const { return levelOrder_; }

 private:
  int levelOrder_;
};

// A level was won; its order in its catalogue.
class LevelCompleted : public Quova::Events::AsyncBus::IMessage {
 public:
  explicit LevelCompleted(int levelOrder) : levelOrder_(levelOrder) {}
  int LevelOrder() const { return levelOrder_; }

 private:
  int levelOrder_;
};

// Declared for the plugins' vocabulary; nothing publishes it yet.
struct LoadLevelCompleted : Quova::Events::AsyncBus::IMessage {};

}  // namespace Games
