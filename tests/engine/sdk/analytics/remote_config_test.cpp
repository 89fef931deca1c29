/*
 * Checks remote configuration on two services: a fake whose answers, delivery and clock are
 * scripted, and one that reads a JSON object from the data folder or over HTTP. Fetched values
 * stay hidden until they are activated, and defaults serve the keys that have no remote value.
 * Completions arrive through the main-thread queue, so a test must drain it before it looks at a
 * result. The queue and the HTTP transport are shared by the whole process, so both fixtures reset
 * them before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/main_thread.hpp"
#include "engine/net/fake_http_transport.hpp"
#include "engine/sdk/analytics/fake_remote_config.hpp"
#include "engine/sdk/analytics/sourced_remote_config.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using Engine::MainThreadQueue;
using Engine::Sdk::ConfigDefault;
using Engine::Sdk::ConfigValue;
using Engine::Sdk::FakeRemoteConfig;
using Engine::Sdk::FetchFailureReason;
using Engine::Sdk::FetchStatus;
using Engine::Sdk::ValueSource;

class RemoteConfigTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    MainThreadQueue::Clear();
    Engine::Http::Reset();
    // The clock reads the member on each call, so a test moves time forward by adding to now.
    config.SetClock([this] { return now; });
  }
  void TearDown() override {
    // Cleared rather than drained: completions still queued may hold references to locals of the
    // test that has just ended.
    MainThreadQueue::Clear();
    Engine::Http::Reset();
    TestSupport::EngineTest::TearDown();
  }
  // Installs defaults and lets the completion run, as the frame loop would.
  void Defaults(const Engine::Sdk::RemoteConfigDefaults& defaults) {
    bool done = false;
    config.SetDefaultsAsync(defaults, [&] { done = true; });
    MainThreadQueue::Drain();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(done);
  }

  // The epoch is what FetchTime gives before any successful fetch, so the clock starts 1000 hours
  // later to keep the two apart.
  std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point{} + 1000h;
  FakeRemoteConfig config;
};

TEST(ConfigValueTest, ConversionsFollowThePlatformRules) {
  struct Case {
    const char* text;
    // True for 1, true, t, yes, y and on, with capitals accepted as shown. Other numbers, such as
    // 2 or +7, are false.
    bool asBool;
    // The whole text must be a decimal integer that fits 64 bits; surrounding blanks and one
    // leading sign are allowed. So 7.5 and 1e3 give 0 instead of being converted, and one past
    // INT64_MAX gives 0 instead of being clamped. 4294967301 is 2^32 + 5, so a detour through 32
    // bits would show up as 5.
    std::int64_t asLong;
    // Takes the fractions and exponents that the integer conversion turns down, but does not stop
    // halfway through a text: 12abc gives 0, not 12. The words nan and inf give 0 too.
    double asDouble;
  };
  const Case cases[] = {
      {"1", true, 1, 1.0},
      {"0", false, 0, 0.0},
      {"true", true, 0, 0.0},
      {"TRUE", true, 0, 0.0},
      {"t", true, 0, 0.0},
      {"Yes", true, 0, 0.0},
      {"y", true, 0, 0.0},
      {"On", true, 0, 0.0},
      {"false", false, 0, 0.0},
      {"off", false, 0, 0.0},
      {"", false, 0, 0.0},
      {"maybe", false, 0, 0.0},
      {"2", false, 2, 2.0},
      {" 42 ", false, 42, 42.0},
      {"+7", false, 7, 7.0},
      {"-3", false, -3, -3.0},
      {"7.5", false, 0, 7.5},
      {"1e3", false, 0, 1000.0},
      {"12abc", false, 0, 0.0},
      {"0x10", false, 0, 0.0},
      {"nan", false, 0, 0.0},
      {"inf", false, 0, 0.0},
      {"+-1", false, 0, 0.0},
      {"9223372036854775807", false, INT64_MAX, 9223372036854775807.0},
      {"9223372036854775808", false, 0, 9223372036854775808.0},
      {"4294967301", false, 4294967301, 4294967301.0},
  };
  for (const auto& c : cases) {
    ConfigValue value(c.text, ValueSource::Remote);
    EXPECT_EQ(value.AsBool(), c.asBool) << '"' << c.text << '"';
    EXPECT_EQ(value.AsLong(), c.asLong) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(value.AsDouble(), c.asDouble) << '"' << c.text << '"';
    // The text itself is kept as received, including the blanks around 42.
    EXPECT_EQ(value.AsString(), c.text);
  }
}

TEST(ConfigValueTest, DefaultsAreStoredAsTheServiceText) {
  EXPECT_EQ(ConfigDefault(true).Text(), "true");
  EXPECT_EQ(ConfigDefault(false).Text(), "false");
  EXPECT_EQ(ConfigDefault(5).Text(), "5");
  EXPECT_EQ(ConfigDefault(std::int64_t{-9000000000}).Text(), "-9000000000");
  // The float is written with the shortest text that identifies it. Widened to double first, it
  // would come out as 0.10000000149011612.
  EXPECT_EQ(ConfigDefault(0.1f).Text(), "0.1");
  EXPECT_EQ(ConfigDefault(2.5).Text(), "2.5");
  EXPECT_EQ(ConfigDefault(1.0f).Text(), "1");
  // A literal converts to bool more readily than to std::string, so without a constructor that
  // takes it directly this default would be stored as "true".
  EXPECT_EQ(ConfigDefault("text").Text(), "text");
  // Reading the text back as a double and narrowing it returns the same float, so a default
  // survives the trip through text.
  EXPECT_EQ(static_cast<float>(ConfigValue(ConfigDefault(0.1f).Text(), ValueSource::Default).AsDouble()), 0.1f);
}

TEST_F(RemoteConfigTest, DefaultsBecomeVisibleWhenInstalledAndUnknownKeysAreStatic) {
  config.SetDefaultsAsync({{"ads_level", 5}, {"rate_on", true}}, nullptr);
  EXPECT_EQ(config.GetValue("ads_level").Source(), ValueSource::Static);  // not yet completed
  MainThreadQueue::Drain();
  EXPECT_EQ(config.GetValue("ads_level").AsLong(), 5);
  EXPECT_EQ(config.GetValue("ads_level").Source(), ValueSource::Default);
  EXPECT_TRUE(config.GetValue("rate_on").AsBool());
  // An unknown key converts to the same values as a stored 0 or an empty text; only the source
  // tells them apart.
  const ConfigValue unknown = config.GetValue("never_declared");
  EXPECT_EQ(unknown.Source(), ValueSource::Static);
  EXPECT_EQ(unknown.AsString(), "");
  EXPECT_EQ(unknown.AsLong(), 0);
  EXPECT_FALSE(unknown.AsBool());
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::NoFetchYet);
}

TEST_F(RemoteConfigTest, FetchedValuesStayInvisibleUntilActivated) {
  Defaults({{"ads_level", 5}, {"cost", 1.5}});
  config.SetServerValues({{"ads_level", 7}, {"remote_only", "x"}});

  std::optional<bool> fetched;
  // An expiration of zero forces a real fetch instead of an answer from the cache.
  config.FetchAsync(0s, [&](bool ok) { fetched = ok; });
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Pending);
  EXPECT_FALSE(fetched);  // never inside the call
  MainThreadQueue::Drain();
  ASSERT_EQ(fetched, true);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Success);
  EXPECT_EQ(config.FetchTime(), now);
  EXPECT_EQ(config.GetValue("ads_level").AsLong(), 5);
  // This key has no default, so until activation it looks as if it had never been declared.
  EXPECT_EQ(config.GetValue("remote_only").Source(), ValueSource::Static);

  std::vector<bool> activations;
  config.ActivateAsync([&](bool a) { activations.push_back(a); });
  config.ActivateAsync([&](bool a) { activations.push_back(a); });
  MainThreadQueue::Drain();
  // The first activation uses up the fetched values. The second finds nothing new and reports
  // false, which is not an error.
  EXPECT_EQ(activations, (std::vector<bool>{true, false}));
  EXPECT_EQ(config.GetValue("ads_level").AsLong(), 7);
  EXPECT_EQ(config.GetValue("ads_level").Source(), ValueSource::Remote);
  EXPECT_DOUBLE_EQ(config.GetValue("cost").AsDouble(), 1.5);  // default still serves other keys
  // Default and remote names are merged: ads_level is in both sets but is listed once. The
  // comparison also fixes the order of the names.
  EXPECT_EQ(config.GetKeys(), (std::vector<std::string>{"ads_level", "cost", "remote_only"}));
}

TEST_F(RemoteConfigTest, FailedThrottledAndPendingFetchesLeaveValuesAlone) {
  Defaults({{"ads_level", 5}});
  config.SetServerValues({{"ads_level", 9}});
  struct Case {
    std::function<void()> script;
    FetchStatus status;
    FetchFailureReason reason;
  };
  // The order of the cases matters: a pending fetch does not touch the failure reason, so the
  // third case still sees Throttled from the second.
  const Case cases[] = {
      {[&] { config.ScriptNextFetchFailure(FetchFailureReason::Error); }, FetchStatus::Failure,
       FetchFailureReason::Error},
      {[&] { config.ScriptNextFetchThrottled(1h); }, FetchStatus::Failure, FetchFailureReason::Throttled},
      {[&] { config.ScriptNextFetchPending(); }, FetchStatus::Pending, FetchFailureReason::Throttled},
  };
  for (const auto& c : cases) {
    c.script();
    std::optional<bool> result;
    config.FetchAndActivateAsync([&](bool activated) { result = activated; });
    MainThreadQueue::Drain();
    // First that the callback ran at all, then what it said: even a fetch left pending completes
    // the call, with false.
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(config.LastFetchStatus(), c.status);
    EXPECT_EQ(config.LastFetchFailureReason(), c.reason);
    EXPECT_EQ(config.GetValue("ads_level").AsLong(), 5);
    // Only a successful fetch moves this time, so it is still the epoch after all three cases.
    EXPECT_EQ(config.FetchTime(), std::chrono::system_clock::time_point{});
  }
  // Set by the second case and still there after the third; the clock has not moved in between.
  EXPECT_EQ(config.Info().throttledEndTime, now + 1h);

  // With nothing scripted the server values arrive again.
  std::optional<bool> result;
  config.FetchAndActivateAsync([&](bool activated) { result = activated; });
  MainThreadQueue::Drain();
  EXPECT_EQ(result, true);
  EXPECT_EQ(config.GetValue("ads_level").AsLong(), 9);
}

TEST_F(RemoteConfigTest, RecentFetchIsServedFromCacheWithinTheExpiration) {
  config.SetServerValues({{"k", 1}});
  config.FetchAsync(1h, nullptr);
  MainThreadQueue::Drain();
  config.ScriptNextFetchFailure();  // would be consumed by a real fetch
  now += 30min;
  std::optional<bool> cached;
  config.FetchAsync(1h, [&](bool ok) { cached = ok; });
  MainThreadQueue::Drain();
  // 30 minutes is within the hour, so the call succeeds from the cache and leaves the scripted
  // failure waiting.
  EXPECT_EQ(cached, true);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Success);
  // Now 61 minutes after the real fetch. Had the cached answer renewed the fetch time, only 31
  // would have passed and the failure would not be reached.
  now += 31min;
  config.FetchAsync(1h, [&](bool ok) { cached = ok; });
  MainThreadQueue::Drain();
  EXPECT_EQ(cached, false);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Failure);
}

TEST_F(RemoteConfigTest, HeldCompletionsWaitForReleaseAndWorkerCompletionsStillArriveOnTheMainThread) {
  config.SetDelivery(FakeRemoteConfig::Delivery::Held);
  config.SetServerValues({{"k", "remote"}});
  std::optional<bool> held;
  config.FetchAndActivateAsync([&](bool a) { held = a; });
  // Repeated drains show that the completion is not in the queue at all, rather than just one pass
  // late.
  for (int i = 0; i < 3; ++i) MainThreadQueue::Drain();
  EXPECT_FALSE(held);
  EXPECT_EQ(config.LastFetchStatus(), FetchStatus::Pending);
  // Releasing only moves the completion into the queue; the callback still needs the drain that
  // follows.
  EXPECT_EQ(config.ReleaseHeld(), 1);
  EXPECT_FALSE(held);
  MainThreadQueue::Drain();
  EXPECT_EQ(held, true);
  EXPECT_EQ(config.GetValue("k").AsString(), "remote");

  config.SetDelivery(FakeRemoteConfig::Delivery::WorkerThread);
  bool onMain = false;
  config.SetDefaultsAsync({{"d", 1}}, [&] { onMain = MainThreadQueue::IsMainThread(); });
  // Waits until the worker has posted its completion, so the drain is certain to find it. Had the
  // callback run on the worker, IsMainThread would have given false there and the last check would
  // fail.
  config.WaitForWorkers();
  EXPECT_FALSE(onMain);
  MainThreadQueue::Drain();
  EXPECT_TRUE(onMain);

  EXPECT_EQ(config.CallCount("FetchAndActivateAsync"), 1);
  EXPECT_EQ(config.Calls().front(), (Engine::Sdk::RemoteConfigCall{"FetchAndActivateAsync", ""}));
}

TEST_F(RemoteConfigTest, CompletionAfterTheServiceIsGoneDoesNothing) {
  bool called = false;
  {
    // The service is destroyed while its completion is still queued. The flag lives outside the
    // block, so a late callback would be noticed.
    FakeRemoteConfig shortLived;
    shortLived.FetchAndActivateAsync([&](bool) { called = true; });
  }
  MainThreadQueue::Drain();
  EXPECT_FALSE(called);
}

class SourcedRemoteConfigTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    MainThreadQueue::Clear();
    Engine::Http::Reset();
  }
  void TearDown() override {
    MainThreadQueue::Clear();
    Engine::Http::Reset();
    TestSupport::EngineTest::TearDown();
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // fetch reads it. Binary mode keeps the bytes as given.
    std::ofstream(DataFolder() / name, std::ios::binary) << text;
  }
  static bool FetchAndActivate(Engine::Sdk::IRemoteConfig& config) {
    std::optional<bool> result;
    config.FetchAndActivateAsync([&](bool activated) { result = activated; });
    MainThreadQueue::Drain();
    // EXPECT is used because ASSERT cannot appear in a function that returns a value; value_or
    // then covers a callback that never ran.
    EXPECT_TRUE(result);
    return result.value_or(false);
  }
};

TEST_F(SourcedRemoteConfigTest, ReadsTypedMembersOfAJsonObjectFromTheDataFolder) {
  Write("remote.json", R"({"level": 7, "ratio": 0.25, "on": true, "name": "kel", "list": [1, 2], "gone": null})");
  auto config = Engine::Sdk::SourcedRemoteConfig::FromDataFile("remote.json");
  EXPECT_TRUE(FetchAndActivate(*config));
  EXPECT_EQ(config->GetValue("level").AsLong(), 7);
  EXPECT_DOUBLE_EQ(config->GetValue("ratio").AsDouble(), 0.25);
  EXPECT_EQ(config->GetValue("on").AsString(), "true");
  EXPECT_EQ(config->GetValue("name").AsString(), "kel");
  // A nested value is written back out as compact JSON, so the space after the comma is gone.
  EXPECT_EQ(config->GetValue("list").AsString(), "[1,2]");
  // A null member counts as absent, not as an empty text.
  EXPECT_EQ(config->GetValue("gone").Source(), ValueSource::Static);
}

TEST_F(SourcedRemoteConfigTest, UnreadableSourcesFailTheFetchWithALoggedError) {
  Write("broken.json", R"({"level": 7,)");
  Write("array.json", "[1, 2]");
  struct Case {
    const char* path;
    FetchFailureReason reason;
  };
  // Content that cannot be read or is not a JSON object gives Error, even when it is valid JSON
  // like the array. A path that leaves the data folder gives Invalid.
  for (const Case& c :
       {Case{"broken.json", FetchFailureReason::Error}, Case{"array.json", FetchFailureReason::Error},
        Case{"missing.json", FetchFailureReason::Error}, Case{"../outside.json", FetchFailureReason::Invalid},
        Case{"/etc/hostname", FetchFailureReason::Invalid}}) {
    // Cleared for each case so that the count of exactly one error belongs to that case alone.
    LogCapture().Clear();
    auto config = Engine::Sdk::SourcedRemoteConfig::FromDataFile(c.path);
    EXPECT_FALSE(FetchAndActivate(*config)) << c.path;
    EXPECT_EQ(config->LastFetchStatus(), FetchStatus::Failure) << c.path;
    EXPECT_EQ(config->LastFetchFailureReason(), c.reason) << c.path;
    EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 1u) << c.path;
  }
}

TEST_F(SourcedRemoteConfigTest, FetchesFromAnEndpointThroughHttp) {
  auto fake = std::make_shared<Engine::FakeHttpTransport>();
  Engine::Http::SetTransport(fake);
  const std::string url = "https://config.test/values";
  auto config = Engine::Sdk::SourcedRemoteConfig::FromUrl(url, 5s);
  // Without a minimum interval the repeated fetches below reach the transport instead of being
  // answered from the first result.
  config->SetMinimumFetchInterval(0s);

  fake->When(Engine::HttpMethod::Get, url).Reply(Engine::HttpResult::Ok(R"({"level": 3})"));
  EXPECT_TRUE(FetchAndActivate(*config));
  EXPECT_EQ(config->GetValue("level").AsLong(), 3);
  ASSERT_EQ(fake->RequestCount(), 1u);
  EXPECT_EQ(fake->LastRequest()->timeout, 5s);

  using Engine::HttpResult;
  using Engine::HttpStatus;
  struct Case {
    HttpResult answer;
    FetchFailureReason reason;
  };
  // Only the 429 answer counts as throttling. The last case shows that a successful transfer still
  // fails the fetch when its body is not JSON.
  const Case cases[] = {
      {HttpResult::Failure(HttpStatus::ProtocolError, "HTTP 500", 500, "oops"), FetchFailureReason::Error},
      {HttpResult::Failure(HttpStatus::ProtocolError, "HTTP 429", 429), FetchFailureReason::Throttled},
      {HttpResult::Failure(HttpStatus::ConnectionError, "timed out"), FetchFailureReason::Error},
      {HttpResult::Ok("<html>not json</html>"), FetchFailureReason::Error},
  };
  for (const auto& c : cases) {
    fake->When(Engine::HttpMethod::Get, url).Reply(c.answer);
    EXPECT_FALSE(FetchAndActivate(*config));
    EXPECT_EQ(config->LastFetchStatus(), FetchStatus::Failure);
    EXPECT_EQ(config->LastFetchFailureReason(), c.reason);
    // A failed fetch leaves the values activated earlier in place.
    EXPECT_EQ(config->GetValue("level").AsLong(), 3);
  }
}

// Hostile documents: deep nesting is refused before any value is written back out as text, the
// HTTPS answer is bounded like the file, links in the data folder are not followed, and no log
// line repeats what was received.
TEST_F(SourcedRemoteConfigTest, HostileDocumentsAndLinksAreRefusedWithoutLoggingTheirText) {
  // The brackets are balanced, so depth is the only reason to refuse this text. Code that recursed
  // once per level could run out of stack here.
  const std::string deep = "{\"secret-key\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  EXPECT_FALSE(Engine::Sdk::SourcedRemoteConfig::ParseValues(deep));
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "nested deeper"));
  // 60 arrays inside the outer object make 61 levels, which must still be accepted.
  const std::string shallow = "{\"a\": " + std::string(60, '[') + std::string(60, ']') + "}";
  EXPECT_TRUE(Engine::Sdk::SourcedRemoteConfig::ParseValues(shallow));
  LogCapture().Clear();
  // The string is cut off before its closing quote, so parsing fails right at the text that the
  // error must not quote.
  EXPECT_FALSE(Engine::Sdk::SourcedRemoteConfig::ParseValues("{\"api\": \"sk-SECRET"));
  EXPECT_FALSE(LogCapture().Contains(Engine::LogLevel::Error, "SECRET"));

  auto fake = std::make_shared<Engine::FakeHttpTransport>();
  Engine::Http::SetTransport(fake);
  fake->WhenAny().Reply(Engine::HttpResult::Ok("{}"));
  auto remote = Engine::Sdk::SourcedRemoteConfig::FromUrl("https://config.test/", 1s);
  EXPECT_TRUE(FetchAndActivate(*remote));
  // The limit of at most 4 MiB travels with the request, so it is known before any of the body
  // arrives.
  EXPECT_LE(fake->LastRequest()->maxResponseBytes, 4u * 1024u * 1024u);

  const auto outside = DataFolder().parent_path() / (DataFolder().filename().string() + "-outside");
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "secret.json") << R"({"leaked": 1})";
  std::filesystem::create_symlink(outside / "secret.json", DataFolder() / "link.json");
  std::filesystem::create_directories(DataFolder() / "real");
  std::ofstream(DataFolder() / "real" / "ok.json") << R"({"fine": 2})";
  std::filesystem::create_directory_symlink(outside, DataFolder() / "dir");
  // A file in a real subfolder loads, so the refusal of dir/secret.json below comes from the link
  // and not from the folder in the path.
  auto inner = Engine::Sdk::SourcedRemoteConfig::FromDataFile("real/ok.json");
  EXPECT_TRUE(FetchAndActivate(*inner));
  EXPECT_EQ(inner->GetValue("fine").AsLong(), 2);
  // One path ends in a link, the other passes through a linked folder; checking only the last
  // element would miss the second.
  for (const char* path : {"link.json", "dir/secret.json"}) {
    SCOPED_TRACE(path);
    LogCapture().Clear();
    auto config = Engine::Sdk::SourcedRemoteConfig::FromDataFile(path);
    EXPECT_FALSE(FetchAndActivate(*config));
    EXPECT_EQ(config->GetValue("leaked").Source(), ValueSource::Static);
    EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "symbolic link"));
  }
  std::filesystem::remove_all(outside);
}

TEST_F(SourcedRemoteConfigTest, DestroyingTheServiceCancelsItsTransfer) {
  auto fake = std::make_shared<Engine::FakeHttpTransport>();
  Engine::Http::SetTransport(fake);
  // Holding the reply keeps the transfer under way when the service is destroyed.
  fake->WhenAny().Reply(Engine::HttpResult::Ok("{}")).Hold();
  auto config = Engine::Sdk::SourcedRemoteConfig::FromUrl("https://config.test/", 1s);
  config->FetchAsync(0s, [](bool) { FAIL() << "callback after destruction"; });
  config.reset();
  EXPECT_EQ(fake->PendingCount(), 0);
  // Releasing and draining give a callback that survived the cancellation its chance to run and
  // fail the test.
  fake->Release();
  MainThreadQueue::Drain();
}

}  // namespace
