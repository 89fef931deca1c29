/*
 * Checks the three ways the wait for the publisher SDK can end: ready, timed out, or no SDK given.
 * Each case starts the wait, steps frames where time matters, and reads the boolean result from
 * the task.
 */
#include "games/game_context/publisher_sdk_wait.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

struct FakeSdk final : Games::Tracking::IVarnelMain {
  bool ready = false;
  bool InitComplete() const override { return ready; }
};

class PublisherSdkWaitTest : public GamesTest {};

TEST_F(PublisherSdkWaitTest, ReadyAtOnceOrLaterEndsTheWaitWithTrue) {
  auto sdk = std::make_shared<FakeSdk>();
  sdk->ready = true;
  auto now = Games::WaitForPublisherSdk(sdk);
  // Completed without a single frame, so a ready SDK costs start-up nothing.
  ASSERT_TRUE(now.IsCompletedSuccessfully());
  EXPECT_TRUE(now.GetResult());

  sdk->ready = false;
  auto later = Games::WaitForPublisherSdk(sdk);
  StepSeconds(3.0);
  EXPECT_FALSE(later.IsCompleted());
  sdk->ready = true;
  // One frame is enough for the pending wait to notice the flag.
  StepFrames(1);
  ASSERT_TRUE(later.IsCompletedSuccessfully());
  EXPECT_TRUE(later.GetResult());
  EXPECT_FALSE(LogCapture().Contains("did not report ready"));
}

// An SDK that never reports ready holds start-up for the bounded wait only, also while the
// time scale is 0, and the time-out is logged.
TEST_F(PublisherSdkWaitTest, AnSdkThatNeverReportsReadyTimesOutWithALoggedError) {
  auto sdk = std::make_shared<FakeSdk>();
  Engine::Time::SetTimeScale(0.0f);
  auto wait = Games::WaitForPublisherSdk(sdk);
  // 9.5 s is just short of the 10 s limit and the next step reaches 10.5 s. With the time scale at
  // 0, the wait would never end if it counted scaled time.
  StepSeconds(9.5);
  EXPECT_FALSE(wait.IsCompleted());
  StepSeconds(1.0);
  ASSERT_TRUE(wait.IsCompletedSuccessfully());
  // A time-out is a normal completion with false, not a faulted task.
  EXPECT_FALSE(wait.GetResult());
  EXPECT_TRUE(LogCapture().Contains("the publisher SDK did not report ready within 10 s"));
  Engine::Time::SetTimeScale(1.0f);

  // A null SDK gives false at once, with no wait.
  auto none = Games::WaitForPublisherSdk(nullptr);
  ASSERT_TRUE(none.IsCompletedSuccessfully());
  EXPECT_FALSE(none.GetResult());
}

}  // namespace
}  // namespace GamesTests
