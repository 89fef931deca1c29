/*
 * Drives a SimpleRemoteConfig over a sheet asset, with a fake HTTP transport in place of the
 * network. The fixture seeds the asset with cached rows, so values can be read before a fetch, and
 * a fetch with good rows replaces them. The transport and the main thread queue are global, so
 * SetUp prepares both and TearDown resets them for the next test.
 */
#include <gtest/gtest.h>

#include "engine/core/format.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/net/fake_http_transport.hpp"
#include "kel/remote_config/sheet/sheet_config.hpp"
#include "tests/kel/sheet/sheet_test_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using namespace Kel::RemoteConfig;
using Engine::FakeHttpTransport;
using Engine::FormatException;
using Engine::HttpResult;
using Kel::Sheet::RSDAsset;
using Kel::Sheet::RSDSheetDesc;

class ConfigOwner : public Engine::Component {};

// Values are held as text and parsed when read. The spaces around -12 check trimming, and nine
// billion fits a long but not an int.
const char* kRows = R"({"Config": [
  {"Id": "ratio", "Value": "2.5"},
  {"Id": "enabled", "Value": "true"},
  {"Id": "count", "Value": " -12 "},
  {"Id": "big", "Value": "9000000000"}
]})";

class SheetConfigTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    Engine::MainThreadQueue::Clear();
    SheetTests::RegisterSheetTestTypes();
    SheetConfigData::RegisterRowType();
    fake = std::make_shared<FakeHttpTransport>();
    Engine::Http::SetTransport(fake);
    auto owner = Engine::SceneObject::Create("ConfigOwner")->AddComponent<ConfigOwner>();
    asset = std::make_shared<RSDAsset>();
    asset->_serverURL = "https://sheets.example/exec";
    asset->SetSheetDescriptions({RSDSheetDesc("Config", "Kel.RemoteConfig.SheetConfigData")});
    asset->SetCachedJsonData(kRows);
    ASSERT_TRUE(asset->Init(owner, std::make_shared<Kel::Sheet::RSDSerializerDefaultMini>(
                                       std::make_shared<Kel::Sheet::RSDConverterAOT>())));
    config = std::make_unique<SimpleRemoteConfig>(std::make_shared<SheetConfigRepository>(asset));
  }
  void TearDown() override {
    Engine::Http::Reset();
    Engine::MainThreadQueue::Clear();
    KelTest::TearDown();
  }
  void Await(const Engine::Task<>& task) {
    // The answer arrives only as frames pass. The limit of 30 makes a task that never completes
    // fail the test instead of hanging it.
    for (int i = 0; i < 30 && !task.IsCompleted(); ++i) StepFrames(1);
    ASSERT_TRUE(task.IsCompleted());
  }

  std::shared_ptr<FakeHttpTransport> fake;
  std::shared_ptr<RSDAsset> asset;
  std::unique_ptr<SimpleRemoteConfig> config;
};

TEST_F(SheetConfigTest, ValuesParseStrictlyOnEveryRead) {
  const auto ratio = config->GetValue("ratio");
  EXPECT_EQ(ratio->Float(), 2.5f);
  EXPECT_EQ(ratio->Double(), 2.5);
  EXPECT_EQ(ratio->String(), "2.5");
  // A fraction is not cut down to 2: reading it as an int throws.
  EXPECT_THROW((void)ratio->Int(), FormatException);
  EXPECT_THROW((void)ratio->Boolean(), FormatException);
  EXPECT_TRUE(config->GetValue("enabled")->Boolean());
  EXPECT_THROW((void)config->GetValue("enabled")->Double(), FormatException);
  EXPECT_EQ(config->GetValue("count")->Int(), -12);
  EXPECT_EQ(config->GetValue("big")->Long(), 9000000000);
  EXPECT_THROW((void)config->GetValue("big")->Int(), FormatException);  // out of range

  // One sign and an exponent are accepted. Forms that strtod would take, such as inf, nan and
  // 0x10, are refused, and so are a decimal comma and text left over after a number.
  const struct {
    const char* text;
    bool number;  // parses as a double
  } texts[] = {{"+3", true},   {"-0.5", true},  {"1e3", true},  {"+-1", false}, {"inf", false},
               {"nan", false}, {"0x10", false}, {"1,5", false}, {"", false},    {"3 4", false}};
  for (const auto& t : texts) {
    SheetConfigValue value("k", t.text);
    if (t.number) {
      EXPECT_NO_THROW((void)value.Double()) << t.text;
    } else {
      EXPECT_THROW((void)value.Double(), FormatException) << t.text;
    }
  }
  // Boolean ignores case and outer spaces but takes only the words, so "1" throws below.
  EXPECT_FALSE(SheetConfigValue("k", " FALSE ").Boolean());
  EXPECT_TRUE(SheetConfigValue("k", "True").Boolean());
  EXPECT_THROW((void)SheetConfigValue("k", "1").Boolean(), FormatException);
}

TEST_F(SheetConfigTest, AMissingKeyLogsAndReadsAsEmptyText) {
  const auto missing = config->GetValue("nothing");
  EXPECT_EQ(missing->String(), "");
  // A missing key does not read as zero: its empty text fails to parse like other bad text.
  EXPECT_THROW((void)missing->Int(), FormatException);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "Cannot to find 'nothing'"));
}

TEST_F(SheetConfigTest, FetchCompletesAfterEveryOutcomeAndAppliesOnlyGoodRows) {
  const struct {
    const char* name;
    HttpResult answer;
    const char* ratio;
  } cases[] = {
      {"failed request", HttpResult::Failure(Engine::HttpStatus::ProtocolError, "HTTP 503", 503), "2.5"},
      {"garbage answer", HttpResult::Ok("<html>maintenance</html>"), "2.5"},
      {"fresh rows", HttpResult::Ok(R"({"Config": [{"Id": "ratio", "Value": "4"}]})"), "4"},
  };
  // The cases share one config, so their order matters. The first two must leave the cached 2.5 in
  // place; after the third the value is 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The delay of three frames lets the test see the task unfinished before it waits.
    fake->WhenAny().Reply(c.answer).AfterFrames(3);
    const auto task = config->Fetch();
    EXPECT_FALSE(task.IsCompleted());
    Await(task);
    // A failed request or an unreadable answer still completes the task without a fault, so
    // callers cannot tell from the task whether new rows were applied.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(config->GetValue("ratio")->String(), c.ratio);
  }
}

TEST_F(SheetConfigTest, AnAssetWithoutServerAddressFailsTheFetch) {
  asset->_serverURL.clear();
  const auto task = config->Fetch();
  // The task is faulted at once, with no frame stepped, and the exception comes out of GetResult
  // rather than Fetch.
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_THROW(task.GetResult(), std::invalid_argument);
}

}  // namespace
