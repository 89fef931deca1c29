/*
 * Checks the asset loader, its request cache and the addressable request beneath them. A load goes
 * from the loader to a cached request for that type and address, or to a new one from the factory,
 * and then to the engine, which finishes it as frames are stepped. Callers who ask during a load
 * share its request, so the tests follow what each of them sees on success, failure, unload and
 * cancellation. The engine's test table scripts delays and failures and counts loads and releases,
 * and the factory counts requests. Two scripted classes at the end replace the engine to reach
 * errors it does not produce.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/player.hpp"
#include "quova/assets/addressable_asset_request.hpp"
#include "quova/assets/asset_loader.hpp"
#include "quova/assets/cached_asset_request.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::Assets;
using Engine::Ref;
using Engine::TextAsset;
using namespace Quova::Games::AssetManagement;

// A second asset type over the same files, as a sprite would be beside a template.
class TestSprite final : public Engine::Asset {
 public:
  // Holds the raw file text, so a sprite and a text asset loaded from one file can be compared
  // directly.
  explicit TestSprite(std::string data) : pixels(std::move(data)) {}
  std::string pixels;
};

// The real addressable factory, counting the requests it makes per address.
class CountingFactory final : public IAssetRequestFactory {
 public:
  std::shared_ptr<IAssetRequest> CreateRequest(std::type_index type, const std::string& address) override {
    // Counted by address alone: two types at one address add up to 2.
    ++made[address];
    return inner.CreateRequest(type, address);
  }
  std::map<std::string, int> made;
  AddressableRequestFactory inner;
};

class AssetLoaderTest : public TestSupport::QuovaTest {
 protected:
  // The content files and the content root are put in place before the loader exists, so any test
  // can load straight away. Failures heard from the loader are gathered as "address: message" in
  // the order they are reported.
  void SetUp() override {
    TestSupport::QuovaTest::SetUp();
    // Lets the engine build a TestSprite from the same .json and .txt files that serve as text
    // assets, by reading the whole file.
    Assets::RegisterLoader<TestSprite>({".json", ".txt"}, [](const Assets::LoadRequest& r, std::string&) {
      std::ifstream in(r.file);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      return std::make_shared<TestSprite>(std::move(text));
    });
    root = DataFolder() / "content";
    Write("ui/tutorial.json", R"({"name": "TutorialOverlay"})");
    Write("notes/hello.txt", "hello");
    Engine::Paths::SetContentRoot(root);
    factory = std::make_shared<CountingFactory>();
    loader = std::make_unique<AssetLoader>(factory);
    loader->OnLoadFailed().Add([this](const LoadError& e) { errors.push_back(e.Address() + ": " + e.Message()); });
  }
  void TearDown() override {
    // The loader goes first, while the fixture beneath it is still up; its failure callback also
    // points back at this object.
    loader.reset();
    TestSupport::QuovaTest::TearDown();
  }
  // Needs `root` to be set. Missing folders are created, and the temporary stream closes at the
  // end of its statement, so the file is complete when the call returns.
  void Write(const std::string& relative, const std::string& text) {
    auto file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  static Engine::AssetTestTable& Table() { return Assets::TestTable(); }

  std::filesystem::path root;
  std::shared_ptr<CountingFactory> factory;
  std::unique_ptr<AssetLoader> loader;
  std::vector<std::string> errors;
};

// Two callers in one frame lead to one factory request and one engine load, and both receive the
// same asset object.
TEST_F(AssetLoaderTest, LoadsOfOneAddressInOneFrameShareOneRequest) {
  auto first = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  auto second = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  // The first caller hears when the engine finishes; the second at the update step after that.
  bool firstBeforeSecond = false;
  // Both tasks have ended by the time StepFrames returns, so their order can only be seen from
  // inside the frame. The hook catches the moment when just the first is complete.
  auto hook = Engine::Player::AddHook(Engine::FrameStage::SceneLoaded, [&] {
    if (first.IsCompleted() && !second.IsCompleted()) firstBeforeSecond = true;
  });
  StepFrames(1);
  Engine::Player::RemoveHook(hook);
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  ASSERT_TRUE(second.IsCompletedSuccessfully());
  EXPECT_TRUE(firstBeforeSecond);
  ASSERT_TRUE(first.Result());
  EXPECT_EQ(first.Result(), second.Result());
  EXPECT_EQ(first.Result()->Text(), R"({"name": "TutorialOverlay"})");
  EXPECT_EQ(factory->made["ui/tutorial.json"], 1);
  EXPECT_EQ(Table().Loads("ui/tutorial.json"), 1);

  // Already loaded: given at once, without a frame.
  auto third = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  ASSERT_TRUE(third.IsCompletedSuccessfully());
  EXPECT_EQ(third.Result(), first.Result());
  EXPECT_EQ(factory->made["ui/tutorial.json"], 1);
}

// Type and address together identify a request. The same file loaded as two types costs two
// requests and two engine loads, and unloading one type leaves the other usable.
TEST_F(AssetLoaderTest, OneAddressAsTwoTypesMakesTwoRequests) {
  auto sprite = loader->LoadAsync<TestSprite>("ui/tutorial.json");
  auto text = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  StepFrames(1);
  ASSERT_TRUE(sprite.Result());
  ASSERT_TRUE(text.Result());
  EXPECT_EQ(sprite.Result()->pixels, text.Result()->Text());
  EXPECT_EQ(factory->made["ui/tutorial.json"], 2);
  EXPECT_EQ(Table().Loads("ui/tutorial.json"), 2);
  EXPECT_EQ(loader->Requests().Count(), 2u);

  loader->Unload<TextAsset>("ui/tutorial.json");  // the other type stays
  EXPECT_TRUE(sprite.Result());
  EXPECT_FALSE(text.Result());
}

// A failed load does not fault the callers' tasks: they complete with an empty result, and the
// reason travels through the failure event, once per caller. The request is dropped from the cache
// as well, otherwise a retry would meet the old failure again.
TEST_F(AssetLoaderTest, AFailedLoadReportsReleasesAndIsAskedAgainNextTime) {
  Table().Fail("ui/broken", "bundle missing");
  Table().Delay("ui/broken", 1);
  auto a = loader->LoadAsync<TextAsset>("ui/broken");
  auto b = loader->LoadAsync<TextAsset>("ui/broken");
  StepFrames(3);
  ASSERT_TRUE(a.IsCompletedSuccessfully());
  ASSERT_TRUE(b.IsCompletedSuccessfully());
  EXPECT_FALSE(a.Result());
  EXPECT_FALSE(b.Result());
  // Every sharing caller reports, with the asset system's text.
  EXPECT_EQ(errors, (std::vector<std::string>{"ui/broken: bundle missing", "ui/broken: bundle missing"}));
  EXPECT_EQ(loader->Requests().Count(), 0u);
  EXPECT_EQ(Assets::ActiveRequestCount(), 0u);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Warning, "ui/broken"));

  Table().Clear("ui/broken");
  // The address has no extension, yet it finds this .json file once the scripted failure is
  // cleared.
  Write("ui/broken.json", R"({"name": "Fixed"})");
  auto retry = loader->LoadAsync<TextAsset>("ui/broken");
  StepFrames(1);
  ASSERT_TRUE(retry.Result());
  EXPECT_EQ(retry.Result()->Text(), R"({"name": "Fixed"})");
  EXPECT_EQ(factory->made["ui/broken"], 2);
  // The failed attempt counts as a load too, so the retry makes it two.
  EXPECT_EQ(Table().Loads("ui/broken"), 2);
}

// Two callers share one handle, so unloading releases it once and empties the result for both. A
// repeated unload finds nothing cached and the release count stays at 1.
TEST_F(AssetLoaderTest, UnloadReleasesTheSharedHandleOnceAndTheNextLoadStartsAfresh) {
  loader->Unload<TextAsset>("ui/never");  // never loaded: nothing happens
  EXPECT_EQ(Table().Releases("ui/never"), 0);

  auto a = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  auto b = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  StepFrames(1);
  Ref<TextAsset> held = a.Result();
  ASSERT_TRUE(held);
  loader->Unload<TextAsset>("ui/tutorial.json");
  EXPECT_EQ(Table().Releases("ui/tutorial.json"), 1);
  EXPECT_FALSE(held);  // unloaded for every user
  EXPECT_FALSE(b.Result());
  EXPECT_EQ(Assets::ActiveRequestCount(), 0u);
  loader->Unload<TextAsset>("ui/tutorial.json");
  EXPECT_EQ(Table().Releases("ui/tutorial.json"), 1);

  // Nothing was left in the cache, so this call needs a second request and a second engine load.
  auto c = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  StepFrames(1);
  EXPECT_TRUE(c.Result());
  EXPECT_EQ(factory->made["ui/tutorial.json"], 2);
  EXPECT_EQ(Table().Loads("ui/tutorial.json"), 2);
}

// The load needs five frames and is unloaded after one. The starting caller ends inside Unload,
// the sharing one at the next step; both get an empty result and both report a failure.
TEST_F(AssetLoaderTest, UnloadDuringALoadEndsEveryWaitingCallerAndLeaksNothing) {
  Table().Delay("ui/tutorial.json", 5);
  auto first = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  auto view = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  StepFrames(1);
  loader->Unload<TextAsset>("ui/tutorial.json");
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  StepFrames(1);
  ASSERT_TRUE(view.IsCompletedSuccessfully());  // the view does not hang
  EXPECT_FALSE(first.Result());
  EXPECT_FALSE(view.Result());
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(Assets::ActiveRequestCount(), 0u);
  EXPECT_EQ(Table().Releases("ui/tutorial.json"), 1);
  // Six more frames go past the five-frame delay, so a load that was still running would have been
  // counted by now.
  StepFrames(6);
  EXPECT_EQ(Table().Loads("ui/tutorial.json"), 0);  // the engine load was abandoned, not finished
}

// The starting caller's token governs the shared load itself. Cancelling it ends the wait of the
// other caller too, although that one passed no token.
TEST_F(AssetLoaderTest, CancellingTheStartingCallerCancelsTheSharedLoadForEveryone) {
  Table().Delay("ui/tutorial.json", 3);
  Engine::CancellationTokenSource starter;
  auto first = loader->LoadAsync<TextAsset>("ui/tutorial.json", starter.Token());
  auto later = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  StepFrames(1);
  starter.Cancel();
  StepFrames(1);
  // The starter's task completes with an empty result and is not marked cancelled; the
  // cancellation shows only in the reported error.
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  ASSERT_TRUE(later.IsCompletedSuccessfully());
  EXPECT_FALSE(first.Result());
  EXPECT_FALSE(later.Result());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "ui/tutorial.json: The operation was canceled.");
  // The cancelled request is released: the engine load it started does not linger.
  EXPECT_EQ(loader->Requests().Count(), 0u);
  EXPECT_EQ(Assets::ActiveRequestCount(), 0u);
  EXPECT_EQ(Table().Releases("ui/tutorial.json"), 1);

  // The cancelled request left the cache, so this load starts from the beginning; five frames are
  // enough for its delay of three.
  auto again = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  StepFrames(5);
  EXPECT_TRUE(again.Result());
  EXPECT_EQ(factory->made["ui/tutorial.json"], 2);
}

// A caller who joined later cancels only its own wait: its task is cancelled at once, without a
// frame step, and no failure is reported. The request stays cached and still delivers to the
// starter.
TEST_F(AssetLoaderTest, CancellingALaterCallerEndsOnlyItsOwnWait) {
  Table().Delay("ui/tutorial.json", 3);
  Engine::CancellationTokenSource mine;
  auto first = loader->LoadAsync<TextAsset>("ui/tutorial.json");
  auto later = loader->LoadAsync<TextAsset>("ui/tutorial.json", mine.Token());
  mine.Cancel();
  EXPECT_TRUE(later.IsCanceled());
  EXPECT_TRUE(loader->Requests().HasCache<TextAsset>("ui/tutorial.json"));
  StepFrames(5);
  EXPECT_TRUE(first.Result());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(Table().Releases("ui/tutorial.json"), 0);
}

// Dispose releases each cached request once, whatever its type, and the assets handed out before
// become empty.
TEST_F(AssetLoaderTest, DisposeReleasesEveryCachedRequest) {
  auto overlay = loader->LoadAsync<TestSprite>("ui/tutorial.json");
  auto note = loader->LoadAsync<TextAsset>("notes/hello.txt");
  StepFrames(1);
  ASSERT_TRUE(note.Result());
  EXPECT_EQ(note.Result()->Text(), "hello");
  loader->Dispose();
  EXPECT_EQ(loader->Requests().Count(), 0u);
  EXPECT_EQ(Table().Releases("ui/tutorial.json"), 1);
  EXPECT_EQ(Table().Releases("notes/hello.txt"), 1);
  EXPECT_EQ(Assets::ActiveRequestCount(), 0u);
  EXPECT_FALSE(overlay.Result());
}

// The progress poll holds the request weakly; once it has ended, the request's reference counts
// must be exactly as before, so an outside weak reference still sees a valid (expired) request
// after the last owner lets go, instead of a control block freed under it.
TEST_F(AssetLoaderTest, AFinishedProgressPollLeavesTheRequestsWeakReferencesIntact) {
  Table().Delay("ui/tutorial.json", 2);
  auto request = AddressableAssetRequest::For<TextAsset>("ui/tutorial.json");
  std::weak_ptr<AddressableAssetRequest> observer = request;
  {
    auto load = request->LoadAsync({});
    // Four frames outlast the delay of two and leave time for the poll to end as well; disposing
    // any earlier would not exercise the finished poll.
    StepFrames(4);  // the load ends, then the poll sees it and finishes
    ASSERT_TRUE(load.IsCompletedSuccessfully());
  }
  request->Dispose();
  // Drops the last owner, so the observer must now report expiry.
  request.reset();
  EXPECT_TRUE(observer.expired());
  EXPECT_EQ(observer.lock(), nullptr);
}

// Follows one request from None through Loading to Succeeded, without a loader around it.
TEST_F(AssetLoaderTest, AddressableRequestReportsProgressAndStatus) {
  Table().Delay("ui/tutorial.json", 3);
  auto request = AddressableAssetRequest::For<TextAsset>("ui/tutorial.json");
  EXPECT_EQ(request->Status(), LoadingStatus::None);
  std::vector<LoadingStatus> heard;
  request->OnReturningResult().Add([&](const LoadResult<>& r) { heard.push_back(r.Status()); });
  auto load = request->LoadAsync({});
  EXPECT_EQ(request->Status(), LoadingStatus::Loading);
  // The second call does not throw by itself; its task holds the logic_error, and the first load
  // carries on undisturbed.
  auto twice = request->LoadAsync({});  // a request loads once
  EXPECT_TRUE(twice.IsFaulted());
  EXPECT_THROW(twice.GetResult(), std::logic_error);
  // Two of the three delay frames have passed, so progress must lie strictly between 0 and 1.
  StepFrames(2);
  EXPECT_GT(request->Progress(), 0.0f);
  EXPECT_LT(request->Progress(), 1.0f);
  StepFrames(3);
  ASSERT_TRUE(load.IsCompletedSuccessfully());
  EXPECT_EQ(load.Result().Status(), LoadingStatus::Succeeded);
  EXPECT_TRUE(load.Result().ErrorMessage().empty());
  EXPECT_EQ(request->Progress(), 1.0f);
  EXPECT_EQ(heard, std::vector<LoadingStatus>{LoadingStatus::Succeeded});
  // Disposing drops the asset and the listeners but leaves the final status readable.
  request->Dispose();
  EXPECT_FALSE(request->Result());
  EXPECT_EQ(request->Status(), LoadingStatus::Succeeded);
  EXPECT_EQ(request->OnReturningResult().Count(), 0u);
}

// A request the test finishes by hand, to reach the paths the engine never takes.
class ScriptedRequest final : public IAssetRequest {
 public:
  explicit ScriptedRequest(std::string address) : address_(std::move(address)) {}
  const std::string& Address() const override { return address_; }
  std::type_index AssetType() const override { return typeid(TextAsset); }
  Ref<Engine::Object> Result() const override { return {}; }
  LoadingStatus Status() const override { return status; }
  Engine::Event<const LoadResult<>&>& OnReturningResult() override { return event_; }
  // Waits until the test opens `gate` and then throws, so the test picks the exact moment at which
  // the load breaks.
  Engine::Task<LoadResult<>> LoadAsync(Engine::CancellationToken) override {
    status = LoadingStatus::Loading;
    co_await gate.Task();
    throw std::runtime_error("decoder crashed");
  }
  void Dispose() override {
    // Set before the possible throw, so the flag records the call even when disposal fails.
    disposed = true;
    if (throwOnDispose) throw std::runtime_error("dispose broke");
  }
  bool IsDisposed() const override { return disposed; }

  LoadingStatus status = LoadingStatus::None;
  Engine::TaskCompletionSource<bool> gate;
  bool disposed = false;
  bool throwOnDispose = false;

 private:
  std::string address_;
  Engine::Event<const LoadResult<>&> event_;
};

class ScriptedFactory final : public IAssetRequestFactory {
 public:
  std::shared_ptr<IAssetRequest> CreateRequest(std::type_index, const std::string& address) override {
    auto request = std::make_shared<ScriptedRequest>(address);
    // Kept in order of creation, so a test can reach the request that the loader made internally:
    // made[0] is the first.
    made.push_back(request);
    return request;
  }
  std::vector<std::shared_ptr<ScriptedRequest>> made;
};

// An exception from the request itself, unlike a reported load failure, faults the starting
// caller's task. The waiting caller does not receive it and ends one frame later with an empty
// result. The request is disposed and uncached, so later callers do not join a load that can no
// longer end.
TEST_F(AssetLoaderTest, AnErrorInsideTheLoadFailsTheStarterAndFreesTheWaiters) {
  auto scripted = std::make_shared<ScriptedFactory>();
  AssetLoader own(scripted);
  auto first = own.LoadAsync<TextAsset>("x");
  auto waiting = own.LoadAsync<TextAsset>("x");
  // Opening the gate runs the rest of the load within this call, which is why the starter can be
  // checked without a frame step.
  scripted->made[0]->gate.SetResult(true);
  EXPECT_TRUE(first.IsFaulted());
  EXPECT_THROW(first.GetResult(), std::runtime_error);
  EXPECT_TRUE(scripted->made[0]->disposed);  // not left cached in Loading
  EXPECT_FALSE(own.Requests().HasCache<TextAsset>("x"));
  StepFrames(1);
  ASSERT_TRUE(waiting.IsCompletedSuccessfully());
  EXPECT_FALSE(waiting.Result());
}

TEST_F(AssetLoaderTest, RequestCacheKeysByTypeAndAddressAndSurvivesABadDispose) {
  auto scripted = std::make_shared<ScriptedFactory>();
  RequestCache cache;
  auto a = scripted->CreateRequest(typeid(TextAsset), "a");
  auto b = scripted->CreateRequest(typeid(TextAsset), "b");
  cache.Cache<TextAsset>(a);
  // The key uses the type named here, not the one the request reports: `a` says it is a TextAsset
  // and is still filed under TestSprite as well.
  cache.Cache<TestSprite>(a);
  cache.Cache<TextAsset>(b);
  // A key that is taken is refused with an exception, and the lookup below still finds the
  // original request.
  EXPECT_THROW(cache.Cache<TextAsset>(scripted->CreateRequest(typeid(TextAsset), "a")), std::invalid_argument);
  EXPECT_EQ(cache.Get<TextAsset>("a"), a);
  EXPECT_FALSE(cache.HasCache<TextAsset>("A"));  // exact addresses
  // Removing an unknown address does nothing.
  cache.Remove<TextAsset>("missing");
  cache.Remove<TestSprite>("a");
  EXPECT_FALSE(cache.HasCache<TestSprite>("a"));
  EXPECT_TRUE(cache.HasCache<TextAsset>("a"));

  // This is request `a`, still cached as a TextAsset. Its exception is logged, `b` is disposed all
  // the same, and the cache ends up empty.
  scripted->made[0]->throwOnDispose = true;
  cache.Dispose();
  EXPECT_TRUE(scripted->made[1]->disposed);  // the walk went on past the failing one
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "dispose broke"));
}

}  // namespace
