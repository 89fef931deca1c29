#include "games/game_scene/scene_level_play.hpp"

#include <gtest/gtest.h>

#include "tests/games/game_scene/game_scene_fixture.hpp"

namespace GameSceneTests {
namespace {

using Games::SceneLevelOutcome;

// Every outcome of a headless play through the scene, one catalogue row each.
TEST_F(GameSceneTest, HeadlessPlayReportsEachOutcome) {
  struct Case {
    int order;
    SceneLevelOutcome::End end;
  };
  const Case cases[] = {{1, SceneLevelOutcome::End::Won},
                        {6, SceneLevelOutcome::End::Failed},
                        {5, SceneLevelOutcome::End::NotStarted},
                        {4, SceneLevelOutcome::End::Won}};
  for (const Case& c : cases) {
    const auto outcome = Games::PlayLevelThroughScene(*scene, *normal->GetByOrder(c.order));
    EXPECT_EQ(outcome.end, c.end) << "level " << c.order;
  }
  EXPECT_EQ(published, (std::vector<std::string>{"started 1", "completed 1", "started 6", "failed 6", "started 4",
                                                 "completed 4"}));
  EXPECT_EQ(data->LastCompletedLevelOrder(), 4);

  // A script that waits for a player runs into the limit and is cleared.
  Games::SceneLevelPlayOptions options;
  options.timeLimitSeconds = 1.0;
  const auto held = Games::PlayLevelThroughScene(*scene, *premium->GetByOrder(1), true, options);
  EXPECT_EQ(held.end, SceneLevelOutcome::End::TimedOut);
  EXPECT_NEAR(held.seconds, 1.0, 0.05);
  StepFrames(2);
  EXPECT_FALSE(scene->LevelRoot());
  EXPECT_FALSE(scene->IsStartPending());
}

}  // namespace
}  // namespace GameSceneTests
