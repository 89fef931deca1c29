/*
 * Drives the touch layer with scripted fingers, one frame at a time, and checks what it reports:
 * the order of finger events, screen and world positions, tap and swipe classification, and the
 * figures computed over several fingers. Input is queued by the finger script or by direct
 * injection and takes effect at the next step, so a check makes sense only after a step. Event
 * tests share one string log, which Record fills through its subscriptions and the tests compare
 * or search.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/touch.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/touch_script.hpp"

namespace {

using namespace Engine;

class TouchTest : public TestSupport::EngineTest {
 protected:
  // Changes the density alone: the current facts are copied, edited and written back, so the
  // screen size stays as it was.
  void SetDpi(float dpi) {
    DeviceFacts facts = Application::Device();
    facts.screenDpi = dpi;
    Application::SetDevice(facts);
  }
  // Records every finger event as "kind index".
  void Record() {
    // The inner lambda keeps only the pointer to kind, which is fine for the string literals
    // passed below but would dangle for a temporary string.
    auto add = [this](const char* kind) {
      return [this, kind](Finger& f) { log.push_back(std::string(kind) + std::to_string(f.Index())); };
    };
    Touch::OnFingerDown().Add(add("down"));
    Touch::OnFingerUpdate().Add(add("update"));
    Touch::OnFingerUp().Add(add("up"));
    Touch::OnFingerTap().Add(add("tap"));
    Touch::OnFingerSwipe().Add(add("swipe"));
  }
  std::vector<std::string> log;
  TestSupport::FingerScript fingers;
};

// A new finger gets its down and its first update in the same frame, while a lifted finger gets up
// and then tap in place of an update. Negative indices are ordinary fingers here.
TEST_F(TouchTest, EventsFollowTheFingerFrameByFrame) {
  Record();
  fingers.Press(0, {10, 10}).Step();
  EXPECT_EQ(log, (std::vector<std::string>{"down0", "update0"}));
  log.clear();
  fingers.Press(-1, {50, 50}).Step();
  EXPECT_EQ(log, (std::vector<std::string>{"down-1", "update0", "update-1"}));
  log.clear();
  // Not injected again: released where it last was.
  fingers.Release(0).Step();
  EXPECT_EQ(log, (std::vector<std::string>{"update-1", "up0", "tap0"}));
  log.clear();
  // Injected directly, without the script repeating it: the first step sees the finger and updates
  // it, the second finds no new input and lifts it.
  Touch::InjectFinger(-1, {60, 50}, true);
  Player::Step(0.01f);
  Player::Step(0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"update-1", "up-1", "tap-1"}));
  // A lifted finger may stay listed during the frame of its up event, but it must be gone one
  // frame later.
  EXPECT_TRUE(Touch::Fingers().empty() || Touch::Fingers()[0]->Up());
  StepFrames(1);
  EXPECT_TRUE(Touch::Fingers().empty());
}

// Both injections arrive before any step, so the press must not be lost to the release that
// overwrites it; the two frames still give the full series of events.
TEST_F(TouchTest, DownAndUpInOneFrameStillTaps) {
  Record();
  Touch::InjectFinger(2, {5, 5}, true);
  Touch::InjectFinger(2, {6, 5}, false);
  StepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"down2", "update2", "up2", "tap2"}));
}

TEST_F(TouchTest, FingerRecordTracksPositionsAndWorldPoints) {
  auto camObj = SceneObject::Create("cam");
  camObj->SetTag("MainCamera");
  camObj->GetTransform().SetPosition({0, 0, -10});
  auto cam = camObj->AddComponent<Camera>();
  cam->SetOrthographic(true);
  const float w = static_cast<float>(Application::ScreenWidth()), h = static_cast<float>(Application::ScreenHeight());
  fingers.Press(0, {w / 2, h / 2}).Step().Move(0, {w / 2, h}).Step();
  Finger* f = Touch::FindFinger(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->StartScreenPosition(), Vector2(w / 2, h / 2));
  EXPECT_EQ(f->LastScreenPosition(), Vector2(w / 2, h / 2));
  EXPECT_EQ(f->ScreenDelta(), Vector2(0, h / 2));
  // Age is zero in the frame of the press, so after the second step it is one default frame, 1/60
  // s.
  EXPECT_NEAR(f->Age(), 1.0f / 60.0f, 1e-6f);
  // Depth is measured from the camera: 10 in front of z = -10 lands on z = 0. The finger is at the
  // top edge, half the view height above the centre, hence y = 5.
  const Vector3 world = f->GetWorldPosition(10);
  EXPECT_NEAR(world.y, 5.0f, 1e-4f);
  EXPECT_NEAR(world.z, 0.0f, 1e-4f);
  EXPECT_NEAR(f->GetStartWorldPosition(10).y, 0.0f, 1e-4f);
  EXPECT_NEAR(f->GetLastWorldPosition(10, cam.Get()).y, 0.0f, 1e-4f);
}

struct TapCase {
  float dpi;
  int heldFrames;  // of 0.01 s: the finger's age at release
  float distance;  // pixels moved right after touch-down and held there
  bool comesBack;  // moved back to the start before release
  bool tap, swipe;
};

class TapSwipeThresholds : public TouchTest, public ::testing::WithParamInterface<TapCase> {};

// The press frame has age 0; the move step, the hold and the release step then add 1 + (heldFrames
// - 2) + 1 frames. With 19 that is 1 + 17 + 1, or 0.19 s. heldFrames must therefore be at least 2.
TEST_P(TapSwipeThresholds, ReleaseIsClassifiedByTimeAndDistance) {
  const TapCase& c = GetParam();
  SetDpi(c.dpi);
  Record();
  fingers.Press(0, {300, 300}).Step(0.01f);
  fingers.Move(0, {300 + c.distance, 300}).Step(0.01f);
  // No step here: the return is seen in the first held frame. The finger ends where it began, so
  // it is no swipe, yet the earlier excursion still rules out a tap.
  if (c.comesBack) fingers.Move(0, {300, 300});
  fingers.Hold(c.heldFrames - 2, 0.01f).Release(0).Step(0.01f);
  const bool tapped = std::find(log.begin(), log.end(), "tap0") != log.end();
  const bool swiped = std::find(log.begin(), log.end(), "swipe0") != log.end();
  EXPECT_EQ(tapped, c.tap);
  EXPECT_EQ(swiped, c.swipe);
}

// The distance limit grows with density, 100 px at 200 dpi and 220 px at 440 dpi, so 200 px is
// still a tap on the denser screen. The time limit applies to taps alone.
INSTANTIATE_TEST_SUITE_P(Table, TapSwipeThresholds,
                         ::testing::Values(TapCase{200, 19, 0, false, true, false},    // 0.19 s: tap
                                           TapCase{200, 21, 0, false, false, false},   // 0.21 s: too long
                                           TapCase{200, 10, 99, false, true, false},   // under 100 px
                                           TapCase{200, 10, 100, false, false, true},  // at 100 px: swipe
                                           TapCase{440, 10, 200, false, true, false},  // 440 dpi: threshold is 220 px
                                           TapCase{440, 10, 230, false, false, true},
                                           TapCase{440, 100, 300, false, false, true},  // a slow swipe is still a swipe
                                           TapCase{200, 10, 150, true, false,
                                                   false}));  // out past the threshold and back

TEST_F(TouchTest, QuickRepeatedTapsCountUp) {
  std::vector<int> counts;
  Touch::OnFingerTap().Add([&](Finger& f) { counts.push_back(f.TapCount()); });
  // Each round lasts 0.15 s, with one empty frame after the release so that the next press starts
  // a new touch.
  for (int i = 0; i < 3; ++i) fingers.Press(0, {100, 100}).Step(0.05f).Release(0).Step(0.05f).Step(0.05f);
  fingers.Hold(20, 0.05f);  // a pause ends the series
  fingers.Press(0, {100, 100}).Step(0.05f).Release(0).Step(0.05f);
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(TouchTest, OverGuiTestAndGestureHelpers) {
  Touch::SetOverGuiTest([](const Vector2& p) { return p.y > 1000; });
  std::vector<Finger*> seen;
  int gestures = 0;
  Touch::OnGesture().Add([&](const std::vector<Finger*>& list) {
    ++gestures;
    seen = list;
  });
  fingers.Press(0, {100, 100}).Press(1, {300, 1100}).Step();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(Touch::FindFinger(0)->IsOverGui());
  EXPECT_TRUE(Touch::FindFinger(1)->IsOverGui());
  EXPECT_TRUE(Touch::FindFinger(1)->StartedOverGui());
  EXPECT_EQ(Touch::GetFingers(true).size(), 1u);
  // The fingers move apart by 100 px each, from x = 100 and 300 to 0 and 400. The centre stays at
  // (200, 600), so the delta is zero, while each finger's distance from it grows from about 509.9
  // to 538.5, a pinch scale of about 1.056.
  fingers.Move(0, {0, 100}).Move(1, {400, 1100}).Step();
  const auto list = Touch::GetFingers();
  EXPECT_EQ(Touch::GetScreenCenter(list), Vector2(200, 600));
  EXPECT_EQ(Touch::GetLastScreenCenter(list), Vector2(200, 600));
  EXPECT_EQ(Touch::GetScreenDelta(list), Vector2(0, 0));
  EXPECT_NEAR(Touch::GetScreenSpread(list), glm::length(Vector2(200, 500)), 1e-3f);
  EXPECT_NEAR(Touch::GetPinchScale(list), glm::length(Vector2(200, 500)) / glm::length(Vector2(100, 500)), 1e-4f);
  EXPECT_EQ(gestures, 2);
  fingers.Release(0).Release(1).Step().Step();
  EXPECT_EQ(gestures, 2);  // no gesture without fingers on the screen
}

TEST_F(TouchTest, HandlersCanUnsubscribeDuringARaiseAndFailuresAreContained) {
  int first = 0, second = 0;
  // Declared before the handler because the lambda captures it by reference; the real token is
  // stored before any finger goes down.
  Touch::FingerEvent::Token a = 0;
  a = Touch::OnFingerDown().Add([&](Finger&) {
    ++first;
    // Removal comes before the throw, so the second press reaches only the other handler: first
    // stays at 1 and second gets to 2.
    Touch::OnFingerDown().Remove(a);
    throw std::runtime_error("handler failed");
  });
  Touch::OnFingerDown().Add([&](Finger&) { ++second; });
  fingers.Press(0, {1, 1}).Step().Release(0).Step().Press(0, {1, 1}).Step();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(LogCapture().Contains("handler failed"));
}

}  // namespace
