/*
 * Tests the camera's shape arithmetic and the components built on it. AspectRatio either sorts a
 * screen into a named bucket or reduces it to small whole numbers, and the two can give different
 * answers for one screen. CameraFit turns a size in units and the camera aspect into an
 * orthographic size and edge points, which CameraAnchor reads through the static
 * CameraFit::Instance. MakeFit builds the cameras for the component tests.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "games/camera/aspect_ratio.hpp"
#include "games/camera/camera_fit.hpp"
#include "tests/games/games_fixture.hpp"

namespace {

using Games::Camera::AnchorType;
using Games::Camera::AspectRatio;
using Games::Camera::CameraAnchor;
using Games::Camera::CameraFit;
using Games::Camera::Constraint;

class CameraFitTest : public GamesTests::GamesTest {};

// The expected pair is the bucket's label, not the reduced fraction: 1080x2340 gives 18:39 here
// but 6:13 in the reducing test. 1920x1080, at about 1.78, still lands in 3:4, while 600x2000, at
// 0.3, falls below the buckets and gives false with 1:1.
TEST_F(CameraFitTest, ScreensFallIntoTheirBuckets) {
  struct Case {
    float width, height;
    bool found;
    float x, y;
  };
  const Case cases[] = {
      {1080, 1920, true, 9, 16},
      {1080, 2340, true, 18, 39},
      {1080, 2400, true, 9, 20},
      {1080, 2160, true, 9, 18},
      {1200, 1920, true, 2, 3},
      {1536, 2048, true, 3, 4},
      {1920, 1080, true, 3, 4},
      {600, 2000, false, 1, 1},
      {720, 1600, true, 9, 20},
      {1170, 2532, true, 18, 39},
      {1440, 3200, true, 9, 20},
      {1080, 2520, true, 9, 21},
      // Bounds compared in single precision: exactly 0.42 and exactly 0.7.
      {1050, 2500, true, 9, 21},
      {1400, 2000, true, 3, 4},
      // No screen: neither a 0/0 ratio nor an infinite one is a shape.
      {0, 0, false, 1, 1},
      {1, 0, false, 1, 1},
      {0, 1, false, 1, 1},
  };
  for (const auto& c : cases) {
    // Starts at a value no row expects, so an output left unwritten fails even where nothing is
    // found.
    Engine::Vector2 ratio{-1.0f, -1.0f};
    const bool found = AspectRatio::GetAspectRatio(c.width, c.height, ratio);
    const std::string screen = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(found, c.found) << screen;
    EXPECT_EQ(ratio, Engine::Vector2(c.x, c.y)) << screen;
  }
}

// Both sides are divided by their common factor: 1080 and 1920 share 120, giving 9:16, and 1536
// and 2048 share 512, giving 3:4. The extra true argument asks for the log line.
TEST_F(CameraFitTest, ReducingGivesSmallWholeNumbersAndEndsOnEmptyScreens) {
  EXPECT_EQ(AspectRatio::GetAspectRatio(1080.0f, 1920.0f), Engine::Vector2Int(9, 16));
  EXPECT_EQ(AspectRatio::GetAspectRatio(Engine::Vector2(1080.0f, 2340.0f)), Engine::Vector2Int(6, 13));
  EXPECT_EQ(AspectRatio::GetAspectRatio(1920.0f, 1080.0f), Engine::Vector2Int(16, 9));
  EXPECT_EQ(AspectRatio::GetAspectRatio(1536.0f, 2048.0f, true), Engine::Vector2Int(3, 4));
  EXPECT_TRUE(LogCapture().Contains("Aspect ratio is 3:4 (Resolution: 1536x2048)"));

  // 0/0 never equals itself and 1/0 would be cast from infinity: both are refused.
  EXPECT_EQ(AspectRatio::GetAspectRatio(0.0f, 0.0f), Engine::Vector2Int(0, 0));
  EXPECT_EQ(AspectRatio::GetAspectRatio(1.0f, 0.0f), Engine::Vector2Int(0, 0));
  // One error for each empty screen; the count is taken before the oversized ratio below is tried.
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 2u);
  // A ratio far past the int range is refused, not cast.
  EXPECT_EQ(AspectRatio::GetAspectRatio(3.0e38f, 1.0f), Engine::Vector2Int(0, 0));
}

// The object stays inactive while it is configured, because activating it makes the fit compute
// its view. Aspect, units and constraint must be in place by then; callers read the result without
// stepping a frame.
Engine::Ref<CameraFit> MakeFit(float aspect, float units, Constraint constraint, Engine::Vector3 position = {}) {
  auto object = Engine::SceneObject::Create("Main Camera");
  object->SetActive(false);
  object->GetTransform().SetPosition(position);
  auto camera = object->AddComponent<Engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetAspect(aspect);
  auto fit = object->AddComponent<CameraFit>();
  fit->UnitsSize = units;
  fit->constraint = constraint;
  object->SetActive(true);
  return fit;
}

TEST_F(CameraFitTest, FitsTheConstrainedAxisAndPublishesTheAnchors) {
  // Portrait fixes the height: 12 units give an orthographic size of 6, which is half the height,
  // and a width of 12 * 0.5625 = 6.75. The edges lie 3.375 to each side of the camera's x of 1.
  // The points have z 0 although the camera is at -10.
  auto portrait = MakeFit(0.5625f, 12.0f, Constraint::Portrait, {1.0f, 2.0f, -10.0f});
  EXPECT_FLOAT_EQ(portrait->camera->OrthographicSize(), 6.0f);
  EXPECT_FLOAT_EQ(portrait->Height(), 12.0f);
  EXPECT_FLOAT_EQ(portrait->Width(), 12.0f * 0.5625f);
  EXPECT_EQ(portrait->BottomLeft(), Engine::Vector3(1.0f - 3.375f, 2.0f - 6.0f, 0.0f));
  EXPECT_EQ(portrait->TopRight(), Engine::Vector3(1.0f + 3.375f, 8.0f, 0.0f));
  EXPECT_EQ(portrait->MiddleCenter(), Engine::Vector3(1.0f, 2.0f, 0.0f));

  // Landscape fixes the width instead: 10 / 0.5625 is a height of about 17.78, so the size is
  // about 8.89. The newest fit takes over Instance while the portrait one still exists.
  auto landscape = MakeFit(0.5625f, 10.0f, Constraint::Landscape);
  EXPECT_TRUE(CameraFit::Instance == landscape);
  EXPECT_NEAR(landscape->camera->OrthographicSize(), 10.0f / 0.5625f / 2.0f, 1e-5f);
  EXPECT_NEAR(landscape->Width(), 10.0f, 1e-5f);

  // A zoom takes effect at the next frame; a reset returns to the start.
  landscape->UnitsSize = 20.0f;
  landscape->GetTransform().SetPosition({5.0f, 5.0f, 0.0f});
  StepFrames(1);
  EXPECT_NEAR(landscape->Width(), 20.0f, 1e-5f);
  // Restores both the 10 units and the starting position, without waiting for a frame.
  landscape->ResetCamera();
  EXPECT_NEAR(landscape->Width(), 10.0f, 1e-5f);
  EXPECT_EQ(landscape->GetTransform().Position(), Engine::Vector3(0.0f));
}

// The engine reads an empty pixel rect as aspect 1; an aspect that is not finite still reaches
// the fit through an override, and must not turn the view into NaN.
TEST_F(CameraFitTest, AnUnusableAspectLeavesTheViewAsItWas) {
  auto fit = MakeFit(0.5625f, 12.0f, Constraint::Landscape);
  const float size = fit->camera->OrthographicSize();
  // Dividing the 12 units by infinity would give size 0, and multiplying that by infinity gives
  // NaN for the width. The earlier size and width have to stay.
  fit->camera->SetAspect(std::numeric_limits<float>::infinity());
  fit->ComputeResolution();
  EXPECT_FLOAT_EQ(fit->camera->OrthographicSize(), size);
  EXPECT_FLOAT_EQ(fit->Width(), 12.0f);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "unusable camera aspect"));
}

TEST_F(CameraFitTest, AnAnchorWaitsForTheFitThenPlacesItsObjectOnce) {
  // Instance is static and may still refer to a fit from an earlier test; clearing it makes the
  // anchor really wait.
  CameraFit::Instance = nullptr;
  auto pinned = Engine::SceneObject::Create("Pinned");
  auto anchor = pinned->AddComponent<CameraAnchor>();
  anchor->anchorType = AnchorType::TopLeft;
  anchor->anchorOffset = {1.0f, -1.0f, 0.0f};
  StepFrames(3);
  EXPECT_TRUE(anchor->Placing());
  auto fit = MakeFit(0.5f, 10.0f, Constraint::Portrait);
  StepFrames(2);
  EXPECT_FALSE(anchor->Placing());
  // Ten units at aspect 0.5 put the top left at (-2.5, 5); the offset (1, -1) moves that to (-1.5,
  // 4).
  EXPECT_EQ(pinned->GetTransform().Position(), Engine::Vector3(-2.5f + 1.0f, 5.0f - 1.0f, 0.0f));
  EXPECT_TRUE(LogCapture().Contains("CameraAnchor found CameraFit instance after waiting"));

  // At 20 units the corner plus offset would be (-4, 9). The object stays put because its placing
  // has ended.
  fit->UnitsSize = 20.0f;
  StepFrames(2);
  EXPECT_EQ(pinned->GetTransform().Position(), Engine::Vector3(-1.5f, 4.0f, 0.0f));
}

}  // namespace
