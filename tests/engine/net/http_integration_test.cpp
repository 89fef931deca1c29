/*
 * Runs the curl transport against a real HTTP server on the loopback interface. The fixture
 * registers the routes, starts the server and offers a bounded loop that drains the main-thread
 * queue. Blocking sends return their result directly, while asynchronous results reach the test
 * through that queue. The remaining tests cover timeouts, refused connections and shutdown with
 * transfers still open, with elapsed time checked where a hang would be the failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "engine/core/main_thread.hpp"
#include "engine/net/curl_http_transport.hpp"
#include "tests/engine/net/http_test_fixture.hpp"
#include "tests/support/loopback_server.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Engine::HttpRequest;
using Engine::HttpResult;
using Engine::HttpStatus;

class HttpIntegration : public NetTests::HttpTest {
 protected:
  void SetUp() override {
    NetTests::HttpTest::SetUp();
    // The loopback server speaks plain HTTP, which the transport refuses unless this is on.
    Engine::Http::SetAllowInsecure(true);
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Echo", req.get_header_value("X-Token"));
      res.set_content("hello " + req.get_param_value("name"), "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Returning the content type and body in one string lets a single comparison check both.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such sheet", "text/plain");
    });
    server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'z'), "text/plain");
    });
    server.Hang("/hang");
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against a server that did not start.
    ASSERT_TRUE(server.Start());
  }

  // Drains the main-thread queue like the frame loop would, until the result arrives (bounded).
  static std::optional<HttpResult> DrainUntil(std::optional<HttpResult>& slot, std::chrono::milliseconds limit = 3s) {
    // The steady clock keeps the limit valid if the system time is changed during the wait.
    const auto deadline = Clock::now() + limit;
    while (!slot && Clock::now() < deadline) {
      Engine::MainThreadQueue::Drain();
      // The second check avoids a pointless sleep when this drain has just delivered the result;
      // otherwise the pause gives the worker time.
      if (!slot) std::this_thread::sleep_for(2ms);
    }
    // On timeout this is an empty optional, which the caller's ASSERT_TRUE reports. The result is
    // a copy, so the slot stays readable.
    return slot;
  }

  // As a fixture member it outlives the locals of a test body, so a transport created there is
  // destroyed while the server still exists.
  TestSupport::LoopbackServer server;
};

TEST_F(HttpIntegration, GetAndPostRoundTripWithHeadersBodiesAndStatusCodes) {
  Engine::CurlHttpTransport curl;
  auto get = HttpRequest::Get(server.Url("/hello?name=a%20b"), 2s);
  get.headers.emplace_back("X-Token", "t-1");
  HttpResult hello = curl.Send(get);
  EXPECT_EQ(hello.status, HttpStatus::Success);
  EXPECT_EQ(hello.responseCode, 200);
  EXPECT_EQ(hello.text, "hello a b");
  // The server set X-Echo, so this lookup also shows that header names match without regard to
  // case.
  EXPECT_EQ(hello.Header("x-echo"), "t-1");

  HttpResult echo = curl.Send(HttpRequest::Post(server.Url("/echo"), R"({"k":1})", "application/json", 2s));
  EXPECT_EQ(echo.status, HttpStatus::Success);
  EXPECT_EQ(echo.text, R"(application/json|{"k":1})");

  HttpResult missing = curl.Send(HttpRequest::Get(server.Url("/missing"), 2s));
  EXPECT_EQ(missing.status, HttpStatus::ProtocolError);
  EXPECT_EQ(missing.responseCode, 404);
  // An error status still keeps the body and code, so callers can read the server's explanation.
  EXPECT_EQ(missing.text, "no such sheet");
  EXPECT_FALSE(missing.error.empty());
  // The failure's log line gives the size and kind of the answer, never its text.
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "received 13 bytes of text/plain"));
  EXPECT_FALSE(LogCapture().Contains(Engine::LogLevel::Warning, "no such sheet"));

  HttpResult broken = curl.Send(HttpRequest::Get(server.Url("/broken"), 2s));
  EXPECT_EQ(broken.status, HttpStatus::ProtocolError);
  EXPECT_EQ(broken.responseCode, 500);
  EXPECT_EQ(broken.text, "boom");

  auto small = HttpRequest::Get(server.Url("/big"), 2s);
  // The 4096 byte answer exceeds this cap, so the send fails despite the server's successful
  // reply.
  small.maxResponseBytes = 100;
  EXPECT_EQ(curl.Send(small).status, HttpStatus::DataProcessingError);
}

TEST_F(HttpIntegration, AsyncResultComesBackOnTheMainThreadThroughTheQueue) {
  std::optional<HttpResult> slot;
  bool onMainThread = false;
  // The callback captures locals by reference, so the test has to keep draining here until it has
  // run.
  Engine::Http::PostAsync(server.Url("/echo"), "payload", "text/plain", 2s, [&](HttpResult r) {
    onMainThread = Engine::MainThreadQueue::IsMainThread();
    slot = std::move(r);
  });
  ASSERT_TRUE(DrainUntil(slot));
  EXPECT_TRUE(onMainThread);
  EXPECT_EQ(slot->text, "text/plain|payload");
}

TEST_F(HttpIntegration, ServerThatNeverAnswersTimesOutWithinTheLimit) {
  Engine::CurlHttpTransport curl;
  const auto start = Clock::now();
  HttpResult result = curl.Send(HttpRequest::Get(server.Url("/hang"), 300ms));
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(result.status, HttpStatus::ConnectionError);
  EXPECT_NE(result.error.find("timed out"), std::string::npos) << result.error;
  // The lower bound, set a little under 300 ms for timer slack, rules out an immediate failure
  // passing as a timeout.
  EXPECT_GE(elapsed, 250ms);
  EXPECT_LT(elapsed, 1500ms);
}

TEST_F(HttpIntegration, RefusedConnectionIsAConnectionError) {
  Engine::CurlHttpTransport curl;
  const int port = TestSupport::UnusedLoopbackPort();
  HttpResult result = curl.Send(HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/", 1s));
  EXPECT_EQ(result.status, HttpStatus::ConnectionError);
  // No HTTP answer was received, so there is no status code to report.
  EXPECT_EQ(result.responseCode, 0);
}

TEST_F(HttpIntegration, CancelledOrShutDownTransfersNeverCallBackAndDoNotBlockShutdown) {
  bool called = false;
  // Held by pointer so that the test can destroy the transport midway with reset().
  auto curl = std::make_shared<Engine::CurlHttpTransport>();
  auto op = curl->SendAsync(HttpRequest::Get(server.Url("/hang"), 5s), [&](HttpResult) { called = true; });
  auto second = curl->SendAsync(HttpRequest::Get(server.Url("/hang"), 5s), [&](HttpResult) { called = true; });
  // Gives the transfers time to get under way, so that cancelling and shutdown meet open
  // connections.
  std::this_thread::sleep_for(50ms);
  // Only the first transfer is cancelled by hand; the second is left for the shutdown to cancel.
  op.Cancel();
  const auto start = Clock::now();
  curl.reset();  // joins the workers; the hanging transfers are aborted
  // The bound is far below the 5 s request timeout, so waiting for the transfers to expire would
  // fail.
  EXPECT_LT(Clock::now() - start, 1500ms);
  // Runs anything the workers may have queued before the flag is checked.
  Engine::MainThreadQueue::Drain();
  EXPECT_FALSE(called);
  EXPECT_TRUE(second.IsCanceled());
}

}  // namespace
