#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tasks/async.hpp"
#include "engine/tasks/task.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class TaskTest : public TestSupport::EngineTest {};

Task<int> Immediate(int v) { co_return v; }

Task<int> SumOfImmediates(int n) {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += co_await Immediate(i);
  co_return sum;
}

TEST_F(TaskTest, ChainThatNeverWaitsCompletesInsideTheCall) {
  auto t = SumOfImmediates(1000);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), 999 * 1000 / 2);
  EXPECT_EQ(TaskModule::Get().LiveFrameCount(), 0u);
}

Task<int> Link(Task<int> previous) { co_return co_await previous + 1; }

TEST_F(TaskTest, DeepChainOfCompletionsDoesNotGrowTheStack) {
  TaskCompletionSource<int> source;
  Task<int> t = source.Task();
  constexpr int kDepth = 100000;
  for (int i = 0; i < kDepth; ++i) t = Link(std::move(t));
  EXPECT_FALSE(t.IsCompleted());
  source.SetResult(0);
  ASSERT_TRUE(t.IsCompleted());
  EXPECT_EQ(t.Result(), kDepth);
}

}  // namespace
