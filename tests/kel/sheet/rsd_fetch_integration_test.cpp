/*
 * Pulls sheets over a real socket from a loopback server and checks that a good answer replaces
 * the rows while failures leave them alone. The fixture gives the server one path per behaviour,
 * and a test points an asset at a path, then steps frames until the callback reports. Each path is
 * tried with an owner component, which makes the fetch asynchronous, and without one, which makes
 * it blocking. Handlers run on server threads, so the values they record are shared with the tests
 * under a mutex.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/main_thread.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/net/http.hpp"
#include "kel/sheet/rsd_asset_fetch.hpp"
#include "tests/kel/sheet/sheet_test_types.hpp"
#include "tests/support/kel_fixture.hpp"
#include "tests/support/loopback_server.hpp"

namespace {

using namespace std::chrono_literals;
using namespace Kel::Sheet;
using SheetTests::LevelRow;

// An empty component that gives asynchronous fetches something to run on.
class FetchOwner : public Engine::Component {};

const char* kEmbedded = R"({"LevelRepoDev": [{"id": "old_1", "name": "Old"}]})";
const char* kFresh = R"({"LevelRepoDev": [{"id": "new_1", "name": "New"}]})";

// The spreadsheet web service on 127.0.0.1: one path per behaviour.
class RSDFetchIntegration : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    Engine::MainThreadQueue::Clear();
    Engine::Http::Reset();  // the real transport
    // The local server speaks plain http, which is refused while this setting is off.
    Engine::Http::SetAllowInsecure(true);
    SheetTests::RegisterSheetTestTypes();
    server.Get("/answers/getSheets", [this](const httplib::Request& request, httplib::Response& response) {
      {
        // The lock covers just the copies taken for the test; the reply is written after it is
        // released.
        std::lock_guard lock(mutex);
        spreadsheetId = request.get_param_value("spreadsheetId");
        requestData = request.get_param_value("requestData");
      }
      response.set_content(kFresh, "application/json");
    });
    server.Get("/garbage/getSheets", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<html><body>Service unavailable</body></html>", "text/html");
    });
    server.Get("/fails/getSheets", [](const httplib::Request&, httplib::Response& response) {
      response.status = 500;
      response.set_content("internal", "text/plain");
    });
    // Three seconds is well past the 500ms limit used by Pull, so the client has to give up first.
    server.Hang("/hangs/getSheets", 3s);
    ASSERT_TRUE(server.Start());
    owner = Engine::SceneObject::Create("SheetOwner")->AddComponent<FetchOwner>();
  }
  void TearDown() override {
    // The handler captures this fixture, so the server is stopped before anything else is taken
    // down.
    server.Stop();
    Engine::Http::Reset();
    Engine::MainThreadQueue::Clear();
    KelTest::TearDown();
  }

  std::shared_ptr<RSDAsset> MakeAsset(const std::string& path, bool async) {
    auto asset = std::make_shared<RSDAsset>();
    asset->_serverURL = server.Url(path);
    // The space, '&' and '=' would split or change the query if they were sent unescaped.
    asset->_spreadsheetId = "id &x=1";
    asset->SetSheetDescriptions({RSDSheetDesc("LevelRepoDev", "SheetTests.LevelRow")});
    asset->SetCachedJsonData(kEmbedded);
    Engine::Ref<Engine::Component> parent;
    if (async) parent = owner;
    EXPECT_TRUE(asset->Init(parent, std::make_shared<RSDSerializerDefaultMini>(std::make_shared<RSDConverterAOT>())));
    return asset;
  }

  // Pulls and steps frames against the real clock until the outcome arrives (bounded).
  std::optional<bool> Pull(RSDAsset& asset) {
    std::optional<bool> outcome;
    // Both flags are on, so a good answer replaces the rows as well as the cached text.
    RSDAssetFetch::PullData(
        asset, true, true, [&](bool ok) { outcome = ok; }, 500ms);
    const auto deadline = std::chrono::steady_clock::now() + 4s;
    // A blocking pull has set the outcome before this point and skips the loop. An asynchronous
    // one needs frames to advance, and the 4s deadline turns a lost callback into a failed check
    // instead of an endless wait.
    while (!outcome && std::chrono::steady_clock::now() < deadline) {
      StepFrames(1);
      std::this_thread::sleep_for(5ms);
    }
    return outcome;
  }

  static std::string FirstId(const RSDAsset& asset) {
    auto rows = asset.GetSheet<LevelRow>("LevelRepoDev");
    // Calling front() on an empty vector is undefined, so no rows are reported as an empty id.
    return rows.empty() ? std::string() : rows.front()->id;
  }

  TestSupport::LoopbackServer server;
  Engine::Ref<FetchOwner> owner;
  std::mutex mutex;
  std::string spreadsheetId;
  std::string requestData;
};

TEST_F(RSDFetchIntegration, TheServiceAnswersAndTheRowsAreReplaced) {
  for (bool async : {true, false}) {
    SCOPED_TRACE(async ? "async" : "blocking");
    auto asset = MakeAsset("/answers", async);
    EXPECT_EQ(Pull(*asset), std::optional<bool>(true));
    EXPECT_EQ(FirstId(*asset), "new_1");
    EXPECT_EQ(asset->CachedJsonData(), kFresh);
    std::lock_guard lock(mutex);
    EXPECT_EQ(spreadsheetId, "id &x=1");  // arrived as one escaped value
    EXPECT_EQ(requestData, "LevelRepoDev:Rows");
  }
}

TEST_F(RSDFetchIntegration, GarbageFailuresAndHangsEndInFalseWithTheRowsKept) {
  for (const char* path : {"/garbage", "/fails", "/hangs"}) {
    for (bool async : {true, false}) {
      SCOPED_TRACE(std::string(path) + (async ? " async" : " blocking"));
      auto asset = MakeAsset(path, async);
      const auto started = std::chrono::steady_clock::now();
      EXPECT_EQ(Pull(*asset), std::optional<bool>(false));
      // The bound equals the server's delay, so passing it shows that the time limit ended the
      // pull and not the late answer.
      EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
      EXPECT_EQ(FirstId(*asset), "old_1");
      EXPECT_EQ(asset->CachedJsonData(), kEmbedded);
    }
  }
}

}  // namespace
