/*
 * Checks how a camera converts between screen pixels, viewport fractions and world points, and how
 * the main camera is found. The fixture sets the screen size first and then builds a camera,
 * because the expected edges depend on the aspect. Hand-computed cases pin down the edges of both
 * projections, and the parameterised test then sends points from screen to world and back under
 * turned cameras and partial rects. The last tests cover a target texture replacing the screen's
 * aspect, and the lookup following tags, enabling, activation and destruction.
 */
#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/camera.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class CameraTest : public TestSupport::EngineTest {
 protected:
  // Starts from the current facts so that the other device fields keep their values.
  void SetScreen(int w, int h) {
    DeviceFacts facts = Application::Device();
    facts.screenWidth = w;
    facts.screenHeight = h;
    Application::SetDevice(facts);
  }
  Ref<Camera> MakeCamera(bool ortho, const Vector3& pos, const Vector3& euler) {
    auto go = SceneObject::Create("cam");
    go->GetTransform().SetPosition(pos);
    go->GetTransform().SetEulerAngles(euler);
    auto cam = go->AddComponent<Camera>();
    cam->SetOrthographic(ortho);
    return cam;
  }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, OrthographicEdgesMatchSizeAndAspect) {
  SetScreen(1080, 1920);
  auto cam = MakeCamera(true, {1, 2, -10}, {0, 0, 0});
  cam->SetOrthographicSize(5);
  ExpectNear(cam->ScreenToWorldPoint({540, 960, 10}), {1, 2, 0}, 1e-4f);
  // Half the height is the size, 5, and half the width is 5 * 1080 / 1920 = 2.8125, so the top
  // right corner lies at (1 + 2.8125, 2 + 5). Depth 10 from z = -10 gives z = 0.
  ExpectNear(cam->ScreenToWorldPoint({1080, 1920, 10}), {1 + 5.0f * 1080 / 1920, 7, 0}, 1e-4f);
  // Depth moves an orthographic point along z only: depth 3 gives z = -7, with x and y still on
  // the edges.
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 3}), {1 - 5.0f * 1080 / 1920, -3, -7}, 1e-4f);
  ExpectNear(cam->WorldToScreenPoint({1, 7, 5}), {540, 1920, 15}, 1e-2f);
}

TEST_F(CameraTest, PerspectiveEdgeFollowsFieldOfView) {
  SetScreen(1000, 500);
  auto cam = MakeCamera(false, {0, 0, 0}, {0, 0, 0});
  cam->SetFieldOfView(90);
  // tan(45°) = 1: at depth 2 the half-height is 2, the half-width 4.
  ExpectNear(cam->ViewportToWorldPoint({1, 1, 2}), {4, 2, 2}, 1e-4f);
  // The aspect is 1000 / 500 = 2, so the left edge at depth 2 is x = -4, and pixel row 250 is the
  // middle.
  ExpectNear(cam->ScreenToWorldPoint({0, 250, 2}), {-4, 0, 2}, 1e-4f);
  // Turned a quarter about y it looks along +x, with its right along -z.
  cam->GetTransform().SetPosition({1, 1, 1});
  cam->GetTransform().SetEulerAngles({0, 90, 0});
  ExpectNear(cam->ScreenToWorldPoint({500, 250, 5}), {6, 1, 1}, 1e-4f);
  // Depth 2 moves x from 1 to 3, and the half-width of 4 runs along -z, from 1 to -3.
  ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 2}), {3, 1, -3}, 1e-4f);
}

