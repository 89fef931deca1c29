/*
 * Checks the monitor's probing, notification and lifetime rules without a network, using a fake
 * transport and stepped time. Tests script replies in answers, Make builds a monitor whose
 * notifications land in heard, and StepFrames or StepSeconds lets the probe loop run. Assertions
 * then compare heard with the expected changes and read the fake's request count to see whether
 * the loop is still alive. The transport and the main-thread queue are global, so they are set in
 * SetUp and reset in TearDown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/main_thread.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/net/fake_http_transport.hpp"
#include "engine/net/http.hpp"
#include "quova/network/ping_internet_monitor.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using Engine::HttpResult;
using Engine::HttpStatus;
using Quova::Network::Monitors::InternetState;
using Quova::Network::Monitors::PingInternetMonitor;

class PingInternetMonitorTest : public TestSupport::QuovaTest {
 protected:
  void SetUp() override {
    TestSupport::QuovaTest::SetUp();
    Engine::MainThreadQueue::Clear();
    fake = std::make_shared<Engine::FakeHttpTransport>();
    Engine::Http::SetTransport(fake);
    // Each probe takes the next scripted answer; once they run out the last one holds.
    fake->WhenAny().Reply([this](const Engine::HttpRequest&) {
      // Before anything has been scripted, last is a connection failure, so a test that leaves
      // answers empty sees an unreachable network and not a missing reply.
      if (answers.empty()) return last;
      last = answers.front();
      answers.pop_front();
      return last;
    });
  }
  void TearDown() override {
    Engine::Http::Reset();
    Engine::MainThreadQueue::Clear();
    TestSupport::QuovaTest::TearDown();
  }

  // Subscribes before handing the monitor back, so even the result of the first probe is recorded.
  // Every monitor made here writes to the same heard list, which is why a test that makes several
  // has to clear it.
  Engine::Ref<PingInternetMonitor> Make(uint16_t interval = 2, uint16_t timeout = 3) {
    auto monitor = PingInternetMonitor::New(interval, timeout);
    monitor->OnNetworkStateChanged().Add([this](InternetState s) { heard.push_back(s); });
    return monitor;
  }

  static HttpResult Ok() { return HttpResult::Ok("", 204); }
  static HttpResult Down() { return HttpResult::Failure(HttpStatus::ConnectionError, "timed out"); }

  std::shared_ptr<Engine::FakeHttpTransport> fake;
  std::deque<HttpResult> answers;
  HttpResult last = HttpResult::Failure(HttpStatus::ConnectionError, "no route");
  std::vector<InternetState> heard;
};

TEST_F(PingInternetMonitorTest, ProbesOverHttpsWithTheTimeOutAndWaitsTheIntervalBetweenProbes) {
  answers = {Ok(), Ok()};
  auto monitor = Make(2, 3);
  EXPECT_FALSE(monitor->IsMonitoring());
  EXPECT_EQ(monitor->CurrentInternetState(), InternetState::Unknown);
  EXPECT_EQ(monitor->GetSceneObject().Name(), "InternetMonitor");
  EXPECT_EQ(fake->RequestCount(), 0u);

  monitor->StartMonitor();
  EXPECT_TRUE(monitor->IsMonitoring());
  ASSERT_EQ(fake->RequestCount(), 1u);
  auto request = *fake->LastRequest();
  EXPECT_EQ(request.method, Engine::HttpMethod::Get);
  EXPECT_EQ(request.url, PingInternetMonitor::kDefaultPingDomain);
  // A search by rfind from position 0 can match only at the start, so a result of 0 means that the
  // URL begins with https.
  EXPECT_EQ(request.url.rfind("https://", 0), 0u);
  EXPECT_EQ(request.timeout, 3s);

  StepFrames(1);
  EXPECT_EQ(monitor->CurrentInternetState(), InternetState::Available);
  // One frame plus 1.9 s is still short of the 2 s interval, and the further 0.2 s passes it, so
  // the second request has to fall between the two checks.
  StepSeconds(1.9);
  EXPECT_EQ(fake->RequestCount(), 1u);
  StepSeconds(0.2);
  EXPECT_EQ(fake->RequestCount(), 2u);
}

TEST_F(PingInternetMonitorTest, NotifiesOnTheFirstResultAndOnEveryChangeOnly) {
  // The expected list holds notifications, not results, so repeats are missing from it: Ok, Down,
  // Down, Ok gives Available, Unavailable, Available.
  struct Case {
    const char* name;
    std::vector<HttpResult> answers;
    std::vector<InternetState> expected;
  };
  const auto A = InternetState::Available;
  const auto U = InternetState::Unavailable;
  const std::vector<Case> cases = {
      {"first probe reachable", {Ok()}, {A}},
      {"first probe unreachable", {Down()}, {U}},
      {"same result twice", {Ok(), Ok()}, {A}},
      {"HTTP error answers count as reachable",
       {HttpResult::Failure(HttpStatus::ProtocolError, "500", 500),
        HttpResult::Failure(HttpStatus::ProtocolError, "404", 404)},
       {A}},
      {"unreadable answer counts as reachable", {HttpResult::Failure(HttpStatus::DataProcessingError, "too big")}, {A}},
      {"down and up again", {Ok(), Down(), Down(), Ok()}, {A, U, A}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers.assign(c.answers.begin(), c.answers.end());
    heard.clear();
    // A new monitor starts from Unknown, so the first result of each case is a change, whatever
    // state the previous case ended in.
    auto monitor = Make(1, 1);
    monitor->StartMonitor();
    StepFrames(1);
    // The frame above takes the first answer, and then the loop makes size + 1 steps of 1.1 s,
    // each longer than the 1 s interval. For four answers that is five steps: three for the
    // remaining answers and two in which the last one repeats and must not be heard again.
    for (size_t i = 1; i < c.answers.size() + 2; ++i) StepSeconds(1.1);
    EXPECT_EQ(heard, c.expected);
    EXPECT_EQ(monitor->CurrentInternetState(), c.expected.back());
  }
}

TEST_F(PingInternetMonitorTest, StartTwiceRunsOneLoopAndStopAbandonsTheProbeInFlight) {
  // Hold keeps the reply pending until Release, so the probe stays in flight while the test starts
  // twice and then stops.
  fake->WhenAny().Reply(Ok()).Hold();
  auto monitor = Make();
  monitor->StopMonitor();  // not probing: nothing happens
  EXPECT_FALSE(monitor->IsMonitoring());
  monitor->StartMonitor();
  monitor->StartMonitor();
  EXPECT_EQ(fake->RequestCount(), 1u);
  EXPECT_EQ(fake->PendingCount(), 1);

  monitor->StopMonitor();
  EXPECT_FALSE(monitor->IsMonitoring());
  EXPECT_EQ(fake->PendingCount(), 0);  // the transfer was cancelled, not left running
  // Releasing after the stop would deliver the reply if something still waited for it. The 5 s
  // cover more than two intervals, so a surviving loop would also show up as a second request.
  fake->Release();
  StepSeconds(5.0);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(monitor->CurrentInternetState(), InternetState::Unknown);
  EXPECT_EQ(fake->RequestCount(), 1u);
  // The cancelled probe must end quietly and not surface as an exception that nobody observed.
  EXPECT_FALSE(LogCapture().Contains(Engine::LogLevel::Exception, "Unobserved"));
}

TEST_F(PingInternetMonitorTest, RestartKeepsTheStateAndNotifiesOnlyOnAChange) {
  answers = {Ok(), Ok(), Down()};
  auto monitor = Make(1, 1);
  monitor->StartMonitor();
  StepFrames(1);
  monitor->StopMonitor();
  StepSeconds(3.0);
  EXPECT_EQ(fake->RequestCount(), 1u);

  monitor->StartMonitor();  // probes at once, same answer: not heard
  StepFrames(1);
  EXPECT_EQ(heard, std::vector<InternetState>{InternetState::Available});
  // Passes the 1 s interval, so the restarted loop takes the third answer, Down, which is the
  // first real change since the stop.
  StepSeconds(1.1);
  EXPECT_EQ(heard, (std::vector<InternetState>{InternetState::Available, InternetState::Unavailable}));
}

TEST_F(PingInternetMonitorTest, NewReplacesTheOldMonitorAndCarriesTheProbeTurnOver) {
  Engine::Http::SetAllowInsecure(false);
  ASSERT_TRUE(PingInternetMonitor::SetPingDomains({"https://a.test/", "https://b.test/"}));
  answers = {Ok(), Ok()};
  std::vector<InternetState> firstHeard;
  auto first = PingInternetMonitor::New(1, 1);
  first->OnNetworkStateChanged().Add([&](InternetState s) { firstHeard.push_back(s); });
  first->StartMonitor();
  StepFrames(1);
  ASSERT_EQ(firstHeard.size(), 1u);
  EXPECT_EQ(fake->LastRequest()->url, "https://a.test/");

  auto second = Make(1, 1);
  EXPECT_FALSE(first->IsMonitoring());
  EXPECT_EQ(PingInternetMonitor::Instance(), second);
  EXPECT_EQ(second->CurrentInternetState(), InternetState::Unknown);
  StepFrames(1);
  EXPECT_FALSE(first);  // its object is gone by the end of the frame
  // Both monitors' objects carry this name, so the lookup has to find the new one once the old one
  // is gone.
  EXPECT_EQ(Engine::SceneObject::Find("InternetMonitor"), second->SceneObjectRef());

  second->StartMonitor();
  // The first monitor probed a.test. The turn belongs to no single monitor, so the second one goes
  // on with b.test and does not begin the list again.
  EXPECT_EQ(fake->LastRequest()->url, "https://b.test/");
  StepFrames(1);
  EXPECT_EQ(heard, std::vector<InternetState>{InternetState::Available});  // a new monitor hears its first
  EXPECT_EQ(firstHeard.size(), 1u);
}

TEST_F(PingInternetMonitorTest, DestroyingOrDeactivatingTheObjectEndsTheLoop) {
  auto monitor = Make(1, 1);
  monitor->StartMonitor();
  monitor->GetSceneObject().SetActive(false);
  EXPECT_FALSE(monitor->IsMonitoring());
  monitor->StartMonitor();  // inactive: refused with a warning
  EXPECT_FALSE(monitor->IsMonitoring());
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "StartMonitor"));

  monitor->GetSceneObject().SetActive(true);
  monitor->StartMonitor();
  // Taken after the restart, so it includes the probe just sent. Three further intervals after the
  // destruction must not raise it.
  const size_t sent = fake->RequestCount();
  Engine::Object::DestroyImmediate(monitor->SceneObjectRef());
  StepSeconds(3.0);
  EXPECT_EQ(fake->RequestCount(), sent);
  EXPECT_FALSE(PingInternetMonitor::Instance());
}

TEST_F(PingInternetMonitorTest, AThrowingListenerIsLoggedAndProbingGoesOn) {
  answers = {Ok(), Down()};
  auto monitor = Make(1, 1);
  // Make has already added the recording listener. This one throws at both changes, to Available
  // and then to Unavailable, so the second request and the final state show that a throw stops
  // neither the loop nor the state update.
  monitor->OnNetworkStateChanged().Add([](InternetState) { throw std::runtime_error("listener broke"); });
  monitor->StartMonitor();
  StepFrames(1);
  StepSeconds(1.1);
  EXPECT_EQ(monitor->CurrentInternetState(), InternetState::Unavailable);
  EXPECT_EQ(fake->RequestCount(), 2u);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "listener broke"));
}

TEST_F(PingInternetMonitorTest, ProbeSettingsStayBoundedAndSecure) {
  Engine::Http::SetAllowInsecure(false);
  // One plain http entry refuses the whole list. The https entry beside it is not kept either,
  // which is why PingDomains still returns the default below.
  EXPECT_FALSE(PingInternetMonitor::SetPingDomains({"https://ok.test/", "http://plain.test/"}));
  EXPECT_FALSE(PingInternetMonitor::SetPingDomains({"ftp://x.test/"}));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "SetPingDomains"));
  EXPECT_EQ(PingInternetMonitor::PingDomains(), std::vector<std::string>{PingInternetMonitor::kDefaultPingDomain});

  auto monitor = Make(1, 0);  // a zero time-out would be unbounded
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "time-out"));
  monitor->StartMonitor();
  EXPECT_EQ(fake->LastRequest()->timeout, 1s);
}

}  // namespace
