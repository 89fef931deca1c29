/*
 * Tests the connection monitor, a loop that probes a URL at an interval and reports when the
 * connection state changes. The first fixture answers probes from a fake transport controlled by a
 * flag and steps game time, which suits checks of timing, restart and shutdown. The second uses
 * real sockets to a loopback server, so it steps frames while real time passes. Both reset the
 * shared HTTP state and main-thread queue before and after each test, so nothing carries over to
 * the next.
 */
#include "kel/networking/monitors/network_monitor.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/main_thread.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/net/fake_http_transport.hpp"
#include "engine/net/http.hpp"
#include "tests/support/kel_fixture.hpp"
#include "tests/support/loopback_server.hpp"

namespace {

using Engine::HttpMethod;
using Engine::HttpResult;
using Engine::HttpStatus;
using Kel::Networking::Monitors::NetworkMonitor;

class NetworkMonitorTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    Engine::MainThreadQueue::Clear();
    Engine::Http::Reset();
    transport = std::make_shared<Engine::FakeHttpTransport>();
    Engine::Http::SetTransport(transport);
    // Reads the flag on each request, so flipping it takes effect with the next probe. The reply
    // captures the fixture, which is why TearDown resets the transport before the fixture goes
    // away.
    transport->WhenAny().Reply([this](const Engine::HttpRequest&) {
      return online ? HttpResult::Ok("") : HttpResult::Failure(HttpStatus::ConnectionError, "offline");
    });
    monitor = Engine::SceneObject::Create("Monitor")->AddComponent<NetworkMonitor>();
    monitor->checkInterval = 1.0f;
    monitor->OnConnectionStatusChange().Add([this](bool value) { changes.push_back(value); });
  }
  void TearDown() override {
    Engine::Http::Reset();
    Engine::MainThreadQueue::Clear();
    KelTest::TearDown();
  }

  bool online = true;
  std::shared_ptr<Engine::FakeHttpTransport> transport;
  Engine::Ref<NetworkMonitor> monitor;
  std::vector<bool> changes;
};

TEST_F(NetworkMonitorTest, ReportsOnlyChanges) {
  monitor->StartMonitorInternet();
  StepSeconds(3.5);
  EXPECT_EQ(changes, (std::vector<bool>{true}));  // several checks, one call
  // With a check each second, 3.5 seconds hold about four; asking for three leaves room for frame
  // rounding.
  EXPECT_GE(transport->RequestCount(), 3u);
  EXPECT_TRUE(LogCapture().Contains("Connection Status Changed: True"));

  online = false;
  // Longer than two intervals, so at least one probe sees the new state before it flips back.
  StepSeconds(2.5);
  online = true;
  StepSeconds(2.5);
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(monitor->ConnectedToInternet());
}

TEST_F(NetworkMonitorTest, FirstFailedCheckReportsNothing) {
  online = false;
  monitor->StartMonitorInternet();
  StepSeconds(2.5);
  // The state starts as not connected, so a failed first probe is no change.
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(monitor->ConnectedToInternet());
}

TEST_F(NetworkMonitorTest, ProbeIsBoundedAndRunsAtTheEndOfTheStartingFrame) {
  monitor->probeTimeout = 2.5f;
  monitor->StartMonitorInternet();
  EXPECT_EQ(transport->RequestCount(), 0u);  // waits for the end of the frame
  StepFrames(1);
  ASSERT_EQ(transport->RequestCount(), 1u);
  auto request = *transport->LastRequest();
  // The time-out is set in seconds and passed on in milliseconds: 2.5 becomes 2500.
  EXPECT_EQ(request.timeout, std::chrono::milliseconds(2500));
  EXPECT_EQ(request.url.rfind("https://", 0), 0u);
}

TEST_F(NetworkMonitorTest, StartingTwiceKeepsOneLoopAndChecksAtOnce) {
  monitor->StartMonitorInternet();
  StepFrames(5);
  size_t before = transport->RequestCount();
  monitor->StartMonitorInternet();  // restart: the next check does not wait for the interval
  StepFrames(1);
  EXPECT_EQ(transport->RequestCount(), before + 1);
  StepSeconds(3.2);
  // One loop adds about four requests: the immediate one and three more in 3.2 seconds. A leftover
  // second loop would add roughly three more and break the limit.
  EXPECT_LE(transport->RequestCount(), before + 5);  // one loop: about one check per second
}

TEST_F(NetworkMonitorTest, LoopEndsWhenTheObjectOrOnlyTheComponentIsSwitchedOff) {
  for (bool objectOff : {true, false}) {
    SCOPED_TRACE(objectOff ? "object inactive" : "component disabled");
    monitor->StartMonitorInternet();
    StepFrames(2);
    if (objectOff)
      monitor->GetSceneObject().SetActive(false);
    else
      monitor->SetEnabled(false);
    // Counted after switching off, so a single further probe fails the test.
    size_t before = transport->RequestCount();
    StepSeconds(3.0);
    EXPECT_EQ(transport->RequestCount(), before);
    EXPECT_FALSE(monitor->IsMonitoring());
    // Both switches go back on, whichever was off, so that the second pass can start the loop
    // again.
    monitor->GetSceneObject().SetActive(true);
    monitor->SetEnabled(true);
  }
}

// Real sockets against a loopback server that answers, fails and hangs.
class NetworkMonitorIntegration : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    Engine::MainThreadQueue::Clear();
    Engine::Http::Reset();
    Engine::Http::SetAllowInsecure(true);
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
    // Hangs ten times longer than the probe's 0.3 seconds, so a probe that ends early was ended by
    // its own time-out.
    server.Hang("/hang", std::chrono::seconds(3));
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its server.
    ASSERT_TRUE(server.Start());
    monitor = Engine::SceneObject::Create("Monitor")->AddComponent<NetworkMonitor>();
    monitor->checkInterval = 0.05f;
    monitor->probeTimeout = 0.3f;
  }
  void TearDown() override {
    server.Stop();
    Engine::Http::Reset();
    Engine::MainThreadQueue::Clear();
    KelTest::TearDown();
  }
  // Steps real-time frames until the monitor reports `expected` (bounded).
  bool WaitFor(bool expected, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      // Moves game time on for the interval, while the sleep below gives the sockets real time to
      // answer.
      StepFrames(1, 0.01f);
      // Returns at once if the state already matches, so a wait proves something only when the
      // state has to flip.
      if (monitor->ConnectedToInternet() == expected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  TestSupport::LoopbackServer server;
  Engine::Ref<NetworkMonitor> monitor;
};

TEST_F(NetworkMonitorIntegration, AnswersFailuresAndHangs) {
  monitor->probeUrl = server.Url("/ok");
  monitor->StartMonitorInternet();
  ASSERT_TRUE(WaitFor(true));

  // A 503 counts as offline even though the server did answer.
  monitor->probeUrl = server.Url("/fail");
  ASSERT_TRUE(WaitFor(false));

  // Going back online first is needed: after the failure the state is already false, and the wait
  // for the hang would pass at once.
  monitor->probeUrl = server.Url("/ok");
  ASSERT_TRUE(WaitFor(true));

  monitor->probeUrl = server.Url("/hang");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitFor(false));  // the time-out ends the probe
  // Two seconds is below the server's three-second hang, so waiting for the late answer would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