struct RoundTripCase {
  int width, height;
  bool ortho;
  Vector3 position, euler;
  ViewportRect rect;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenWorldScreenAndRaysAgree) {
  const RoundTripCase& c = GetParam();
  SetScreen(c.width, c.height);
  auto cam = MakeCamera(c.ortho, c.position, c.euler);
  cam->SetRect(c.rect);
  // The screen corners lie outside the camera's own area in the cases with a partial rect, so the
  // conversions must also hold beyond its edges.
  const Vector3 screens[] = {{0, 0, 1},
                             {static_cast<float>(c.width), static_cast<float>(c.height), 7.5f},
                             {static_cast<float>(c.width) * 0.3f, static_cast<float>(c.height) * 0.8f, 25},
                             {static_cast<float>(c.width) * 0.5f, static_cast<float>(c.height) * 0.5f, 0.5f}};
  for (const Vector3& s : screens) {
    const Vector3 world = cam->ScreenToWorldPoint(s);
    // The tolerance grows with depth, as rounding does: 0.002 up to depth 1, but 0.05 at depth 25.
    ExpectNear(cam->WorldToScreenPoint(world), s, 2e-3f * std::max(1.0f, s.z));
    // z is the distance in front of the camera along its forward axis.
    EXPECT_NEAR(glm::dot(world - c.position, cam->GetTransform().Forward()), s.z, 1e-3f);
    const Vector3 viewport = cam->WorldToViewportPoint(world);
    ExpectNear(cam->ViewportToWorldPoint(viewport), world, 2e-3f * std::max(1.0f, s.z));
    // The ray through the screen point passes through the world point.
    const Ray ray = cam->ScreenPointToRay({s.x, s.y});
    const Vector3 toPoint = world - ray.origin;
    // Subtracting the part along the ray leaves the sideways distance from it. This needs a
    // direction of unit length, which is checked below.
    const Vector3 off = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
    EXPECT_LT(glm::length(off), 2e-3f * std::max(1.0f, s.z));
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Aspects, CameraRoundTrip,
    ::testing::Values(RoundTripCase{1080, 1920, true, {0, 0, -10}, {0, 0, 0}, {}},
                      RoundTripCase{1920, 1080, true, {3, -2, -10}, {0, 0, 30}, {}},
                      RoundTripCase{750, 1334, true, {1, 1, 1}, {20, 40, 10}, {0.1f, 0.2f, 0.5f, 0.6f}},
                      RoundTripCase{1080, 1920, false, {0, 0, -10}, {0, 0, 0}, {}},
                      RoundTripCase{1920, 1080, false, {5, 3, -8}, {15, -30, 5}, {}},
                      RoundTripCase{1000, 1000, false, {-2, 4, 6}, {80, 170, 0}, {0.25f, 0.0f, 0.5f, 1.0f}}));

TEST_F(CameraTest, TargetTextureSetsTheAspect) {
  SetScreen(1080, 1920);
  auto cam = MakeCamera(true, {0, 0, -10}, {0, 0, 0});
  EXPECT_NEAR(cam->Aspect(), 1080.0f / 1920.0f, 1e-6f);
  cam->SetTargetTexture(RenderTargetInfo{512, 256});
  EXPECT_NEAR(cam->Aspect(), 2.0f, 1e-6f);
  // The size is not set here, so this relies on the default of 5: the half-height is 5 and the
  // half-width 5 * 2 = 10.
  ExpectNear(cam->ScreenToWorldPoint({512, 256, 10}), {10, 5, 0}, 1e-4f);
}

TEST_F(CameraTest, MainIsFirstEnabledTaggedCameraAndAllSortByDepth) {
  auto a = MakeCamera(true, {}, {});
  auto b = MakeCamera(true, {}, {});
  auto c = MakeCamera(true, {}, {});
  a->SetDepth(5);
  b->SetDepth(-1);
  c->SetDepth(2);
  EXPECT_FALSE(Camera::Main());
  b->GetSceneObject().SetTag("MainCamera");
  c->GetSceneObject().SetTag("MainCamera");
  EXPECT_TRUE(Camera::Main() == b);
  // With b off, c (depth 2) comes before a (depth 5), although a was created first.
  b->SetEnabled(false);
  EXPECT_TRUE(Camera::Main() == c);
  auto all = Camera::AllCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(all[0] == c);
  EXPECT_TRUE(all[1] == a);
  // The answer is kept between calls; a tag change or an object switched off is seen at once.
  c->GetSceneObject().SetTag("Untagged");
  EXPECT_FALSE(Camera::Main());
  c->GetSceneObject().SetTag("MainCamera");
  EXPECT_TRUE(Camera::Main() == c);
  c->GetSceneObject().SetActive(false);
  EXPECT_FALSE(Camera::Main());
  c->GetSceneObject().SetActive(true);
  EXPECT_TRUE(Camera::Main() == c);
  // b is still disabled, so no other tagged camera can take over and the kept answer must become
  // empty.
  Object::DestroyImmediate(c->SceneObjectRef());
  EXPECT_FALSE(Camera::Main());
}

}  // namespace
