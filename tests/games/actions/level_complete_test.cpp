/*
 * Runs the level-complete step and watches the LevelWin broadcast through listeners of its own.
 * One test repeats the step on a living level, the other destroys the level from inside the
 * broadcast. Messenger is reached through static calls and the listeners capture test locals by
 * reference, so each test removes its listener before those locals go away.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.hpp"
#include "engine/registry/type_registry.hpp"
#include "games/actions/level_complete.hpp"
#include "games/register_game_types.hpp"
#include "kel/event_system/messenger.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Kel::EventSystem::Callback;
using Kel::EventSystem::EventKey;
using Kel::EventSystem::Messenger;

class LevelCompleteTest : public TestSupport::VisualFlowTest {
 protected:
  // The base fixture is set up first; the game types must then be registered before a test can
  // create the step by name.
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
  }
};

TEST_F(LevelCompleteTest, EachRunBroadcastsLevelWinOnce) {
  int wins = 0;
  const Callback<> onWin([&wins] { ++wins; });
  Messenger::AddListener(EventKey::LevelWin, onWin);

  auto created = Engine::TypeRegistry::Instance().Create("Games.Actions.LevelComplete");
  auto step = std::dynamic_pointer_cast<Games::Actions::LevelComplete>(created);
  ASSERT_TRUE(step) << "the level templates can name it";
  auto level = Engine::SceneObject::Create("Level");
  auto action = level->AddComponent(step);
  ASSERT_TRUE(action);

  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(wins, 1);
  EXPECT_TRUE(step->Completed());
  // A second run of the same step broadcasts again, taking wins from 1 to 2: completing once does
  // not latch it.
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(wins, 2);
  Messenger::RemoveListener(EventKey::LevelWin, onWin);
}

// The win flow may tear the level down inside the broadcast: the step then ends as a destroyed
// action does, without its exit step.
TEST_F(LevelCompleteTest, AListenerThatDestroysTheLevelStopsTheStepSafely) {
  auto level = Engine::SceneObject::Create("Level");
  auto step = level->AddComponent<Games::Actions::LevelComplete>();
  int exits = 0;
  step->OnExitEvent().AddListener(Engine::Delegate<void()>([&exits] { ++exits; }));
  const Callback<> teardown([&level] { Engine::Object::DestroyImmediate(level); });
  Messenger::AddListener(EventKey::LevelWin, teardown);

  auto run = step->Execute({});
  // The level was destroyed while Execute was still on the stack, so the returned task is already
  // cancelled, the reference to the step reads as empty and the exit event never fired.
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(step);
  EXPECT_EQ(exits, 0);
  Messenger::RemoveListener(EventKey::LevelWin, teardown);
}

}  // namespace
