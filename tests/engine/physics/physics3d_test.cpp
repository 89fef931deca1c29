#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/physics/layer_mask.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/render/camera.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace {

using namespace Engine;

class Physics3DTest : public PhysicsTests::PhysicsTest {};

TEST_F(Physics3DTest, RayReportsTheNearestHitFirst) {
  auto sphere = Make<SphereCollider>("sphere", {0, 0, 10});
  sphere->SetRadius(1);
  auto box = Make<BoxCollider>("box", {0, 0, 5});
  box->SetSize({2, 2, 2});
  auto plane = Make<PlaneCollider>("floor", {0, -3, 0});
  // Faces up, below the ray: never in its way.

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
  EXPECT_TRUE(hit.collider == box);
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  EXPECT_TRUE(hit.transform == box->GetSceneObject().TransformRef());

  const auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(all[1].collider == sphere);
  EXPECT_NEAR(all[1].distance, 9.0f, 1e-4f);

  // Mask and length.
  LayerMask::SetLayerName(10, "Balls");
  sphere->GetSceneObject().SetLayer(10);
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100, LayerMask::GetMask("Balls")));
  EXPECT_TRUE(hit.collider == sphere);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 3.9f));
  // A ray that starts inside a collider does not hit it.
  EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), hit) && hit.collider == sphere);
  // The plane is hit from its front only.
  ASSERT_TRUE(Physics::Raycast(Ray({4, 5, -2}, {0, -1, 0}), hit));
  EXPECT_TRUE(hit.collider == plane);
  EXPECT_NEAR(hit.point.y, -3.0f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(Ray({4, -5, -2}, {0, 1, 0}), hit));
}

TEST_F(Physics3DTest, RotatedScaledBoxAndCameraRay) {
  auto box = Make<BoxCollider>("box", {3, 0, 0});
  box->GetTransform().SetEulerAngles({0, 45, 0});
  box->GetTransform().SetLocalScale({2, 1, 1});
  RaycastHit hit;
  // Half extents 1 (local x) and 0.5 (local z), both axes at 45° to the ray: the ray leaves the
  // thin z-slab first, 0.5·√2 from the centre.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));
  const float expected = 3.0f - std::sqrt(2.0f) * 0.5f;
  EXPECT_NEAR(hit.distance, expected, 1e-3f);
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0})));

  auto camObj = SceneObject::Create("cam");
  camObj->GetTransform().SetPosition({0, 0, -10});
  auto cam = camObj->AddComponent<Camera>();
  auto target = Make<SphereCollider>("target", {2, 1, 5});
  const Vector3 screen = cam->WorldToScreenPoint({2, 1, 5});
  ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({screen.x, screen.y}), hit));
  EXPECT_TRUE(hit.collider == target);
}

}  // namespace
