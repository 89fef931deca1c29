#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/finger_input.hpp"
#include "app/letterbox.hpp"
#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/touch/touch.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using Engine::Vector2;

TEST(LetterboxTest, FitsTheScreenCentredWithBars) {
  struct Case {
    int windowWidth, windowHeight;
    App::Letterbox expected;  // x, y, width, height
  };
  const std::vector<Case> cases{
      {540, 960, {0, 0, 540, 960}},      // the phone shape: scaled by a half, no bars
      {1080, 960, {270, 0, 540, 960}},   // wider: bars left and right
      {540, 1200, {0, 120, 540, 960}},   // taller: bars above and below
      {2160, 3840, {0, 0, 2160, 3840}},  // larger than the screen: scaled up
      {0, -5, {0, 0, 1, 1}},             // a degenerate window still gives a usable box
  };
  for (const Case& c : cases) {
    const App::Letterbox box = App::FitLetterbox(c.windowWidth, c.windowHeight, 1080, 1920);
    SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
    EXPECT_EQ(box.x, c.expected.x);
    EXPECT_EQ(box.y, c.expected.y);
    EXPECT_EQ(box.width, c.expected.width);
    EXPECT_EQ(box.height, c.expected.height);
  }
}

TEST(LetterboxTest, MapsWindowPointsToScreenPixelsFromTheLowerLeft) {
  const App::Letterbox box = App::FitLetterbox(1080, 960, 1080, 1920);  // screen at x 270..810
  struct Case {
    Vector2 window, screen;
  };
  const std::vector<Case> cases{
      {{270, 0}, {0, 1920}},       // top-left corner of the game
      {{810, 960}, {1080, 0}},     // bottom-right corner
      {{540, 480}, {540, 960}},    // centre
      {{300, 900}, {60, 120}},     // a point inside, y flipped
      {{100, 480}, {0, 960}},      // left bar: clamped to the edge
      {{1000, -50}, {1080, 1920}}  // right bar, above the window
  };
  for (const Case& c : cases) {
    const Vector2 got = box.WindowToScreen(c.window);
    EXPECT_FLOAT_EQ(got.x, c.screen.x) << c.window.x << "," << c.window.y;
    EXPECT_FLOAT_EQ(got.y, c.screen.y) << c.window.x << "," << c.window.y;
  }
}

class FingerInputTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::DeviceFacts facts = Engine::Application::Device();
    facts.screenWidth = 1080;
    facts.screenHeight = 1920;
    Engine::Application::SetDevice(facts);
    // A window twice as wide as the phone shape needs: bars of 270 pixels each side.
    input.SetWindowSize(1080, 960);
    input.SetLetterbox(App::FitLetterbox(1080, 960, 1080, 1920));
  }
  void Frame() {
    input.Inject();
    StepFrames(1);
  }
  App::FingerInput input;
};

TEST_F(FingerInputTest, MouseButtonsAreNegativeFingersAtLetterboxedScreenPoints) {
  input.MouseButton(1, true, {300, 900});
  Frame();
  Engine::Finger* left = Engine::Touch::FindFinger(-1);
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(left->IsMouse());
  EXPECT_TRUE(left->Down());
  EXPECT_EQ(left->ScreenPosition(), Vector2(60, 120));

  // Held with no new events: still on the screen; a move drags it.
  Frame();
  ASSERT_NE(Engine::Touch::FindFinger(-1), nullptr);
  EXPECT_TRUE(Engine::Touch::FindFinger(-1)->Set());
  input.MouseMove({540, 480});
  input.MouseButton(3, true, {540, 480});  // right button: its own finger
  Frame();
  EXPECT_EQ(Engine::Touch::FindFinger(-1)->ScreenPosition(), Vector2(540, 960));
  ASSERT_NE(Engine::Touch::FindFinger(-3), nullptr);

  input.MouseButton(1, false, {540, 480});
  Frame();
  ASSERT_NE(Engine::Touch::FindFinger(-1), nullptr);
  EXPECT_TRUE(Engine::Touch::FindFinger(-1)->Up());
  EXPECT_TRUE(Engine::Touch::FindFinger(-3)->Set());
}

TEST_F(FingerInputTest, TouchesTakeTheLowestFreeIndexAndMapNormalizedPoints) {
  input.Touch(1001, true, {0.5f, 0.5f});
  input.Touch(1002, true, {0.25f, 1.0f});  // x 270 is the game's left edge
  Frame();
  ASSERT_NE(Engine::Touch::FindFinger(0), nullptr);
  ASSERT_NE(Engine::Touch::FindFinger(1), nullptr);
  EXPECT_EQ(Engine::Touch::FindFinger(0)->ScreenPosition(), Vector2(540, 960));
  EXPECT_EQ(Engine::Touch::FindFinger(1)->ScreenPosition(), Vector2(0, 0));

  input.TouchMove(1002, {0.5f, 0.75f});
  input.Touch(1001, false, {0.5f, 0.5f});
  Frame();
  EXPECT_TRUE(Engine::Touch::FindFinger(0)->Up());
  EXPECT_EQ(Engine::Touch::FindFinger(1)->ScreenPosition(), Vector2(540, 480));

  // The released index is free again; the other touch keeps its own.
  input.Touch(1003, true, {0.5f, 0.25f});
  Frame();
  ASSERT_NE(Engine::Touch::FindFinger(0), nullptr);
  EXPECT_TRUE(Engine::Touch::FindFinger(0)->Down());
  EXPECT_EQ(Engine::Touch::FindFinger(0)->ScreenPosition(), Vector2(540, 1440));
  EXPECT_TRUE(Engine::Touch::FindFinger(1)->Set());

  // An up for a touch never seen down changes nothing.
  input.Touch(4242, false, {0.1f, 0.1f});
  Frame();
  EXPECT_EQ(Engine::Touch::Fingers().size(), 2u);
}

TEST_F(FingerInputTest, AClickWithinOneFrameStillPressesTheButtonUnderIt) {
  auto canvas = Engine::SceneObject::CreateUI("Canvas");
  canvas->AddComponent<Engine::Canvas>();
  canvas->AddComponent<Engine::GraphicRaycaster>();
  auto object = Engine::SceneObject::CreateUI("Button", &canvas->GetTransform());
  auto& rect = static_cast<Engine::RectTransform&>(object->GetTransform());
  rect.SetAnchorMin(Vector2(0.0f));
  rect.SetAnchorMax(Vector2(0.0f));
  rect.SetSizeDelta(Vector2(200, 200));
  rect.SetAnchoredPosition(Vector2(540, 960));
  object->AddComponent<Engine::Image>();
  auto button = object->AddComponent<Engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  // Down and up arrive between two frames, as a quick click does.
  input.MouseButton(1, true, {540, 480});
  input.MouseButton(1, false, {540, 480});
  Frame();
  Frame();
  EXPECT_EQ(clicks, 1);

  // A click in the bar is clamped to the game's edge, far from the button.
  input.MouseButton(1, true, {50, 480});
  input.MouseButton(1, false, {50, 480});
  Frame();
  Frame();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
