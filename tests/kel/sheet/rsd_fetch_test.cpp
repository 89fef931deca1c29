/*
 * Drives the sheet download against a fake transport, which lets a test decide when an answer
 * arrives, what it holds and whether it comes at all. A request is asynchronous when the asset has
 * a live owner component and blocking otherwise; asynchronous ones advance as the test steps
 * frames. The tests collect callback results in a vector, so its contents show both the outcome
 * and how often the callback ran. A recurring rule is that each pull completes exactly once and
 * that a failed one leaves the rows and the cached text untouched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/main_thread.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/net/fake_http_transport.hpp"
#include "kel/sheet/rsd_asset_fetch.hpp"
#include "tests/kel/sheet/sheet_test_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using namespace Kel::Sheet;
using Engine::FakeHttpTransport;
using Engine::HttpMethod;
using Engine::HttpResult;
using Engine::HttpStatus;
using Engine::LogLevel;
using SheetTests::LevelRow;

class FetchOwner : public Engine::Component {};

const char* kEmbedded = R"({"LevelRepoDev": [{"id": "old_1", "name": "Old"}]})";
const char* kFresh = R"({"LevelRepoDev": [{"id": "new_1", "name": "New"}, {"id": "new_2", "name": "Newer"}]})";

class RSDFetchTest : public TestSupport::KelTest {
 protected:
  // The fake transport is installed before any asset is made, so no request from these tests
  // reaches the network.
  void SetUp() override {
    KelTest::SetUp();
    Engine::MainThreadQueue::Clear();
    SheetTests::RegisterSheetTestTypes();
    fake = std::make_shared<FakeHttpTransport>();
    Engine::Http::SetTransport(fake);
    owner = Engine::SceneObject::Create("SheetOwner")->AddComponent<FetchOwner>();
  }
  void TearDown() override {
    Engine::Http::Reset();
    Engine::MainThreadQueue::Clear();
    KelTest::TearDown();
  }

  // The asset starts with the embedded row "old_1" already parsed, so a test can tell kept rows
  // from replaced ones. Leaving out the owner selects the blocking path.
  std::shared_ptr<RSDAsset> MakeAsset(bool withOwner = true, std::string server = "https://sheets.example/exec") {
    auto asset = std::make_shared<RSDAsset>();
    asset->_serverURL = std::move(server);
    asset->_spreadsheetId = "sheet-42";
    asset->SetSheetDescriptions({RSDSheetDesc("LevelRepoDev", "SheetTests.LevelRow")});
    asset->SetCachedJsonData(kEmbedded);
    Engine::Ref<Engine::Component> parent;
    if (withOwner) parent = owner;
    EXPECT_TRUE(asset->Init(parent, std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>())));
    return asset;
  }

  static std::vector<std::string> Ids(const RSDAsset& asset) {
    std::vector<std::string> ids;
    for (const auto& row : asset.GetSheet<LevelRow>("LevelRepoDev")) ids.push_back(row->id);
    return ids;
  }

  // Steps frames until the callback has run (or a bound runs out).
  void StepUntil(const std::vector<bool>& outcomes, int maxFrames = 20) {
    // The loop ends at the first outcome, so a test that must rule out a second callback has to
    // step further frames itself.
    for (int i = 0; i < maxFrames && outcomes.empty(); ++i) StepFrames(1);
  }

  std::shared_ptr<FakeHttpTransport> fake;
  Engine::Ref<FetchOwner> owner;
};

TEST_F(RSDFetchTest, MakingARequestNeedsAServerAddressAndEndsItWithOneSlash) {
  EXPECT_THROW(RSDFetchRequest::Create("", "id", nullptr), std::invalid_argument);
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {{"https://a.example/exec", "https://a.example/exec/"},
               {"https://a.example/exec/", "https://a.example/exec/"},
               {"/", "/"}};
  for (const auto& c : cases) EXPECT_EQ(RSDFetchRequest::Create(c.given, "id", nullptr)->ServerUrl(), c.kept);

  // The owner decides the kind of request: a live component gives the asynchronous one and null
  // gives the blocking one.
  EXPECT_NE(dynamic_cast<RSDFetchRequestAsync*>(RSDFetchRequest::Create("https://a", "id", owner).get()), nullptr);
  EXPECT_NE(dynamic_cast<RSDFetchRequestSync*>(RSDFetchRequest::Create("https://a", "id", nullptr).get()), nullptr);
  // After this the reference is still held but its object is destroyed, and that counts as having
  // no owner.
  Engine::Object::DestroyImmediate(owner->SceneObjectRef());
  EXPECT_NE(dynamic_cast<RSDFetchRequestSync*>(RSDFetchRequest::Create("https://a", "id", owner).get()), nullptr);
}

TEST_F(RSDFetchTest, EveryQueryComponentIsEscaped) {
  auto asset = MakeAsset();
  asset->SetSheetDescriptions({RSDSheetDesc("A", "SheetTests.LevelRow"),
                               RSDSheetDesc("B", "SheetTests.LevelRow", RSDSheetDesc::Dimension::Columns)});
  // The list is built readable as "A:Rows,B:Columns" and escaped when the URL is made, where ':'
  // becomes %3A and ',' becomes %2C.
  EXPECT_EQ(RSDAssetFetch::RequestData(*asset), "A:Rows,B:Columns");
  EXPECT_EQ(RSDAssetFetch::RequestURL(*asset),
            "https://sheets.example/exec/getSheets?spreadsheetId=sheet-42&requestData=A%3ARows%2CB%3AColumns");

  // The id tries to add a parameter of its own. Escaping turns '&' into %26 and '=' into %3D, so
  // it stays one value; the space becomes %20, and the accented letter becomes its two UTF-8
  // bytes, %C3%A9.
  auto request = RSDFetchRequest::Create("https://s.example/", "x&admin=1 é", "a=b", nullptr);
  EXPECT_EQ(request->ConstructFetchSheetURL(),
            "https://s.example/getSheets?spreadsheetId=x%26admin%3D1%20%C3%A9&requestData=a%3Db");
  EXPECT_EQ(request->ConstructFetchSheetURL("Level #1&x"),
            "https://s.example/getData?spreadsheetId=x%26admin%3D1%20%C3%A9&sheetName=Level%20%231%26x");
}

TEST_F(RSDFetchTest, AnAsynchronousPullReturnsAtOnceAndReplacesTheRowsLater) {
  // The two-frame delay leaves a gap in which the test can see that the call has returned while
  // the old rows are still in place.
  fake->When(HttpMethod::Get, "https://sheets.example/exec/getSheets").Reply(HttpResult::Ok(kFresh)).AfterFrames(2);
  auto asset = MakeAsset();
  std::vector<bool> outcomes;
  // False means here that there is no result yet, not that the pull failed; the callback brings
  // the real outcome.
  EXPECT_FALSE(RSDAssetFetch::PullData(*asset, [&](bool ok) { outcomes.push_back(ok); }));
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(Ids(*asset), std::vector<std::string>{"old_1"});

  StepUntil(outcomes);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(Ids(*asset), (std::vector<std::string>{"new_1", "new_2"}));
  EXPECT_EQ(asset->CachedJsonData(), kEmbedded);  // not asked to cache
  EXPECT_EQ(fake->LastRequest()->url, RSDAssetFetch::RequestURL(*asset));
  EXPECT_TRUE(LogCapture().Contains("[RSDAsset] PullData : Do not cache, Deserialize"));
  EXPECT_TRUE(LogCapture().Contains("[RSDFetchRequestAsync] complete "));
}

TEST_F(RSDFetchTest, PullAndCacheKeepsTheTextAndLeavesTheRows) {
  fake->WhenAny().Reply(HttpResult::Ok(kFresh));
  auto asset = MakeAsset();
  std::vector<bool> outcomes;
  // This is the reverse of the plain pull: the text is stored but not parsed, so the cache and the
  // rows differ until someone deserializes.
  RSDAssetFetch::PullDataAndCache(*asset, [&](bool ok) { outcomes.push_back(ok); });
  StepUntil(outcomes);
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(asset->CachedJsonData(), kFresh);
  EXPECT_EQ(Ids(*asset), std::vector<std::string>{"old_1"});
}

// Each answer that must leave the asset as it was, and still complete exactly once.
TEST_F(RSDFetchTest, FailedAndRefusedAnswersCompleteWithFalseAndKeepTheRows) {
  // The body is over 5000 characters long, so logging it whole would break the 400-character bound
  // checked at the end of the loop.
  const std::string longGarbage = "<html>" + std::string(5000, 'x') + "</html>";
  const struct {
    const char* name;
    HttpResult answer;
    const char* logged;
  } cases[] = {
      {"server error", HttpResult::Failure(HttpStatus::ProtocolError, "HTTP 500", 500, "oops"),
       "[RSDFetchRequestAsync] RequestCoroutine : Server returned 'HTTP 500'"},
      {"no connection", HttpResult::Failure(HttpStatus::ConnectionError, "refused"), "Server returned 'refused'"},
      {"garbage", HttpResult::Ok(longGarbage), "is not a JSON object of sheets"},
      {"not an object", HttpResult::Ok("[1, 2]"), "is not a JSON object of sheets"},
      {"wrong shape", HttpResult::Ok(R"({"LevelRepoDev": 3})"), "[RSDAsset] DeserializeData"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture().Clear();
    fake->WhenAny().Reply(c.answer);
    auto asset = MakeAsset();
    std::vector<bool> outcomes;
    // With caching and parsing both requested, the test can show that neither the text nor the
    // rows change when an answer is refused, even for valid JSON of the wrong shape.
    RSDAssetFetch::PullData(*asset, true, true, [&](bool ok) { outcomes.push_back(ok); });
    StepUntil(outcomes);
    // Extra frames after the outcome would expose a callback that runs twice.
    StepFrames(3);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(Ids(*asset), std::vector<std::string>{"old_1"});
    EXPECT_EQ(asset->CachedJsonData(), kEmbedded);
    EXPECT_TRUE(LogCapture().Contains(c.logged));
    for (const auto& entry : LogCapture().Entries()) EXPECT_LT(entry.message.size(), 400u) << entry.message;
  }
}

TEST_F(RSDFetchTest, AnAnswerThatNeverComesTimesOutAfterSixtySecondsOfRealTime) {
  // Hold keeps the answer back until Release, so the time limit is the one thing that can end the
  // pull.
  fake->WhenAny().Reply(HttpResult::Ok(kFresh)).Hold();
  auto asset = MakeAsset();
  std::vector<bool> outcomes;
  RSDAssetFetch::PullData(*asset, [&](bool ok) { outcomes.push_back(ok); });
  // The clock stops at 59.5 seconds and then moves to 60.5, which brackets the 60-second limit
  // from both sides.
  StepSeconds(59.5);
  EXPECT_TRUE(outcomes.empty());
  StepSeconds(1.0);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Timeout"));
  EXPECT_EQ(fake->PendingCount(), 0);  // the transfer was cancelled
  // Releasing the held answer after the timeout checks that a late arrival neither calls back
  // again nor replaces the rows.
  fake->Release();
  StepFrames(2);
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(Ids(*asset), std::vector<std::string>{"old_1"});
}

TEST_F(RSDFetchTest, AnOwnerSwitchedOffOrDestroyedMidFetchStillGetsOneFailure) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "switched off");
    // Each pass needs a fresh owner, because the previous pass leaves its own switched off or
    // destroyed.
    owner = Engine::SceneObject::Create("SheetOwner")->AddComponent<FetchOwner>();
    fake->WhenAny().Reply(HttpResult::Ok(kFresh)).Hold();
    auto asset = MakeAsset();
    std::vector<bool> outcomes;
    RSDAssetFetch::PullData(*asset, [&](bool ok) { outcomes.push_back(ok); });
    // One frame lets the fetch get under way, so the owner is lost in the middle of it and not
    // before it starts.
    StepFrames(1);
    if (destroy) {
      Engine::Object::Destroy(owner->SceneObjectRef());
    } else {
      owner->GetSceneObject().SetActive(false);
    }
    StepFrames(3);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // The owner's loss has already been reported as a failure, so the answer let through now must
    // be ignored.
    fake->Release();
    StepFrames(2);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(Ids(*asset), std::vector<std::string>{"old_1"});

    // An owner that is already inactive refuses the routine: the failure comes at once.
    if (!destroy) {
      // This relies on the owner still being inactive from the step above. The callback runs
      // inside the call, so no frames are stepped before the check.
      outcomes.clear();
      EXPECT_FALSE(RSDAssetFetch::PullData(*asset, [&](bool ok) { outcomes.push_back(ok); }));
      EXPECT_EQ(outcomes, std::vector<bool>{false});
    }
  }
}

TEST_F(RSDFetchTest, PlainHttpIsRefusedUnlessTheDevelopmentSettingAllowsIt) {
  fake->WhenAny().Reply(HttpResult::Ok(kFresh));
  for (bool withOwner : {true, false}) {
    SCOPED_TRACE(withOwner ? "async" : "sync");
    auto asset = MakeAsset(withOwner, "http://sheets.example/exec");
    // The asset is made with an http address while insecure requests are off; the same asset
    // succeeds below once they are allowed, so the setting is consulted for each pull.
    std::vector<bool> outcomes;
    RSDAssetFetch::PullData(*asset, [&](bool ok) { outcomes.push_back(ok); });
    StepUntil(outcomes);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    // A count of zero shows that the refusal happens before the transport is given anything.
    EXPECT_EQ(fake->RequestCount(), 0u);
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "must use https"));

    Engine::Http::SetAllowInsecure(true);
    outcomes.clear();
    RSDAssetFetch::PullData(*asset, [&](bool ok) { outcomes.push_back(ok); });
    StepUntil(outcomes);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(Ids(*asset), (std::vector<std::string>{"new_1", "new_2"}));
    // The setting is turned off and the recorded requests are dropped so that the second pass
    // starts from the same state; otherwise its refusal and its zero count would both fail.
    Engine::Http::SetAllowInsecure(false);
    fake->ClearRequests();
  }
}

TEST_F(RSDFetchTest, ABlockingPullAnswersBeforeItReturnsAndIsBounded) {
  fake->When(HttpMethod::Get, "https://sheets.example/exec/getSheets").Reply(HttpResult::Ok(kFresh));
  auto asset = MakeAsset(false);
  std::vector<bool> outcomes;
  // With no owner the work is finished when the call returns, so true reports success and no
  // frames need stepping.
  EXPECT_TRUE(RSDAssetFetch::PullData(*asset, [&](bool ok) { outcomes.push_back(ok); }));
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(Ids(*asset), (std::vector<std::string>{"new_1", "new_2"}));
  EXPECT_TRUE(LogCapture().Contains("FetchSheet complete"));
  // When the caller gives no limit, the default one is handed to the transport, which keeps a
  // blocking call from waiting for ever.
  EXPECT_EQ(fake->LastRequest()->timeout, RSDFetchRequest::kDefaultTimeLimit);

  // A held blocking request answers as if its time limit had run out.
  fake->WhenAny().Reply(HttpResult::Ok(kFresh)).Hold();
  outcomes.clear();
  EXPECT_FALSE(RSDAssetFetch::PullData(
      *asset, false, true, [&](bool ok) { outcomes.push_back(ok); }, std::chrono::milliseconds(250)));
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  // The caller's own limit reaches the transport unchanged in place of the default.
  EXPECT_EQ(fake->LastRequest()->timeout, std::chrono::milliseconds(250));
  EXPECT_TRUE(LogCapture().Contains("[RSDFetchRequestSync] FetchSheet : Server returned"));
}

TEST_F(RSDFetchTest, FetchSheetAsksForOneSheet) {
  fake->WhenAny().Reply(HttpResult::Ok(kFresh));
  auto request = RSDFetchRequest::Create("https://s.example", "id", nullptr);
  std::string received;
  // A request can be used directly without an asset. It hands over the raw answer and parses
  // nothing, and it asks getData for one sheet by name where the asset's pull uses getSheets.
  EXPECT_TRUE(request->FetchSheet("LevelRepoDev", [&](bool, const std::string& text) { received = text; }));
  EXPECT_EQ(received, kFresh);
  EXPECT_EQ(fake->LastRequest()->url, "https://s.example/getData?spreadsheetId=id&sheetName=LevelRepoDev");
}

TEST_F(RSDFetchTest, AnAnswerForAnAssetThatIsGoneIsDropped) {
  fake->WhenAny().Reply(HttpResult::Ok(kFresh));
  auto asset = MakeAsset();
  std::vector<bool> outcomes;
  RSDAssetFetch::PullData(*asset, [&](bool ok) { outcomes.push_back(ok); });
  // This drops the test's own reference while the answer is pending. The expected false shows that
  // the fetch does not keep the asset alive, yet still tells the caller that nothing was applied.
  asset.reset();
  StepUntil(outcomes);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
}

}  // namespace
