/*
 * Checks the gesture steps (swipe, tap, shake and scan) by playing scripted fingers or setting the
 * accelerometer and then looking at how each step's run ends. The fixtures supply a camera, a
 * target area and, for scanning, a pool and a scanner template. A run is started before its
 * gesture, and a frame follows the gesture because the step notices the result on its next poll.
 * The UI test, the accelerometer and the touch events are global, so they are set before use and
 * their listener counts compared before and after a run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device/accelerometer.hpp"
#include "engine/device/handheld.hpp"
#include "engine/routines/routine_scheduler.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "engine/touch/touch.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/gestures/gestures.hpp"
#include "visualflow/gestures/scan.hpp"
#include "visualflow/tap_hold/base_tap_hold.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::Gestures;
using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using VisualFlow::SwipeDirection;
using VisualFlow::Areas::BoxArea;

// Spawns by instantiating, and counts.
class CountingPool final : public Kel::Pools::IPoolService {
 public:
  using IPoolService::Spawn;
  void Preload(const TemplatePtr&, int) override {}
  ObjectRef Spawn(const TemplatePtr& source) override {
    ++spawns;
    return Engine::Instantiate(*source);
  }
  // The position and rotation are ignored. Delegating to the overload above counts the spawn once.
  ObjectRef Spawn(const TemplatePtr& source, const Vector3&, const Engine::Quaternion&) override {
    return Spawn(source);
  }
  // Counts only and destroys nothing, so a test can tell a returned object from one that was
  // merely switched off.
  void Despawn(const ObjectRef&) override { ++despawns; }
  void Reset() override {}
  int spawns = 0;
  int despawns = 0;
};

// A hold that records its hooks and completes after `holdFrames` held frames.
class RecordingHold : public VisualFlow::TapHold::BaseTapHold {
 public:
  // The default of 1000 frames is far beyond what a test here runs, so the hold stays waiting
  // unless `holdFrames` is lowered; with 3 it would complete in the third held frame.
  int starts = 0, holdStarts = 0, heldFrames = 0, holdFrames = 1000;

 protected:
  void OnStartExecuting() override { ++starts; }
  void OnStartHold() override { ++holdStarts; }
  void OnHold(Engine::Finger&) override {
    if (++heldFrames >= holdFrames) InvokeComplete();
  }
};

class GesturesTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    camera_ = TestSupport::CreateMainCamera();
    area_ = Area({0, 0, 0});
  }
  void TearDown() override {
    // Tests here leave their own UI test installed, and one that answers true would swallow the
    // taps of whichever test runs next.
    Engine::Touch::SetOverGuiTest(nullptr);
    VisualFlowTest::TearDown();
  }

  static Ref<BoxArea> Area(const Vector3& position, const Vector2& size = {2, 2}) {
    // The node starts inactive so that the position and size are in place before the area is
    // switched on. With the default size, (0.5, 0.5) is inside an area at the origin and (2, 0) is
    // outside.
    auto node = Node("area", {}, false);
    node->GetTransform().SetPosition(position);
    auto area = node->AddComponent<BoxArea>();
    area->size = size;
    node->SetActive(true);
    return area;
  }

  // Screen pixels of a world point: a world unit is 192 px, the origin at (540, 960).
  static Vector2 Px(float x, float y) { return {540.0f + 192.0f * x, 960.0f + 192.0f * y}; }

  // Down and up each get a frame of their own, so the touch system sees a press and then a
  // release.
  void Tap(int index, const Vector2& at) { fingers_.Press(index, at).Step().Release(index).Step(); }
  void SwipeFinger(int index, const Vector2& from, const Vector2& to) {
    // The movement is spread over four frames before the release, which is the moment the swipe is
    // judged.
    fingers_.Press(index, from).Step().Drag(index, to, 4).Release(index).Step();
  }

  Ref<Engine::Camera> camera_;
  Ref<BoxArea> area_;
  TestSupport::FingerScript fingers_;
};

// Vertical wins only when its part is strictly larger. A tie such as (200, 200) falls to
// horizontal, and there a positive x means right and everything else left, which is why (0, 0) is
// left.
TEST(SwipeDirectionRule, DiagonalsAreHorizontalAndNoMovementIsLeft) {
  struct Case {
    Vector2 delta;
    SwipeDirection expected;
  } cases[] = {
      {{0, 300}, SwipeDirection::Up},       {{10, -300}, SwipeDirection::Down},  {{300, 299}, SwipeDirection::Right},
      {{-300, 10}, SwipeDirection::Left},   {{200, 200}, SwipeDirection::Right}, {{-200, 200}, SwipeDirection::Left},
      {{200, -200}, SwipeDirection::Right}, {{0, 0}, SwipeDirection::Left},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VisualFlow::SwipeDirectionOf(c.delta), c.expected) << c.delta.x << ", " << c.delta.y;
}

TEST_F(GesturesTest, ASwipeCountsWhenItStartsInTheAreaAndGoesTheRequiredWay) {
  // The cases vary one thing at a time. From Px(0, 0) to Px(3, 3) the movement is (576, 576), a
  // tie, so it satisfies Right and fails Up. The last case ends inside the area and still fails,
  // because the starting point is what counts.
  struct Case {
    const char* name;
    Vector2 from, to;
    SwipeDirection required;
    bool completes;
  } cases[] = {
      {"right from inside", Px(0, 0), Px(3, 0), SwipeDirection::Right, true},
      {"up from inside", Px(0, 0), Px(0, 3), SwipeDirection::Up, true},
      {"diagonal is horizontal", Px(0, 0), Px(3, 3), SwipeDirection::Right, true},
      {"diagonal is not up", Px(0, 0), Px(3, 3), SwipeDirection::Up, false},
      {"wrong way", Px(0, 0), Px(-3, 0), SwipeDirection::Right, false},
      {"started outside, ended inside", Px(-3, 0), Px(0, 0), SwipeDirection::Right, false},
  };
  for (const auto& c : cases) {
    auto swipe = Step<Swipe>("swipe");
    swipe->startingArea = area_;
    swipe->direction = c.required;
    int raised = 0;
    // The callback holds a reference to this pass's `raised`, so the swipe has to be gone before
    // the pass ends.
    swipe->OnSwipeComplete.Add([&raised] { ++raised; });
    auto run = swipe->Execute({});
    SwipeFinger(0, c.from, c.to);
    StepFrames(1);
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes) << c.name;
    EXPECT_EQ(raised, c.completes ? 1 : 0) << c.name;
    // Destroy takes effect with the next frame. Without that frame this step would still be
    // listening during the next case's swipe.
    Engine::Object::Destroy(swipe->SceneObjectRef());
    StepFrames(1);
  }
}

TEST_F(GesturesTest, AWrongSwipeBeforeTheNextPollOverwritesARightOne) {
  auto swipe = Step<Swipe>("swipe");
  swipe->startingArea = area_;
  swipe->direction = SwipeDirection::Right;
  auto run = swipe->Execute({});
  // Both fingers start inside the area, so the direction is the one thing that tells their swipes
  // apart.
  fingers_.Press(0, Px(0, 0)).Press(1, Px(0.2f, 0)).Step();
  fingers_.Drag(0, Px(3, 0), 4);
  // Both fingers are released in one frame. Finger 0's swipe to the right sets `complete` and
  // finger 1's swipe to the left clears it again before the step looks, so the run goes on
  // waiting.
  fingers_.Drag(1, Px(-3, 0), 4).Release(0).Release(1).Step();
  StepFrames(1);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_FALSE(swipe->complete);
}

TEST_F(GesturesTest, TapAreaCountsTapsInsideItsRectangleByItsFingerRule) {
  // Without multi-touch the first finger, 0, and the mouse, -1, are accepted and finger 1 is not.
  // The UI blocks a tap, while switching the area off does not: its rectangle still counts.
  struct Case {
    const char* name;
    int index;
    bool multiTouch, overGui, areaOff;
    Vector2 at;
    bool completes;
  } cases[] = {
      {"first finger inside", 0, false, false, false, Px(0.5f, 0.5f), true},
      {"second finger without multi-touch", 1, false, false, false, Px(0, 0), false},
      {"second finger with multi-touch", 1, true, false, false, Px(0, 0), true},
      {"mouse without multi-touch", -1, false, false, false, Px(0, 0), true},
      {"outside", 0, false, false, false, Px(2, 0), false},
      {"over the UI", 0, false, true, false, Px(0, 0), false},
      {"switched-off area", 0, false, false, true, Px(0, 0), true},
  };
  for (const auto& c : cases) {
    // The sound log lasts for the whole test, so it is emptied to keep one case's tap out of the
    // next case's check.
    Audio().played.clear();
    area_->SetActive(!c.areaOff);
    Engine::Touch::SetOverGuiTest([gui = c.overGui](const Vector2&) { return gui; });
    auto tap = Step<TapArea>("tap");
    tap->target = area_;
    tap->supportMultiTouch = c.multiTouch;
    tap->tapSound = "SFX_Tap";
    auto run = tap->Execute({});
    Tap(c.index, c.at);
    StepFrames(1);
    EXPECT_EQ(run.IsCompletedSuccessfully(), c.completes) << c.name;
    // A refused tap must be silent as well, so the sound has to come after the finger, UI and area
    // checks.
    EXPECT_EQ(Audio().played, c.completes ? std::vector<std::string>{"SFX_Tap"} : std::vector<std::string>{}) << c.name;
    Engine::Object::Destroy(tap->SceneObjectRef());
    StepFrames(1);
  }
}

TEST_F(GesturesTest, TapAreaPointsItsHintAtTheAreaAndTapScreenTakesAButtonTap) {
  auto tap = Step<TapArea>("tap");
  // Without a target there is nothing to point at, and the path is empty instead of an error.
  EXPECT_TRUE(tap->Path().empty());
  auto node = Node("tap2", {}, false);
  auto hinted = node->AddComponent<TapArea>();
  hinted->target = Area({2, 1, 0});
  node->SetActive(true);
  EXPECT_EQ(hinted->Path(), (std::vector<Vector3>{{2, 1, 0}}));

  // The whole screen is declared UI and the tap comes from finger 3, well away from the area.
  // TapScreen accepts it, so it applies neither the UI rule nor the finger rule of TapArea.
  Engine::Touch::SetOverGuiTest([](const Vector2&) { return true; });
  auto screen = Step<TapScreen>("screen");
  auto run = screen->Execute({});
  Tap(3, Px(4, 4));
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(GesturesTest, ShakeDeviceCompletesOnlyAboveItsThresholdAndVibratesPlainly) {
  Engine::Accelerometer::SetAcceleration(Engine::Accelerometer::AtRest());
  auto shake = Step<ShakeDevice>("shake");
  shake->accelerationMagnitude = 2.0f;
  auto run = shake->Execute({});
  StepFrames(3);
  // The length of (0, 2, 0) is exactly 2, and the comparison is strict.
  Engine::Accelerometer::SetAcceleration({0, 2, 0});
  StepFrames(3);
  EXPECT_FALSE(run.IsCompleted()) << "exactly at the threshold is not above it";
  // The length is the square root of 2.25 + 2.25 + 0.25, about 2.18. No single axis reaches 2, so
  // it is the whole vector that is measured.
  Engine::Accelerometer::SetAcceleration({1.5f, 1.5f, 0.5f});
  StepFrames(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(Engine::Handheld::VibrateCalls(), 1);
  EXPECT_EQ(Vibration().defaultPulses, 0) << "not through the game's vibration service";

  Engine::Accelerometer::SetAcceleration(Engine::Accelerometer::AtRest());
  // The threshold is lowered below the pull of gravity, which a resting device still reports. The
  // same step runs a second time, so nothing of the first run may hold it back.
  shake->accelerationMagnitude = 0.5f;
  auto again = shake->Execute({});
  StepFrames(1);
  EXPECT_TRUE(again.IsCompletedSuccessfully()) << "a device at rest is above a low threshold";
}

class ScanTest : public GesturesTest {
 protected:
  void SetUp() override {
    GesturesTest::SetUp();
    pool_ = std::make_shared<CountingPool>();
    // The step takes its scanner from the registered pool, so the pool has to be in place before
    // Execute.
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(pool_);
    std::string error;
    scanner_ = Engine::Template::Parse(nlohmann::json::parse(R"({"name": "Scanner", "components": [
        {"type": "Engine.BoxCollider2D"}, {"type": "Engine.TouchSelectableByFinger"},
        {"type": "VisualFlow.Drag.Draggable"}]})"),
                                       "scanner.json", error);
    ASSERT_TRUE(scanner_) << error;
    target_ = Area({3, 0, 0});
    auto node = Node("scan", {}, false);
    // The scan sits at (0, -1, 0) and the scanner starts at (0, 1, 0) relative to it, so the
    // scanner appears at the world origin.
    node->GetTransform().SetPosition({0, -1, 0});
    scan_ = node->AddComponent<Scan>();
    scan_->target = target_;
    scan_->scannerTemplate = scanner_;
    scan_->scannerStartingPosition = {0, 1, 0};
    node->SetActive(true);
  }

  std::shared_ptr<CountingPool> pool_;
  std::shared_ptr<Engine::Template> scanner_;
  Ref<BoxArea> target_;
  Ref<Scan> scan_;
};

TEST_F(ScanTest, ADropOutsideLeavesTheScannerToTakeAgainAndOneInsideTakesTheArea) {
  int taken = 0, dropped = 0, done = 0;
  scan_->startDrag.AddListener([&taken] { ++taken; });
  scan_->endDrag.AddListener([&dropped] { ++dropped; });
  scan_->onCompleted.AddListener([&done] { ++done; });
  auto run = scan_->Execute({});
  // The spawn happens inside Execute: the scanner is there before any frame has run.
  ASSERT_EQ(pool_->spawns, 1);
  ASSERT_TRUE(scan_->scannerTrans);
  EXPECT_EQ(scan_->scannerTrans->Parent(), &scan_->GetTransform());
  EXPECT_EQ(scan_->scannerTrans->Position(), Vector3(0, 0, 0));

  // The first drop, at (1, 1.5), misses the target placed at (3, 0). Both drag events fire, yet
  // the run stays open.
  fingers_.Press(0, Px(0, 0)).Step().Drag(0, Px(1, 1.5f), 4).Hold(1).Release(0).Step();
  StepFrames(1);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(dropped, 1);
  EXPECT_FALSE(run.IsCompleted());
  const Vector3 droppedAt = scan_->scannerTrans->Position();
  EXPECT_NEAR(droppedAt.x, 1.0f, 0.05f) << "the scanner stays where it was dropped";
  // Dragging moves the scanner alone; its parent, the scan, stays put.
  EXPECT_EQ(scan_->GetTransform().Position(), Vector3(0, -1, 0));

  // The second drag takes the scanner up from where it was left, which proves it can still be
  // grabbed there.
  fingers_.Press(0, Px(droppedAt.x, droppedAt.y)).Step().Drag(0, Px(3, 0.2f), 4).Hold(1).Release(0).Step();
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(target_->Active()) << "the area is taken";
  EXPECT_FALSE(scan_->GetSceneObject().ActiveSelf());
  // The scanner is a child of the scan and goes out of sight with it, so it is not handed back to
  // the pool.
  EXPECT_EQ(pool_->despawns, 0);
}

// How each step ends when its token is cancelled while it waits, and what stays subscribed.
TEST_F(ScanTest, EachStepEndsACancelledWaitByItsOwnRule) {
  // A snapshot of what a waiting step can hold on to. The defaulted comparison checks all five
  // counts, so one leftover handler or routine makes two snapshots differ.
  struct Listeners {
    size_t tap, swipe, update, up, routines;
    bool operator==(const Listeners&) const = default;
  };
  const auto count = [] {
    return Listeners{Engine::Touch::OnFingerTap().Count(), Engine::Touch::OnFingerSwipe().Count(),
                     Engine::Touch::OnFingerUpdate().Count(), Engine::Touch::OnFingerUp().Count(),
                     static_cast<size_t>(Engine::RoutineScheduler::Count())};
  };
  struct Case {
    const char* name;
    std::function<Ref<VisualFlow::Actions::VisualAction>()> make;
    // True when the step swallows the cancellation and its run ends as a success; false when the
    // run ends as cancelled.
    bool absorbed;
  } cases[] = {
      {"Scan", [this] { return Ref<VisualFlow::Actions::VisualAction>(scan_); }, true},
      {"ShakeDevice",
       [] {
         auto s = Step<ShakeDevice>("shake");
         s->accelerationMagnitude = 10.0f;
         return Ref<VisualFlow::Actions::VisualAction>(s);
       },
       true},
      {"Swipe",
       [this] {
         auto s = Step<Swipe>("swipe");
         s->startingArea = area_;
         return Ref<VisualFlow::Actions::VisualAction>(s);
       },
       false},
      {"TapArea",
       [this] {
         auto s = Step<TapArea>("tapArea");
         s->target = area_;
         return Ref<VisualFlow::Actions::VisualAction>(s);
       },
       true},
      {"TapScreen", [] { return Ref<VisualFlow::Actions::VisualAction>(Step<TapScreen>("tapScreen")); }, true},
      {"a hold",
       [this] {
         auto s = Step<RecordingHold>("hold");
         s->targetArea = area_;
         return Ref<VisualFlow::Actions::VisualAction>(s);
       },
       false},
  };
  // At rest the shake step stays below its threshold of 10, so only the cancellation can end its
  // wait.
  Engine::Accelerometer::SetAcceleration(Engine::Accelerometer::AtRest());
  // The touch library's selector listens for good once a finger-selectable exists.
  Node("selectable")->AddComponent<Engine::TouchSelectableByFinger>();
  for (const auto& c : cases) {
    auto step = c.make();
    // Taken after the step exists but before it runs, so the differences below come from Execute.
    const Listeners before = count();
    Engine::CancellationTokenSource source;
    auto run = step->Execute(source.Token());
    StepFrames(1);
    EXPECT_NE(count(), before) << c.name << " subscribes while it waits";
    source.Cancel();
    StepFrames(1);
    if (c.absorbed) {
      EXPECT_TRUE(run.IsCompletedSuccessfully()) << c.name;
      EXPECT_EQ(count(), before) << c.name << " closes after a cancellation";
    } else {
      EXPECT_TRUE(run.IsCanceled()) << c.name;
      // These steps leave their handler subscribed after a cancellation, so the count falls back
      // only when the object is destroyed below.
      EXPECT_NE(count(), before) << c.name << " keeps its subscription until it is disposed";
      // The kept handler does nothing harmful meanwhile.
      SwipeFinger(0, Px(0, 0), Px(3, 0));
    }
    // Every case ends with its step destroyed and one frame run, which brings the counts back to
    // the baseline for the next case.
    Engine::Object::Destroy(step->SceneObjectRef());
    StepFrames(1);
    EXPECT_EQ(count(), before) << c.name << " is unsubscribed once destroyed";
  }
}

}  // namespace

namespace {

TEST_F(GesturesTest, TemplatesNameTheStepsAndTheirFields) {
  // References go by component id: "box" names the BoxArea itself, while "area" is the object that
  // holds it. The direction is written as its name.
  constexpr const char* kLevel = R"({
    "name": "Level", "children": [
      {"name": "Area", "id": "area", "components": [{"type": "VisualFlow.Areas.BoxArea", "id": "box"}]},
      {"name": "Steps", "components": [
        {"type": "VisualFlow.Gestures.Swipe", "fields": {"startingArea": "box", "direction": "Down"}},
        {"type": "VisualFlow.Gestures.TapArea", "fields": {"target": "box", "supportMultiTouch": true,
          "tapSound": "SFX_Tap"}},
        {"type": "VisualFlow.Gestures.TapScreen"},
        {"type": "VisualFlow.Gestures.ShakeDevice", "fields": {"accelerationMagnitude": 2.5}},
        {"type": "VisualFlow.Gestures.Scan", "fields": {"target": "box", "scannerStartingPosition": [1, 2, 0]}}]}
    ]
  })";
  std::string error;
  auto level = Engine::Template::Parse(nlohmann::json::parse(kLevel), "level.json", error);
  ASSERT_TRUE(level) << error;
  auto root = Engine::Instantiate(*level);
  ASSERT_TRUE(root);
  auto swipe = root->GetComponentInChildren<Swipe>();
  ASSERT_TRUE(swipe);
  EXPECT_EQ(swipe->direction, SwipeDirection::Down);
  // A reference that was not resolved would test false here.
  EXPECT_TRUE(swipe->startingArea);
  auto tap = root->GetComponentInChildren<TapArea>();
  EXPECT_TRUE(tap->supportMultiTouch);
  EXPECT_EQ(tap->tapSound, "SFX_Tap");
  EXPECT_TRUE(root->GetComponentInChildren<TapScreen>());
  EXPECT_FLOAT_EQ(root->GetComponentInChildren<ShakeDevice>()->accelerationMagnitude, 2.5f);
  EXPECT_EQ(root->GetComponentInChildren<Scan>()->scannerStartingPosition, Vector3(1, 2, 0));
}

}  // namespace
