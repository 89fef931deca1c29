#include <gtest/gtest.h>

#include <optional>

#include "engine/core/scene_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/touch/drag_translate.hpp"
#include "engine/touch/touch.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"

namespace {

using namespace Engine;

// Default device: 1080 x 1920 pixels; an orthographic size of 5 gives 192 pixels per world unit,
// with the world origin at the screen centre (540, 960).
class SelectionTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TestSupport::CreateMainCamera();
  }
  static Vector2 Screen(float x, float y) { return {540 + x * 192, 960 + y * 192}; }
  Ref<TouchSelectableByFinger> Item(const char* name, const Vector3& pos) {
    auto go = SceneObject::Create(name);
    go->GetTransform().SetPosition(pos);
    go->AddComponent<BoxCollider2D>()->SetSize({2, 2});
    return go->AddComponent<TouchSelectableByFinger>();
  }
  TestSupport::FingerScript fingers;
};

TEST_F(SelectionTest, FingerSelectsTheTopColliderUnderIt) {
  auto far = Item("far", {0, 0.5f, 5});
  auto near = Item("near", {0.5f, 0, 1});
  auto nearLater = Item("nearLater", {-0.5f, 0, 1});
  // Same depth: the one created last is on top.
  EXPECT_TRUE(Selector::PickAt(Screen(0, 0)) == nearLater);
  EXPECT_TRUE(Selector::PickAt(Screen(-1.2f, 0)) == nearLater);
  EXPECT_TRUE(Selector::PickAt(Screen(1.2f, 0)) == near);
  EXPECT_TRUE(Selector::PickAt(Screen(0, 1.2f)) == far);  // only the far one reaches up here
  EXPECT_TRUE(Selector::PickAt(Screen(0, 3)) == nullptr);
  // A drawing order, where the renderer gives one, beats depth.
  Selector::SetSortingOrderProvider(
      [&](const SceneObject& o) -> std::optional<int64_t> { return o.Name() == "far" ? 10 : 0; });
  EXPECT_TRUE(Selector::PickAt(Screen(0, 0)) == far);
  Selector::SetSortingOrderProvider(nullptr);
  nearLater->SetEnabled(false);
  EXPECT_TRUE(Selector::PickAt(Screen(0, 0)) == near);

  int selected = 0, ups = 0;
  near->OnSelect().Add([&](Finger* f) { selected += f ? 1 : 100; });
  near->OnSelectUp().Add([&](Finger&) { ++ups; });
  fingers.Press(0, Screen(0, 0)).Step();
  EXPECT_TRUE(near->IsSelected());
  EXPECT_FALSE(far->IsSelected());
  EXPECT_EQ(near->SelectingFinger(), Touch::FindFinger(0));
  fingers.Release(0).Step();
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(near->IsSelected());  // releasing does not deselect unless asked to
  EXPECT_EQ(selected, 1);
}

TEST_F(SelectionTest, SelectionIsSettledBeforeFingerDownHandlersRun) {
  auto item = Item("item", {0, 0, 0});
  bool selectedAtDown = false;
  Touch::OnFingerDown().Add([&](Finger&) { selectedAtDown = item->IsSelected(); });
  fingers.Press(0, Screen(0, 0)).Step();
  EXPECT_TRUE(selectedAtDown);
}

TEST_F(SelectionTest, CodeSelectionRaisesEventsOnlyOnChange) {
  auto item = Item("item", {0, 0, 0});
  int selects = 0, deselects = 0;
  item->OnSelect().Add([&](Finger* f) { selects += f == nullptr; });
  item->OnDeselect().Add([&] { ++deselects; });
  item->SetSelected(true);
  item->SetSelected(true);
  item->Deselect();
  item->Deselect();
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(deselects, 1);
  // A disabled selectable ignores fingers but keeps its state.
  item->Select();
  item->SetEnabled(false);
  EXPECT_TRUE(item->IsSelected());
  item->Deselect();
  fingers.Press(0, Screen(0, 0)).Step();
  EXPECT_FALSE(item->IsSelected());
}

// A selection by a finger that has lifted ends at the next touch, wherever it lands; one held by
// a finger still down stays. Without the rule a tapped object stays selected until code deselects
// it, and a later tap anywhere reads it as selected.
TEST_F(SelectionTest, ASelectionByALiftedFingerEndsAtTheNextTouch) {
  auto a = Item("a", {-2, 0, 0});
  auto b = Item("b", {2, 0, 0});
  int aSelects = 0, aUps = 0, bSelects = 0, bUps = 0;
  a->OnSelect().Add([&](Finger*) { ++aSelects; });
  a->OnSelectUp().Add([&](Finger&) { ++aUps; });
  b->OnSelect().Add([&](Finger*) { ++bSelects; });
  b->OnSelectUp().Add([&](Finger&) { ++bUps; });
  const auto tap = [this](int id, const Vector2& at) { fingers.Press(id, at).Step().Release(id).Step(); };

  tap(0, Screen(-2, 0));
  EXPECT_TRUE(a->IsSelected()) << "a tap's selection outlasts the tap";
  tap(0, Screen(0, 3));
  EXPECT_FALSE(a->IsSelected()) << "a touch on nothing";
  tap(0, Screen(-2, 0));
  tap(0, Screen(2, 0));
  EXPECT_FALSE(a->IsSelected()) << "a touch on another object";
  EXPECT_TRUE(b->IsSelected());
  // Touched again, an object still selected by a lifted finger is selected afresh, so its new
  // finger's release is its own.
  tap(0, Screen(2, 0));
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(bSelects, 2);
  EXPECT_EQ(bUps, 2);

  // Two fingers hold two objects.
  fingers.Press(0, Screen(-2, 0)).Step();
  fingers.Press(1, Screen(2, 0)).Step();
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  fingers.Release(0).Release(1).Step();
  EXPECT_EQ(aSelects, 3);
  EXPECT_EQ(aUps, 3);

  Selector::SetDeselectLifted(false);
  tap(0, Screen(0, 3));
  EXPECT_TRUE(a->IsSelected()) << "switched off, selections stay until deselected";
}

