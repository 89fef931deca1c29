/*
 * Checks that HTTP and remote config calls can be used as tasks which complete as frames are
 * stepped. Fakes supply the answers, so each test decides in which frame a result becomes
 * available. Cancelling goes through a token and must settle the task without waiting for a frame.
 */
#include <chrono>

#include "engine/net/fake_http_transport.hpp"
#include "engine/net/http_task.hpp"
#include "engine/sdk/analytics/fake_remote_config.hpp"
#include "engine/sdk/analytics/remote_config_task.hpp"
#include "tests/engine/net/http_test_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using Engine::HttpRequest;
using Engine::HttpResult;

class HttpTaskTest : public NetTests::FakeHttpTest {};

TEST_F(HttpTaskTest, CompletesOnTheFrameLoopWithTheResult) {
  fake->WhenAny("https://svc.test/").Reply(HttpResult::Ok("hello")).AfterFrames(2);
  auto task = Engine::SendHttpAsync(HttpRequest::Get("https://svc.test/a", 1s));
  EXPECT_FALSE(task.IsCompleted());
  // The reply is scripted for the second frame, so one step must leave the task unfinished.
  StepFrames(1);
  EXPECT_FALSE(task.IsCompleted());
  StepFrames(1);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result().text, "hello");
}

TEST_F(HttpTaskTest, CancellingTheTokenCancelsTheTransfer) {
  fake->WhenAny().Reply(HttpResult::Ok("never")).Hold();
  Engine::CancellationTokenSource cts;
  auto task = Engine::SendHttpAsync(HttpRequest::Get("https://svc.test/a", 1s), cts.Token());
  cts.Cancel();
  EXPECT_TRUE(task.IsCanceled());
  // The answer is let go after the cancel to show that a late result cannot change the task's
  // state.
  fake->Release();
  StepFrames(2);
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(LogCapture().Contains(Engine::LogLevel::Exception, "Unobserved"));
}

TEST_F(HttpTaskTest, RemoteConfigCallsAreAwaitable) {
  Engine::Sdk::FakeRemoteConfig config;
  auto defaults = Engine::Sdk::SetDefaultsTask(config, {{"level_ad", 3}});
  StepFrames(2);
  EXPECT_TRUE(defaults.IsCompletedSuccessfully());
  // The server value differs from the default of 3, so reading 5 later proves that the fetched
  // value was activated and took precedence. It is supplied as text and read as a number.
  config.SetServerValues({{"level_ad", "5"}});
  auto fetched = Engine::Sdk::FetchAndActivateTask(config);
  StepFrames(3);
  ASSERT_TRUE(fetched.IsCompletedSuccessfully());
  EXPECT_TRUE(fetched.Result());
  EXPECT_EQ(config.GetValue("level_ad").AsLong(), 5);
}

}  // namespace
