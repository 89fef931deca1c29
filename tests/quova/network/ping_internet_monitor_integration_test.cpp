/*
 * Drives one monitor through real HTTP transfers to a loopback server, then checks which states
 * its listener hears and how long that takes. SetUp registers a path for each kind of answer and
 * starts the server, the test hands those URLs to the monitor as its probe domains, and RunUntil
 * steps the player so that replies can reach the listener. The HTTP settings and the main-thread
 * queue are global, so the fixture resets them around the test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread.hpp"
#include "engine/core/player.hpp"
#include "engine/net/http.hpp"
#include "quova/network/ping_internet_monitor.hpp"
#include "tests/support/kel_fixture.hpp"
#include "tests/support/loopback_server.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Quova::Network::Monitors::InternetState;
using Quova::Network::Monitors::PingInternetMonitor;

// The real libcurl transport against a server on 127.0.0.1 (plain http, hence insecure mode).
class PingInternetMonitorIntegration : public TestSupport::QuovaTest {
 protected:
  void SetUp() override {
    TestSupport::QuovaTest::SetUp();
    Engine::MainThreadQueue::Clear();
    Engine::Http::SetAllowInsecure(true);
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    server.Hang("/hang", 3s);
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override {
    Engine::Http::Reset();  // aborts a transfer still hanging
    Engine::MainThreadQueue::Clear();
    TestSupport::QuovaTest::TearDown();
  }

  // Runs the frame loop in real time until `done` or the limit.
  static bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // Each pass advances frame time by 1/60 s but sleeps for only 2 ms, so frame time can run
    // ahead of the wall clock. The limit is measured on the wall clock.
    while (!done() && Clock::now() < deadline) {
      Engine::Player::Step(1.0f / 60.0f);
      std::this_thread::sleep_for(2ms);
    }
    // Asks once more, so a condition met by the last step counts even if the deadline has passed.
    return done();
  }

  TestSupport::LoopbackServer server;
};

TEST_F(PingInternetMonitorIntegration, AnsweringFailingHangingAndRefusingServers) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(TestSupport::UnusedLoopbackPort()) + "/";
  ASSERT_TRUE(PingInternetMonitor::SetPingDomains(
      {server.Url("/ok"), server.Url("/error"), server.Url("/hang"), refused, server.Url("/ok")}));
  // With an interval of 0 and a time-out of 1 s, the /hang probe is the only long wait.
  auto monitor = PingInternetMonitor::New(0, 1);
  std::vector<InternetState> heard;
  monitor->OnNetworkStateChanged().Add([&](InternetState s) { heard.push_back(s); });

  const auto start = Clock::now();
  monitor->StartMonitor();
  // ok, error (still reachable), hang (1 s time-out), refused (still down), ok again.
  const std::vector<InternetState> expected{InternetState::Available, InternetState::Unavailable,
                                            InternetState::Available};
  EXPECT_TRUE(RunUntil([&] { return heard.size() >= expected.size(); }, 4s));
  const auto elapsed = Clock::now() - start;
  monitor->StopMonitor();
  EXPECT_EQ(heard, expected);
  EXPECT_GE(elapsed, 900ms);  // the hanging probe waited for its time-out
  // Stays under the 3 s given to /hang, so the probe was ended by the monitor's time-out and not
  // by the server.
  EXPECT_LT(elapsed, 3s);
}

}  // namespace
