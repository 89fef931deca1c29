/*
 * Tests object transforms and the hierarchy built from them: parenting, angles, point mapping,
 * sibling order, active state, component queries and UI rectangles. Each test creates objects in
 * the active scene and links them through their transforms; world values then follow from the
 * parent chain, while local values are relative to the parent. The expected numbers are worked out
 * by hand, except in the identity test, which compares bits with the general rotation formula.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class TransformTest : public TestSupport::EngineTest {};

// Compares per axis, so a failure shows which component is off; the default tolerance absorbs
// float rounding in rotations.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
  auto parent = SceneObject::Create("parent");
  auto& pt = parent->GetTransform();
  pt.SetPosition({10, 0, 0});
  pt.SetEulerAngles({0, 0, 90});
  pt.SetLocalScale({2, 2, 2});

  auto keep = SceneObject::Create("keep");
  keep->GetTransform().SetPosition({10, 5, 0});
  // With true the world pose stays and the local one is solved for. The offset from the parent is
  // (0, 5, 0); undoing the 90 degree turn gives (5, 0, 0), and dividing by scale 2 gives (2.5, 0,
  // 0).
  keep->GetTransform().SetParent(&pt, true);
  ExpectNear(keep->GetTransform().Position(), {10, 5, 0});
  ExpectNear(keep->GetTransform().LocalPosition(), {2.5f, 0, 0});
  ExpectNear(keep->GetTransform().LossyScale(), {1, 1, 1});
  ExpectNear(keep->GetTransform().EulerAngles(), {0, 0, 0});

  auto local = SceneObject::Create("local");
  local->GetTransform().SetLocalPosition({1, 0, 0});
  // With false the local values stay and the world pose moves: (1, 0, 0) scaled by 2 and turned to
  // (0, 2, 0), plus the parent's (10, 0, 0), is (10, 2, 0).
  local->GetTransform().SetParent(&pt, false);
  ExpectNear(local->GetTransform().LocalPosition(), {1, 0, 0});
  ExpectNear(local->GetTransform().Position(), {10, 2, 0});

  EXPECT_EQ(pt.ChildCount(), 2);
  // Parented objects leave the scene's root list, so only "parent" counts; detaching "keep" below
  // puts it back.
  EXPECT_EQ(Scene::Active().RootCount(), 1u);
  keep->GetTransform().SetParent(nullptr, true);
  ExpectNear(keep->GetTransform().Position(), {10, 5, 0});
  EXPECT_EQ(Scene::Active().RootCount(), 2u);
}

TEST_F(TransformTest, CannotParentToOwnDescendant) {
  auto a = SceneObject::Create("a");
  auto b = SceneObject::Create("b", &a->GetTransform());
  // Accepting this would close a loop of parents, and any walk up the chain would never end. The
  // call must log an error and leave both links as they were.
  a->GetTransform().SetParent(&b->GetTransform());
  EXPECT_EQ(b->GetTransform().Parent(), &a->GetTransform());
  EXPECT_EQ(a->GetTransform().Parent(), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "descendants"));
}

TEST_F(TransformTest, EulerReadBackIsInZeroTo360) {
  struct Case {
    Vector3 set, expect;
  };
  // Angles are set outside or inside one turn and must read back in it: -90 as 270, -45 as 315,
  // and 360 and 720 as 0.
  const Case cases[] = {
      {{0, 0, -90}, {0, 0, 270}},   {{0, 360, 0}, {0, 0, 0}},   {{0, -45, 0}, {0, 315, 0}},
      {{30, 60, 90}, {30, 60, 90}}, {{0, 180, 0}, {0, 180, 0}}, {{0, 0, 720}, {0, 0, 0}},
  };
  auto o = SceneObject::Create("o");
  for (const auto& c : cases) {
    o->GetTransform().SetLocalEulerAngles(c.set);
    Vector3 got = o->GetTransform().LocalEulerAngles();
    ExpectNear(got, c.expect, 1e-3f);
    // The tolerance above would accept a tiny negative angle; these bounds do not, and they also
    // keep 360 itself out.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(got[i], 0.0f);
      EXPECT_LT(got[i], 360.0f);
    }
  }
}

TEST_F(TransformTest, DirectionsPointsAndSelfSpaceMotion) {
  auto o = SceneObject::Create("o");
  auto& t = o->GetTransform();
  // A 90 degree turn about y takes forward from +z to +x and right from +x to -z, which explains
  // the values below.
  t.SetEulerAngles({0, 90, 0});
  ExpectNear(t.Forward(), {1, 0, 0});
  ExpectNear(t.Right(), {0, 0, -1});
  // Self space moves along the turned axes, so 2 along z becomes 2 along world x; the World call
  // after it ignores the rotation.
  t.Translate({0, 0, 2}, Space::Self);
  ExpectNear(t.Position(), {2, 0, 0});
  t.Translate({0, 1, 0}, Space::World);
  ExpectNear(t.Position(), {2, 1, 0});
  // The local (0, 0, 1) turns into (1, 0, 0) and is added to the position (2, 1, 0).
  Vector3 p = t.TransformPoint({0, 0, 1});
  ExpectNear(p, {3, 1, 0});
  ExpectNear(t.InverseTransformPoint(p), {0, 0, 1});
  t.Rotate({0, 90, 0}, Space::Self);
  ExpectNear(t.EulerAngles(), {0, 180, 0}, 1e-3f);
}

// Levels whose rotation is the identity with zeros of either sign map points without the double
// rotation; the result must be the general road's bit for bit, zero signs included, for every
// scale and point (a later subtraction or division carries a wrong sign on).
TEST_F(TransformTest, IdentityLevelsMapPointsAsTheGeneralRoadDoes) {
  // Compares raw bits because == treats 0 and -0 as equal and would hide a wrong zero sign.
  const auto bits = [](const Vector3& v) {
    return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                   std::bit_cast<uint32_t>(v.z)};
  };
  const Vector3 scales[] = {{1, 1, 1}, {2, 2, 2}, {0.5f, 3, 1}, {-1, 1, 2}};
  // The last two sit at the ends of the plain finite range: the smallest subnormal and the largest float.
  const Vector3 points[] = {{0, -0.0f, 3}, {-0.0f, -0.0f, -0.0f}, {1.5f, -2, 0},         {-0.0f, 0, -0.0f},
                            {1, 2, 3},     {1e-45f, -2, 4},       {3.4028235e38f, 1, -1}};
  const Vector3 positions[] = {{-0.0f, 0, 1}, {2, -0.0f, 0}, {0, 0, 0}};
  auto go = SceneObject::Create("level");
  Transform& t = go->GetTransform();
  // Bits 0, 1 and 2 choose the zero signs of x, y and z: signs 5 gives -0, 0, -0. The eight passes
  // cover each combination.
  for (int signs = 0; signs < 8; ++signs) {
    const float x = signs & 1 ? -0.0f : 0.0f, y = signs & 2 ? -0.0f : 0.0f, z = signs & 4 ? -0.0f : 0.0f;
    t.SetLocalRotation(Quaternion(1.0f, x, y, z));
    // Read back rather than reused, so the expected values start from the rotation the transform
    // really holds.
    const Quaternion q = t.LocalRotation();
    for (const Vector3& s : scales)
      for (const Vector3& pos : positions)
        for (const Vector3& p : points) {
          t.SetLocalScale(s);
          t.SetLocalPosition(pos);
          SCOPED_TRACE(testing::Message() << "signs " << signs << " scale " << s.x << "," << s.y << "," << s.z
                                          << " point " << p.x << "," << p.y << "," << p.z);
          // The general formula is scale, rotate, then move. The inverse on the next line undoes
          // these in reverse order: subtract, rotate back, divide. Both must keep the same order
          // of float operations, since another grouping could round differently.
          EXPECT_EQ(bits(t.TransformPoint(p)), bits(pos + Quat::Rotate(q, s * p)));
          EXPECT_EQ(bits(t.InverseTransformPoint(p)), bits(Quat::Rotate(Quat::Inverse(q), p - pos) / s));
        }
  }
}

TEST_F(TransformTest, SiblingOrderAndPathFind) {
  auto root = SceneObject::Create("root");
  auto a = SceneObject::Create("a", &root->GetTransform());
  auto b = SceneObject::Create("b", &root->GetTransform());
  auto c = SceneObject::Create("c", &b->GetTransform());
  EXPECT_EQ(root->GetTransform().Find("b/c"), &c->GetTransform());
  EXPECT_EQ(root->GetTransform().Find("b/x"), nullptr);
  // The order was a, b and becomes b, a, so a has index 1; setting a to 0 then pushes b back to 1.
  b->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(&root->GetTransform().GetChild(0), &b->GetTransform());
  EXPECT_EQ(a->GetTransform().GetSiblingIndex(), 1);
  a->GetTransform().SetSiblingIndex(0);
  EXPECT_EQ(b->GetTransform().GetSiblingIndex(), 1);
}

TEST_F(TransformTest, ReparentUnderInactiveParentDisablesAndDestroyTakesChildren) {
  auto off = SceneObject::Create("off");
  off->SetActive(false);
  auto child = SceneObject::Create("child");
  auto grandchild = SceneObject::Create("gc", &child->GetTransform());
  // Neither object's own flag changes: ActiveInHierarchy also depends on the ancestors, so one
  // inactive parent turns off the whole subtree while ActiveSelf stays true.
  child->GetTransform().SetParent(&off->GetTransform());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_FALSE(grandchild->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  Object::DestroyImmediate(off);
  // These handles were not passed to the destroy call; they must test false because their objects
  // went with the parent.
  EXPECT_FALSE(child);
  EXPECT_FALSE(grandchild);
}

// Has no tie to Component, so a query by this type can match only through the concrete type of the
// component.
struct IMarker {
  virtual ~IMarker() = default;
  virtual int Value() const = 0;
};
struct Base : Component {};
// With two polymorphic bases the IMarker part can lie at another address than the component, hence
// the casts to IMarker* before pointers are compared in the test below.
struct Derived : Base, IMarker {
  int Value() const override { return 7; }
};

TEST_F(TransformTest, ComponentQueriesMatchDerivedTypesAndInterfacesDepthFirst) {
  auto root = SceneObject::Create("root");
  auto a = SceneObject::Create("a", &root->GetTransform());
  auto a1 = SceneObject::Create("a1", &a->GetTransform());
  auto b = SceneObject::Create("b", &root->GetTransform());
  auto da1 = a1->AddComponent<Derived>();
  auto db = b->AddComponent<Derived>();
  // Depth first, a1 comes before b, but it is now inactive. The query without an argument
  // therefore has to pass over it and return the component on b.
  a1->SetActive(false);
  EXPECT_FALSE(root->GetComponent<IMarker>());
  auto first = root->GetComponentInChildren<IMarker>();
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Get(), static_cast<IMarker*>(db.Get()));
  // The argument true takes in inactive objects, so both components are found, with the one under
  // a ahead of the one on b.
  auto all = root->GetComponentsInChildren<Base>(true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], Ref<Base>(da1));
  EXPECT_EQ(first->Value(), 7);
  EXPECT_EQ(SceneObject::FindObjectOfType<IMarker>().Get(), static_cast<IMarker*>(db.Get()));
  // The search upwards begins at the object itself, so a1 finds its own transform and not that of
  // a.
  EXPECT_EQ(a1->GetComponentInParent<Transform>().Get(), &a1->GetTransform());
}

TEST_F(TransformTest, RectTransformAnchoredPositionFollowsParentRect) {
  auto canvas = SceneObject::CreateUI("canvas");
  auto& root = static_cast<RectTransform&>(canvas->GetTransform());
  root.SetSizeDelta({1080, 1920});
  auto item = SceneObject::CreateUI("item", &root);
  auto& rt = static_cast<RectTransform&>(item->GetTransform());
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({0, 0});
  rt.SetPivot({0, 0});
  rt.SetSizeDelta({100, 50});
  // The anchor is the parent's lower-left corner and the pivot is the item's own, so x is -540 +
  // 10 and y is -960 + 20.
  rt.SetAnchoredPosition({10, 20});
  // Parent rect's lower-left is (-540, -960) around its centred pivot.
  EXPECT_FLOAT_EQ(rt.LocalPosition().x, -530.0f);
  EXPECT_FLOAT_EQ(rt.LocalPosition().y, -940.0f);
  // The anchors now span the parent's full width, and the size delta is added to that span: 1080 +
  // 100 = 1180.
  rt.SetAnchorMax({1, 0});
  EXPECT_FLOAT_EQ(rt.Size().x, 1180.0f);
  EXPECT_FLOAT_EQ(rt.AnchoredPosition().x, 10.0f);
  // Moving the lower-left offset leaves the opposite edge in place: it was at 10 + 100 = 110 from
  // its anchor and stays there, so the rectangle grows instead of shifting.
  rt.SetOffsetMin({0, 0});
  EXPECT_FLOAT_EQ(rt.OffsetMin().x, 0.0f);
  EXPECT_FLOAT_EQ(rt.OffsetMax().x, 110.0f);
  EXPECT_TRUE(rt.ContainsWorldPoint(rt.TransformPoint({5, 5, 0})));
}

}  // namespace
