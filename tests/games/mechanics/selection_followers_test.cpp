/*
 * Exercises three components that react to a touch selection: one that glides an object toward the
 * finger, one that draws shadows under sprites, and one that plays a tween. The tests wire a
 * component to the shared TouchSelectable made in SetUp, set the selection state by hand, and let
 * a FingerScript supply presses and frame steps. Selection and finger are therefore independent
 * inputs, and the order in which a test sets them is part of what it checks. The tween test builds
 * its object from a JSON template, so it also depends on the type registration done in SetUp.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/followers/selection_followers.hpp"
#include "games/mechanics/picking.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

class SelectionFollowersTest : public TestSupport::VisualFlowTest {
 protected:
  // The game types must be registered before a template names one, and the camera must exist
  // before a finger's pixels can be turned into a world point.
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    object_ = Engine::SceneObject::Create("Held");
    selectable_ = object_->AddComponent<Engine::TouchSelectable>();
  }

  Ref<Engine::SceneObject> object_;
  Ref<Engine::TouchSelectable> selectable_;
};

TEST_F(SelectionFollowersTest, FollowerSmoothDampsTowardTheFingerOnlyWhileSelected) {
  object_->GetTransform().SetPosition({0, 0, 3});
  auto follower = object_->AddComponent<Games::Mechanics::MoveOnSelected>();
  follower->selectable = selectable_;
  follower->targetTransform = object_->TransformRef();
  // The z of 9 is there to be ignored: the object must still be at its own depth of 3 at the end.
  // In x and y the goal is finger plus offset, 2 + 0.5 = 2.5 and 1 + 0.25 = 1.25.
  follower->offset = {0.5f, 0.25f, 9.0f};

  FingerScript fingers;
  const Engine::Vector2 screen{540 + 2 * 192, 960 + 1 * 192};  // world (2, 1)
  fingers.Press(0, screen).Hold(5);
  EXPECT_EQ(object_->GetTransform().Position(), Engine::Vector3(0, 0, 3)) << "not selected: no follow";

  selectable_->SetSelected(true);
  fingers.Hold(3);
  const Engine::Vector3 early = object_->GetTransform().Position();
  EXPECT_GT(early.x, 0.0f);
  EXPECT_LT(early.x, 2.5f) << "a smoothed step, not a jump";
  // Smoothing approaches the goal gradually, so the test waits many frames and then compares with
  // a tolerance. The depth is compared exactly because smoothing must not touch it.
  fingers.Hold(60);
  const Engine::Vector3 settled = object_->GetTransform().Position();
  EXPECT_NEAR(settled.x, 2.5f, 1e-3f);
  EXPECT_NEAR(settled.y, 1.25f, 1e-3f);
  EXPECT_EQ(settled.z, 3.0f) << "the follower keeps its depth";

  selectable_->SetSelected(false);
  // The finger moves back to the screen centre while nothing is selected. Exact equality with the
  // settled position also rules out leftover smoothing speed carrying the object on.
  fingers.Drag(0, {540, 960}, 10);
  EXPECT_EQ(object_->GetTransform().Position(), settled);
  fingers.Release(0).Step();
}

TEST_F(SelectionFollowersTest, ShadowsAreBlackHalfOpaqueChildrenOneOrderBelowAndHideWhileHeld) {
  auto body = object_->AddComponent<Engine::SpriteRenderer>();
  body->SetSortingOrder(10);
  auto child = Engine::SceneObject::Create("Lid");
  child->GetTransform().SetParent(&object_->GetTransform());
  child->GetTransform().SetLocalPosition({0, 1, 0});
  // A scale of 2 separates a world offset from a local one: 0.1 stored as a local x would put the
  // shadow 0.2 away in world units.
  child->GetTransform().SetLocalScale({2, 2, 2});
  auto lid = child->AddComponent<Engine::SpriteRenderer>();
  lid->SetSortingOrder(20);
  auto shadow = object_->AddComponent<Games::Mechanics::ObjectShadow>();
  shadow->selectable = selectable_;
  shadow->shadowOffset = {0.1f, -0.1f, 0};
  shadow->SetEnabled(false);  // listens to the selectable it has when enabled, as from a template
  shadow->SetEnabled(true);

  for (int round = 0; round < 2; ++round) {  // a second run replaces the shadows
    SCOPED_TRACE(round);
    shadow->GenerateObjectShadow();
    ASSERT_EQ(shadow->shadows.size(), 2u);
    // The shadows are expected in the order of their source sprites, parent first, so index i
    // pairs a shadow with its source. Sorting orders 10 and 20 give shadows at 9 and 19.
    const Ref<Engine::SpriteRenderer> sources[] = {body, lid};
    for (size_t i = 0; i < 2; ++i) {
      auto s = shadow->shadows[i];
      ASSERT_TRUE(s);
      EXPECT_EQ(s->GetSceneObject().Name(), "Shadow");
      EXPECT_EQ(s->GetColor(), Engine::Color(0, 0, 0, 0.5f));
      EXPECT_EQ(s->SortingOrder(), sources[i]->SortingOrder() - 1);
      const Engine::Transform& t = s->GetSceneObject().GetTransform();
      EXPECT_EQ(t.Parent(), &sources[i]->GetSceneObject().GetTransform()) << "a child of its own sprite";
      EXPECT_EQ(t.ChildCount(), 0);
      EXPECT_EQ(t.LocalScale(), Engine::Vector3(1, 1, 1));
      const Engine::Vector3 expected = sources[i]->GetSceneObject().GetTransform().Position() + shadow->shadowOffset;
      EXPECT_NEAR(t.Position().x, expected.x, 1e-5f);
      EXPECT_NEAR(t.Position().y, expected.y, 1e-5f);
      EXPECT_FALSE(s->GetSceneObject().GetComponent<Games::Mechanics::ObjectShadow>()) << "only a picture";
    }
    // Two sources plus two shadows make 4. Shadows left over from round 0 would bring the count to
    // at least 6, and so would taking an old shadow as a new source.
    EXPECT_EQ(object_->GetComponentsInChildren<Engine::SpriteRenderer>().size(), 4u) << "old shadows are gone";
  }

  selectable_->Select();
  // Hiding deactivates the shadow objects and keeps them, so the same references can be shown
  // again after the deselect.
  for (auto& s : shadow->shadows) EXPECT_FALSE(s->GetSceneObject().ActiveSelf());
  selectable_->Deselect();
  for (auto& s : shadow->shadows) EXPECT_TRUE(s->GetSceneObject().ActiveSelf());
}

}  // namespace

namespace {

// The held object's tween animation plays from a selecting finger down (seen at the end of that
// frame) with its sound, and any finger up pauses it where it is; a down that selects nothing
// plays nothing. The animation itself comes from the template.
TEST_F(SelectionFollowersTest, TweenAnimationPlaysWhileHeldAndPausesAtAnyFingerUp) {
  std::string error;
  // The id "spin" is how the second component's tweenAnimation field finds the first one inside
  // the template. The assertion on player->tweenAnimation below checks that this link was
  // resolved.
  auto tpl = Engine::Template::Parse(nlohmann::json::parse(R"({"name": "Wheel", "components": [
      {"type": "Engine.TweenAnimation", "id": "spin", "fields": {"animationType": "LocalMove", "endValue": [4, 0, 0],
        "isRelative": true, "duration": 1, "easeType": "Linear", "loops": -1, "loopType": "Restart"}},
      {"type": "Games.Mechanics.PlayTweenAnimOnSelect", "fields": {"tweenAnimation": "spin", "moveSFX": "SFX_Spin"}}]})"),
                                     "wheel.json", error);
  ASSERT_TRUE(tpl) << error;
  auto wheel = Engine::Instantiate(*tpl);
  auto player = wheel->GetComponent<Games::Mechanics::PlayTweenAnimOnSelect>();
  ASSERT_TRUE(player && player->tweenAnimation);
  player->selectable = selectable_;

  FingerScript fingers;
  // This release counts later: it stops the sound although nothing was playing, which accounts for
  // the first of the two entries in the stopped list.
  fingers.Press(0, {100, 100}).Hold(10).Release(0).Step();
  EXPECT_EQ(wheel->GetTransform().Position().x, 0.0f) << "nothing selected: nothing plays";
  EXPECT_TRUE(Audio().played.empty());

  // The selection has to be in place before the down frame ends, because that is when the player
  // looks at it.
  selectable_->SetSelected(true);  // as the touch layer selects in the down frame
  fingers.Press(0, {100, 100}).Step().Hold(30);
  const float moved = wheel->GetTransform().Position().x;
  EXPECT_GT(moved, 1.0f);
  EXPECT_EQ(Audio().played, std::vector<std::string>{"SFX_Spin"});
  fingers.Release(0).Step();
  const float paused = wheel->GetTransform().Position().x;
  fingers.Hold(30);
  EXPECT_EQ(wheel->GetTransform().Position().x, paused) << "paused at the finger up";
  EXPECT_FALSE(player->tweenAnimation->IsPlaying());
  EXPECT_EQ(Audio().stopped, (std::vector<std::string>{"SFX_Spin", "SFX_Spin"})) << "every finger up stops the sound";
}

}  // namespace
