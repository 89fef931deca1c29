/*
 * Publishes five kinds of game message on the default bus and checks that each reaches its own
 * subscriber once, in publish order. The handlers write to one shared list, so a message that went
 * astray or arrived twice would show as an extra or misplaced entry.
 */
#include "games/messages/game_messages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::CancellationToken;
using Quova::Events::AsyncBus::AsyncMessageBus;
using Quova::Events::AsyncBus::CompletedTask;

class GameMessagesTest : public GamesTest {};

// Each subscriber hears exactly its own record, once per publish, with the level's order.
TEST_F(GameMessagesTest, SubscribersReceiveTheirOwnRecordsOnly) {
  // This bus is reached globally and not made for the test, so what is subscribed here must also
  // be taken off it here.
  auto& bus = AsyncMessageBus::Default();
  std::vector<std::string> heard;
  // Returns a finished task, which lets each publish below complete inside its own call, without a
  // frame being stepped.
  auto record = [&heard](std::string what) {
    heard.push_back(std::move(what));
    return CompletedTask();
  };
  std::vector<std::shared_ptr<Engine::IDisposable>> subscriptions{
      bus.Subscribe<Games::LevelStarted>([&](const Games::LevelStarted& m, CancellationToken) {
        return record("started " + std::to_string(m.LevelOrder()));
      }),
      bus.Subscribe<Games::LevelCompleted>([&](const Games::LevelCompleted& m, CancellationToken) {
        return record("completed " + std::to_string(m.LevelOrder()));
      }),
      bus.Subscribe<Games::GamePaused>([&](const Games::GamePaused&, CancellationToken) { return record("paused"); }),
      bus.Subscribe<Games::GameResumed>(
          [&](const Games::GameResumed&, CancellationToken) { return record("resumed"); }),
      bus.Subscribe<Games::LoadLevelCompleted>(
          [&](const Games::LoadLevelCompleted&, CancellationToken) { return record("loaded"); }),
  };

  EXPECT_TRUE(bus.PublishAsync(Games::LevelStarted(7)).IsCompletedSuccessfully());
  EXPECT_TRUE(bus.PublishAsync(Games::GamePaused{}).IsCompletedSuccessfully());
  EXPECT_TRUE(bus.PublishAsync(Games::GameResumed{}).IsCompletedSuccessfully());
  EXPECT_TRUE(bus.PublishAsync(Games::LevelCompleted(7)).IsCompletedSuccessfully());
  EXPECT_TRUE(bus.PublishAsync(Games::LoadLevelCompleted{}).IsCompletedSuccessfully());
  EXPECT_EQ(heard, (std::vector<std::string>{"started 7", "paused", "resumed", "completed 7", "loaded"}));
  // The handlers refer to locals of this test, so they must leave the bus before those locals go
  // out of scope.
  for (auto& s : subscriptions) s->Dispose();
}

}  // namespace
}  // namespace GamesTests
