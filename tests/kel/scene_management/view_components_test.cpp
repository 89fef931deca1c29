/*
 * Checks a press-and-hold trigger and an asynchronous view loader frame by frame. The hold tests
 * inject pointer states, step frames of a fixed length and read the events and frame numbers that
 * the fixture's listeners write down. The loader tests write a template to the content root, delay
 * or fail its load through the asset test table, and read the status and view passed to the load
 * action. Injected input and started loads take effect as frames are stepped, so a test acts,
 * steps and then checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "kel/ui/async_view_loader.hpp"
#include "kel/ui/hold_event_trigger.hpp"
#include "tests/kel/scene_management/scene_doubles.hpp"

namespace SceneTests {
namespace {

using Engine::AsyncStatus;
using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using Kel::UI::AsyncViewLoader;
using Kel::UI::HoldEventTrigger;

// A binary fraction, so the hold threshold falls on a known frame: 13 frames are the first
// to reach 0.2 s (12/64 = 0.1875, 13/64 = 0.203).
constexpr float kTick = 1.0f / 64.0f;

// A 100x100 raycast-target image at (200, 400) on a screen-space canvas, carrying the trigger;
// every event it raises is written down with the frame it came in.
class HoldTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Copies the current facts and changes just the screen size, so that the pointer positions
    // below refer to a known 400 by 800 screen.
    Engine::DeviceFacts facts = Engine::Application::Device();
    facts.screenWidth = 400;
    facts.screenHeight = 800;
    Engine::Application::SetDevice(facts);
    auto canvas = SceneObject::CreateUI("canvas");
    canvas->AddComponent<Engine::Canvas>();
    canvas->AddComponent<Engine::GraphicRaycaster>();
    button = SceneObject::CreateUI("button", &canvas->GetTransform());
    auto& rect = static_cast<Engine::RectTransform&>(button->GetTransform());
    // With both anchors at the same corner of the parent, the anchored position is a plain offset
    // from that corner, and {200, 400} matches kOn.
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(0.0f));
    rect.SetSizeDelta({100, 100});
    rect.SetAnchoredPosition({200, 400});
    button->AddComponent<Engine::Image>();
    trigger = button->AddComponent<HoldEventTrigger>();
    trigger->OnDown().AddListener([this] { events.push_back("down"); });
    // Holds are stored as frame numbers, apart from the other events, so a test can check that
    // they come on consecutive frames.
    trigger->OnHold().AddListener([this] { holdFrames.push_back(static_cast<int>(Engine::Time::FrameCount())); });
    trigger->OnUnhold().AddListener([this] { events.push_back("unhold"); });
    StepFrames(1, kTick);
  }
  void Press() {
    Engine::EventSystem::InjectPointer(0, kOn, true);
    // Injected input is seen by the next frame stepped, hence the 1: with FrameCount at 10, the
    // press lands in frame 11. It must be followed by StepFrames for this to hold.
    pressFrame = static_cast<int>(Engine::Time::FrameCount()) + 1;
  }
  static void Release() { Engine::EventSystem::InjectPointer(0, kOn, false); }

  static constexpr Vector2 kOn{200, 400};
  // Lies 190 units to the left of kOn, more than the button's whole width of 100, so it is off the
  // button.
  static constexpr Vector2 kOff{10, 10};
  Ref<SceneObject> button;
  Ref<HoldEventTrigger> trigger;
  std::vector<std::string> events;
  std::vector<int> holdFrames;
  int pressFrame = 0;
};

TEST_F(HoldTest, ShortPressNeverHolds) {
  Press();
  // Six ticks are 6/64 = 0.094 s, less than half of the time needed to hold.
  StepFrames(6, kTick);  // about 0.1 s
  EXPECT_TRUE(trigger->IsPointerDown());
  EXPECT_FALSE(trigger->IsHolding());
  Release();
  StepFrames(3, kTick);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "down");
  // The unhold event comes even though the press never became a hold. The first and last entries
  // are checked, not the full list, so the number of unhold events is left open.
  EXPECT_EQ(events.back(), "unhold");
  EXPECT_EQ(std::count(events.begin(), events.end(), "down"), 1);
  EXPECT_TRUE(holdFrames.empty());
  EXPECT_FALSE(trigger->IsPointerDown());
}

TEST_F(HoldTest, LongPressHoldsEveryFrameFromTheThresholdUntilRelease) {
  Press();
  StepFrames(64, kTick);  // one second
  EXPECT_TRUE(trigger->IsHolding());
  Release();
  // Ten further frames give a hold that wrongly continued after the release the chance to show up
  // in holdFrames.
  StepFrames(10, kTick);

  // The press frame's own delta counts, so the 13th frame of the press is the first to hold,
  // and every later frame of the press holds once.
  ASSERT_FALSE(holdFrames.empty());
  EXPECT_EQ(holdFrames.front(), pressFrame + 12);
  // Frames 1 to 12 of the press are too early and frames 13 to 64 hold, which makes 52.
  EXPECT_EQ(holdFrames.size(), 64u - 12u);
  for (size_t i = 1; i < holdFrames.size(); ++i) EXPECT_EQ(holdFrames[i], holdFrames[i - 1] + 1);
  EXPECT_EQ(holdFrames.back(), pressFrame + 63);  // nothing after the release
  EXPECT_FALSE(trigger->IsHolding());
  EXPECT_EQ(events.back(), "unhold");

  // A second press starts from zero again rather than holding at once.
  holdFrames.clear();
  Press();
  // Twelve ticks give 0.1875 s, still under the threshold. Time left over from the first press
  // would already cause a hold here; the one extra frame below reaches 0.203 s.
  StepFrames(12, kTick);
  EXPECT_TRUE(holdFrames.empty());
  StepFrames(1, kTick);
  EXPECT_EQ(holdFrames.size(), 1u);
}

TEST_F(HoldTest, LeavingTheObjectEndsTheHoldAndHoveringOffStillReportsIt) {
  Press();
  StepFrames(20, kTick);
  ASSERT_TRUE(trigger->IsHolding());
  events.clear();
  size_t holds = holdFrames.size();
  Engine::EventSystem::InjectPointer(0, kOff, true);  // still down, dragged off the button
  StepFrames(20, kTick);
  // Exactly one event, although the pointer stays down and off the button for 20 frames.
  EXPECT_EQ(events, std::vector<std::string>{"unhold"});
  EXPECT_FALSE(trigger->IsHolding());
  EXPECT_EQ(holdFrames.size(), holds);
  // Coming back with the same press is no new press.
  Engine::EventSystem::InjectPointer(0, kOn, true);
  // Twenty frames are more than the 13 a hold takes, so a press that had started again would be
  // noticed.
  StepFrames(20, kTick);
  EXPECT_EQ(holdFrames.size(), holds);

  // A pointer that only hovers raises OnUnhold when it leaves, though nothing was pressed.
  Engine::EventSystem::InjectPointer(0, kOff, false);
  StepFrames(2, kTick);
  // Forgets what the first pointer raised when it was released, so that the list holds the second
  // pointer's events alone.
  events.clear();
  // A pointer with another id, moved onto the button without being pressed.
  Engine::EventSystem::InjectPointer(1, kOn, false);
  StepFrames(2, kTick);
  Engine::EventSystem::InjectPointer(1, kOff, false);
  StepFrames(2, kTick);
  EXPECT_EQ(events, std::vector<std::string>{"unhold"});
}

TEST_F(HoldTest, SwitchingTheObjectOffMidHoldEndsThePress) {
  Press();
  StepFrames(20, kTick);
  ASSERT_TRUE(trigger->IsHolding());
  events.clear();
  button->SetActive(false);
  // Checked before any frame is stepped, so the event has to come from the switch-off itself.
  EXPECT_EQ(events, std::vector<std::string>{"unhold"});
  Release();  // the switched-off trigger never hears this
  StepFrames(2, kTick);
  holdFrames.clear();
  button->SetActive(true);
  // Long enough for a hold, so a press remembered from before the switch-off would show in
  // holdFrames.
  StepFrames(20, kTick);
  EXPECT_TRUE(holdFrames.empty());
  EXPECT_FALSE(trigger->IsPointerDown());
}

// Template calls bound to the trigger's events reach their targets.
class HitCounter : public Engine::Component {
 public:
  // Its methods are called from outside and it does nothing per frame, so it asks for no frame
  // steps.
  bool WantsFrameSteps() const override { return false; }
  void Down() { ++downs; }
  void Unhold() { ++unholds; }
  int downs = 0;
  int unholds = 0;
};

TEST_F(HoldTest, TemplateBoundCallsRun) {
  // The template names the type and its methods as strings, so they must be registered before it
  // is loaded.
  Engine::TypeRegistry::Instance()
      .Register<HitCounter>("Tests.HitCounter")
      .Base<Engine::Component>()
      .Method("Down", &HitCounter::Down)
      .Method("Unhold", &HitCounter::Unhold);
  // The target "counter" is the id of the other component in this template, so the calls of a copy
  // are expected to reach the counter on that same copy.
  Write("ui/hold.json", R"({"name": "hold", "rectTransform": {}, "components": [
      {"type": "Tests.HitCounter", "id": "counter"},
      {"type": "Kel.UI.HoldEventTrigger", "fields": {
        "_onDown": [{"target": "counter", "method": "Down"}],
        "_onUnhold": [{"target": "counter", "method": "Unhold"}]}}]})");
  auto source = Engine::Template::Load("ui/hold");
  ASSERT_NE(source, nullptr);
  auto copy = Engine::Instantiate(*source);
  ASSERT_TRUE(copy);
  Engine::PointerEventData data;
  auto spawned = copy->GetComponent<HoldEventTrigger>();
  // The handlers are called directly with default event data; no canvas, pointer or frame step is
  // involved. One down and one up must give one hit each.
  spawned->OnPointerDown(data);
  spawned->OnPointerUp(data);
  auto counter = copy->GetComponent<HitCounter>();
  EXPECT_EQ(counter->downs, 1);
  EXPECT_EQ(counter->unholds, 1);
}

// A loader on a 300x200 panel; the view template is a small rect with its own anchors, pivot,
// scale and offsets, all of which the loader must replace.
class ViewLoaderTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // The loader spawns its view through this service. It has to be registered after
    // SceneTest::SetUp, which clears the locator.
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(Services::pool);
    Write("views/panel.json", R"({"name": "Panel", "rectTransform": {
        "anchorMin": [0.2, 0.3], "anchorMax": [0.2, 0.3], "pivot": [0, 1],
        "anchoredPosition": [15, -7], "sizeDelta": [40, 30], "scale": [2, 2, 2]}})");
    holder = SceneObject::CreateUI("holder");
    auto& rect = static_cast<Engine::RectTransform&>(holder->GetTransform());
    // The size and position differ from the template's, so a view that kept its own layout would
    // fail the comparison with the holder.
    rect.SetSizeDelta({300, 200});
    rect.SetAnchoredPosition({50, 60});
    loader = holder->AddComponent<AsyncViewLoader>();
    loader->viewAssetReference.address = "views/panel";
    // Both lists grow together, so statuses[i] and views[i] belong to the same load.
    loader->SetLoadAction([this](AsyncStatus status, const Ref<SceneObject>& view) {
      statuses.push_back(status);
      views.push_back(view);
    });
  }
  Ref<SceneObject> holder;
  Ref<AsyncViewLoader> loader;
  std::vector<AsyncStatus> statuses;
  std::vector<Ref<SceneObject>> views;
};

TEST_F(ViewLoaderTest, LoadSpawnsTheViewThroughThePoolAndStretchesItOverTheLoader) {
  // Keeps the load pending for a while, so the state before completion can be checked; the five
  // frames stepped below are enough to finish it.
  Engine::Assets::TestTable().Delay("views/panel", 2);
  loader->Load();
  EXPECT_TRUE(statuses.empty());  // never inside the call
  EXPECT_FALSE(loader->IsLoaded());
  StepFrames(5);
  ASSERT_EQ(statuses, std::vector<AsyncStatus>{AsyncStatus::Succeeded});
  EXPECT_TRUE(loader->IsLoaded());
  EXPECT_EQ(Services::pool->spawns, 1);
  ASSERT_TRUE(views[0]);
  auto& view = static_cast<Engine::RectTransform&>(views[0]->GetTransform());
  // The view hangs under the loader's own object, which is what the stretch is measured against.
  EXPECT_EQ(view.Parent(), &holder->GetTransform());
  EXPECT_EQ(view.LocalScale(), Engine::Vector3(1.0f));
  EXPECT_EQ(view.AnchorMin(), Vector2(0.0f));
  EXPECT_EQ(view.AnchorMax(), Vector2(1.0f));
  EXPECT_EQ(view.Pivot(), Vector2(0.5f));
  EXPECT_EQ(view.OffsetMin(), Vector2(0.0f));
  EXPECT_EQ(view.OffsetMax(), Vector2(0.0f));
  const auto& root = static_cast<const Engine::RectTransform&>(holder->GetTransform());
  // Zero offsets between anchors 0 and 1 give the holder's 300 by 200 instead of the template's 40
  // by 30 at scale 2.
  EXPECT_NEAR(view.Rect().width, root.Rect().width, 1e-4f);
  EXPECT_NEAR(view.Rect().height, root.Rect().height, 1e-4f);
  EXPECT_NEAR(view.Position().x, holder->GetTransform().Position().x, 1e-4f);
  EXPECT_NEAR(view.Position().y, holder->GetTransform().Position().y, 1e-4f);
}

TEST_F(ViewLoaderTest, FailedLoadReportsNullAndCanBeRetried) {
  Engine::Assets::TestTable().Fail("views/panel");
  loader->Load();
  StepFrames(3);
  ASSERT_EQ(statuses, std::vector<AsyncStatus>{AsyncStatus::Failed});
  // The action is called for a failure as well, with an empty view, so callers must check the
  // status or the view before using it.
  EXPECT_FALSE(views[0]);
  EXPECT_FALSE(loader->IsLoaded());
  EXPECT_EQ(Services::pool->spawns, 0);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "views/panel"));

  // Lifts the failure. The second Load must then be accepted, which means a failed load does not
  // count as loading or loaded.
  Engine::Assets::TestTable().Clear("views/panel");
  loader->Load();
  StepFrames(3);
  EXPECT_EQ(statuses.back(), AsyncStatus::Succeeded);
  EXPECT_TRUE(loader->IsLoaded());
}

TEST_F(ViewLoaderTest, UnloadReleasesTheOneHoldAndLeavesTheView) {
  Engine::Assets::TestTable().Delay("views/panel", 2);
  loader->Load();
  loader->Load();  // refused: it would take a second hold that Unload never gives back
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "View asset is already loading or loaded: views/panel"));
  loader->Unload();  // not loaded yet: nothing to give back
  StepFrames(5);
  // One report for two calls to Load, since the second was refused.
  ASSERT_EQ(statuses.size(), 1u);
  ASSERT_TRUE(loader->IsLoaded());
  EXPECT_EQ(Engine::Assets::TestTable().Releases("views/panel"), 0);

  loader->Unload();
  loader->Unload();
  EXPECT_FALSE(loader->IsLoaded());
  // Two calls to Unload give back one hold, because the second finds nothing loaded.
  EXPECT_EQ(Engine::Assets::TestTable().Releases("views/panel"), 1);
  EXPECT_EQ(Engine::Assets::ActiveRequestCount(), 0u);
  ASSERT_TRUE(views[0]);
  // Unloading gives back the asset but leaves the spawned view where it was, still under the
  // holder.
  EXPECT_EQ(views[0]->GetTransform().Parent(), &holder->GetTransform());

  // Loadable again after the unload.
  loader->Load();
  StepFrames(3);
  EXPECT_EQ(statuses.size(), 2u);
  // A new load spawns a new view. The first one was not despawned, so the count goes to 2.
  EXPECT_EQ(Services::pool->spawns, 2);
}

TEST_F(ViewLoaderTest, LoaderGoneMidLoadSpawnsNothingAndDropsItsHold) {
  Engine::Assets::TestTable().Delay("views/panel", 3);
  loader->Load();
  StepFrames(1);
  // Destroyed after one frame, while the load delayed by 3 is still pending.
  Engine::Object::Destroy(holder);
  // Runs past the delay, so the load has time to finish without its loader.
  StepFrames(6);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(Services::pool->spawns, 0);
  // The action was not called, yet the request must be given back; otherwise the asset would stay
  // held with no loader left to unload it.
  EXPECT_EQ(Engine::Assets::ActiveRequestCount(), 0u);
}

TEST_F(ViewLoaderTest, WithoutAPoolServiceTheLoadIsReportedAsFailed) {
  // Takes away the pool that the fixture registered. The asset can still load, but there is
  // nothing to spawn the view with.
  Kel::Services::ServiceLocator::Clear();
  loader->Load();
  StepFrames(3);
  ASSERT_EQ(statuses, std::vector<AsyncStatus>{AsyncStatus::Failed});
  EXPECT_FALSE(views[0]);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "No pool service to spawn the view views/panel"));
  // The asset itself did load, so it is still held until Unload.
  EXPECT_TRUE(loader->IsLoaded());
  // The status was Failed, but the hold remains, so a caller has to unload after this kind of
  // failure too.
  loader->Unload();
  EXPECT_EQ(Engine::Assets::ActiveRequestCount(), 0u);
}

TEST_F(ViewLoaderTest, TemplatePlacedLoaderKeepsItsAddress) {
  // The address is set through a nested field in the template and must arrive in the copy
  // unchanged.
  Write("ui/loader.json", R"({"name": "slot", "rectTransform": {}, "components": [
      {"type": "Kel.UI.AsyncViewLoader", "fields": {"viewAssetReference": {"address": "views/panel"}}}]})");
  auto source = Engine::Template::Load("ui/loader");
  ASSERT_NE(source, nullptr);
  auto copy = Engine::Instantiate(*source);
  ASSERT_TRUE(copy);
  auto placed = copy->GetComponent<AsyncViewLoader>();
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->viewAssetReference.address, "views/panel");
  bool done = false;
  placed->SetLoadAction([&](AsyncStatus status, const Ref<SceneObject>& view) {
    // Tests the view before following it, since a failed load passes an empty one. The parent must
    // be the copy's own object, not the fixture's holder.
    done = status == AsyncStatus::Succeeded && view && view->GetTransform().Parent() == &copy->GetTransform();
  });
  placed->Load();
  StepFrames(3);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace SceneTests