// The stricter rules end selections still held by a finger too.
TEST_F(SelectionTest, DeselectOthersAndOnEmptyEndHeldSelections) {
  auto a = Item("a", {-2, 0, 0});
  auto b = Item("b", {2, 0, 0});
  Selector::SetDeselectOthers(true);
  fingers.Press(0, Screen(-2, 0)).Step();
  fingers.Press(1, Screen(2, 0)).Step();
  EXPECT_FALSE(a->IsSelected()) << "selecting b ends a's selection";
  EXPECT_TRUE(b->IsSelected());
  Selector::SetDeselectOnEmpty(true);
  fingers.Press(2, Screen(0, 3)).Step();
  EXPECT_FALSE(b->IsSelected()) << "a touch on nothing ends every selection";
  fingers.Release(0).Release(1).Release(2).Step();
}

class DragTranslateTest : public SelectionTest {};

struct LockCase {
  bool lockX, lockY;
  Vector3 expected;
};

class DragLocks : public DragTranslateTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(DragLocks, MovesWithTheSelectingFingerOnUnlockedAxes) {
  auto item = Item("item", {0, 0, 2});
  auto drag = item->GetSceneObject().AddComponent<DragTranslate>();
  drag->lockX = GetParam().lockX;
  drag->lockY = GetParam().lockY;
  // Another finger down elsewhere must not move it.
  fingers.Press(1, Screen(4, 4)).Step().Move(1, Screen(3, 3)).Step();
  fingers.Press(0, Screen(0.5f, 0.5f)).Step();
  fingers.Drag(0, Screen(2.5f, -0.5f), 4);
  const Vector3 p = item->GetTransform().Position();
  EXPECT_NEAR(p.x, GetParam().expected.x, 1e-4f);
  EXPECT_NEAR(p.y, GetParam().expected.y, 1e-4f);
  EXPECT_NEAR(p.z, 2.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Locks, DragLocks,
                         ::testing::Values(LockCase{false, false, {2, -1, 2}}, LockCase{true, false, {0, -1, 2}},
                                           LockCase{false, true, {2, 0, 2}}, LockCase{true, true, {0, 0, 2}}));

struct CountingDrag : DragTranslate {
  int after = 0;
  void OnAfterTranslate() override { ++after; }
};

TEST_F(DragTranslateTest, RequiresSelectionAndCallsTheHookEveryFrame) {
  auto go = SceneObject::Create("item");
  auto selectable = go->AddComponent<TouchSelectable>();
  auto drag = go->AddComponent<CountingDrag>();
  fingers.Press(0, Screen(0, 0)).Step().Move(0, Screen(1, 0)).Step();
  EXPECT_EQ(go->GetTransform().Position(), Vector3(0, 0, 0));
  // Selected by code: every touching finger drags it.
  selectable->Select();
  fingers.Move(0, Screen(2, 1)).Step();
  EXPECT_NEAR(go->GetTransform().Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(go->GetTransform().Position().y, 1.0f, 1e-4f);
  EXPECT_EQ(drag->after, 3);
  // Without the requirement it follows fingers whether selected or not.
  selectable->Deselect();
  drag->requireSelection = false;
  fingers.Move(0, Screen(3, 1)).Step();
  EXPECT_NEAR(go->GetTransform().Position().x, 2.0f, 1e-4f);
}

// The drag finds its selectable once and again only when the object's components change: a
// selectable added later is followed, and a destroyed one (still selected) no longer moves it.
TEST_F(DragTranslateTest, FollowsTheSelectableTheObjectHasNow) {
  auto go = SceneObject::Create("item");
  go->AddComponent<DragTranslate>();
  fingers.Press(0, Screen(0, 0)).Step().Move(0, Screen(1, 0)).Step();
  EXPECT_EQ(go->GetTransform().Position(), Vector3(0, 0, 0));
  auto first = go->AddComponent<TouchSelectable>();
  first->Select();
  fingers.Move(0, Screen(2, 0)).Step();
  EXPECT_NEAR(go->GetTransform().Position().x, 1.0f, 1e-4f);
  Object::DestroyImmediate(first);
  auto second = go->AddComponent<TouchSelectable>();
  fingers.Move(0, Screen(3, 0)).Step();
  EXPECT_NEAR(go->GetTransform().Position().x, 1.0f, 1e-4f);
  second->Select();
  fingers.Move(0, Screen(4, 0)).Step();
  EXPECT_NEAR(go->GetTransform().Position().x, 2.0f, 1e-4f);
}

}  // namespace
