/*
 * Checks that waiting for an asset handle as a task ends in the asset, a fault or a cancellation.
 * The load moves on with stepped frames and its result settles the task, whereas cancelling ends
 * only the wait, so the handle still has to be released by its owner.
 */
#include <gtest/gtest.h>

#include "engine/assets/async_operation_task.hpp"
#include "tests/engine/templates/content_fixture.hpp"

namespace ContentTests {
namespace {

using namespace Engine;

class AwaitAssetTest : public ContentTest {};

TEST_F(AwaitAssetTest, AwaitGivesTheAssetOrTheFailure) {
  Write("data/settings.json", R"({"type": "Tests.Settings", "fields": {"moves": 20}})");
  Assets::TestTable().Delay("data/settings", 2);
  auto handle = Assets::LoadAsync<Settings>("data/settings");
  auto loaded = AwaitAsset(handle);
  EXPECT_FALSE(loaded.IsCompleted());
  // A delay of 2 needs a third frame to finish.
  StepFrames(3);
  ASSERT_TRUE(loaded.IsCompletedSuccessfully());
  EXPECT_EQ(loaded.Result()->moves, 20);
  Assets::Release(handle);

  Assets::TestTable().Fail("data/other", "server says no");
  auto other = Assets::LoadAsync<Settings>("data/other");
  auto failed = AwaitAsset(other);
  StepFrames(1);
  ASSERT_TRUE(failed.IsFaulted());
  EXPECT_THROW(failed.GetResult(), AsyncOperationFailedException);
}

TEST_F(AwaitAssetTest, CancelledWaitLeavesTheLoadToItsOwner) {
  Write("data/settings.json", R"({"type": "Tests.Settings", "fields": {"moves": 1}})");
  Assets::TestTable().Delay("data/settings", 5);
  auto handle = Assets::LoadAsync<Settings>("data/settings");
  CancellationTokenSource cts;
  auto wait = AwaitAsset(handle, cts.Token());
  cts.Cancel();
  EXPECT_TRUE(wait.IsCanceled());
  // Five delayed frames plus the one that completes the load, which the cancelled wait must not
  // have stopped.
  StepFrames(6);
  EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
  Assets::Release(handle);
}

}  // namespace
}  // namespace ContentTests
