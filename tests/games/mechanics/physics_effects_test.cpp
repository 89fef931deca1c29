/*
 * Checks a timed jump that later drops its body, a step that adds a rigidbody, and a sorting order
 * that advances with each finger press. The physics tests pass the fixed step as the frame time,
 * so frame counts translate directly into pushes and seconds. The order tests drive real presses
 * through a finger script and read both the component's own index and the sprite it was written
 * to. Components that read their fields on creation are built on an inactive object which is
 * switched on last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics3d.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderer.hpp"
#include "games/mechanics/physics_effects/physics_effects.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Games::Mechanics::AddRigidbody;
using Games::Mechanics::TransformEffect;
using Games::Mechanics::UpdateOrderLayer;

constexpr float kStep = 0.02f;  // one physics step per frame

class PhysicsEffectsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    // The fixed step must equal the frame time passed to the step helpers; otherwise a frame could
    // hold no physics step or several, and the push counts below would not hold.
    Engine::Time::SetFixedDeltaTime(kStep);
  }

  // An object with a 2D body whose effect is set up before its creation step, as a template's.
  static Ref<TransformEffect> Jumper(int jumpTime, bool isJumpEffect) {
    auto object = SceneObject::Create("jumper");
    object->SetActive(false);
    // Gravity is off, so any vertical speed comes from the pushes alone.
    object->AddComponent<Engine::Rigidbody2D>()->SetGravityScale(0.0f);
    auto effect = object->AddComponent<TransformEffect>();
    effect->jumpTime = jumpTime;
    effect->jumForce = {0.0f, 500.0f};
    effect->isJumpEffect = isJumpEffect;
    object->SetActive(true);
    return effect;
  }
};

TEST_F(PhysicsEffectsTest, AJumpPushesForItsStepsThenLosesItsBodyThreeSecondsLater) {
  auto effect = Jumper(5, true);
  // The jump is a separate component created by the effect. ASSERT is used because the lines below
  // dereference it.
  ASSERT_TRUE(effect->jumpThenDrop);
  EXPECT_EQ(effect->currentObject.Get(), &effect->GetSceneObject());
  auto body = effect->myRigidbody2D;
  ASSERT_TRUE(body);

  // Eight frames leave room for all five pushes. Each adds 500 * 0.02 * 0.02 = 0.2 to the speed,
  // so it ends at 1.0.
  StepFrames(8, kStep);
  EXPECT_EQ(effect->jumpThenDrop->jumpTime, 0);
  const float speed = body->Velocity().y;
  // Five pushes of 500 * 0.02 over a step of 0.02 on a mass of 1.
  EXPECT_NEAR(speed, 5.0f * 500.0f * kStep * kStep, 1e-3f);
  StepFrames(1, kStep);
  EXPECT_FLOAT_EQ(body->Velocity().y, speed) << "no push after the last step";

  // Nine frames (0.18 s) have passed already. With 2.8 s more the total is 2.98 s, short of 3 s
  // after the last push; the next 0.3 s brings it to 3.28 s, beyond that point.
  StepSeconds(2.8, kStep);
  EXPECT_TRUE(body) << "still falling";
  StepSeconds(0.3, kStep);
  EXPECT_FALSE(body) << "its body is removed 3 s after the push ended";
  EXPECT_TRUE(effect->GetSceneObject().ActiveSelf()) << "the object itself stays";
}

TEST_F(PhysicsEffectsTest, NoStepsOrNoJumpMeansNoPushAndTheBodyStays) {
  // The two rounds are a jump with 0 steps, which has a jump component but nothing to push, and no
  // jump with 5 steps, which has no jump component at all.
  for (const bool isJump : {true, false}) {
    SCOPED_TRACE(isJump);
    auto effect = Jumper(isJump ? 0 : 5, isJump);
    EXPECT_EQ(static_cast<bool>(effect->jumpThenDrop), isJump);
    EXPECT_TRUE(effect->myRigidbody2D) << "the body is recorded either way";
    // Four seconds outlast the 3 s after which a finished jump would have removed the body.
    StepSeconds(4.0, kStep);
    EXPECT_TRUE(effect->myRigidbody2D);
    EXPECT_EQ(effect->myRigidbody2D->Velocity().y, 0.0f);
  }
}

TEST_F(PhysicsEffectsTest, AddRigidbodyGivesABodyOnceAndKeepsOneThatIsThere) {
  struct Case {
    bool is2D;
    bool alreadyHasOne;
  };
  // Each kind of body is tried on a target without one and on a target that has one, because the
  // step must add in the first case and leave alone in the second.
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(::testing::Message() << "2D " << c.is2D << ", has one " << c.alreadyHasOne);
    auto target = SceneObject::Create("target");
    // A depth other than 0 would reveal a body that resets or drifts along z.
    target->GetTransform().SetPosition({0, 0, 2});
    if (c.alreadyHasOne) {
      if (c.is2D) {
        // The existing body is marked by having its gravity off. If the step replaced or
        // reconfigured it, the target would start to fall.
        target->AddComponent<Engine::Rigidbody2D>()->SetGravityScale(0.0f);
      } else {
        target->AddComponent<Engine::Rigidbody>()->SetUseGravity(false);
      }
    }
    auto step = SceneObject::Create("step")->AddComponent<AddRigidbody>();
    step->target = target;
    step->is2DGameObject = c.is2D;
    auto run = step->Execute({});
    StepFrames(1, kStep);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // Counting the components catches a second body added beside the first, which fetching a
    // single one would not show.
    const size_t bodies = c.is2D ? target->GetComponents<Engine::Rigidbody2D>().size()
                                 : target->GetComponents<Engine::Rigidbody>().size();
    EXPECT_EQ(bodies, 1u);
    StepFrames(10, kStep);
    const Engine::Vector3 p = target->GetTransform().Position();
    // Both sides are booleans: the target must have fallen exactly when it had no body before. Ten
    // frames give it 0.2 s to drop below -0.01.
    EXPECT_EQ(p.y < -0.01f, !c.alreadyHasOne) << "a new body falls; the kept one is unchanged";
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    if (!c.is2D) {
      const auto body = target->GetComponent<Engine::Rigidbody>();
      // The z freeze belongs to the 3D body the step adds itself. A body that was already there
      // keeps its own constraints, so the two sides must again agree.
      EXPECT_EQ(body->Constraints() == Engine::RigidbodyConstraints::FreezePositionZ, !c.alreadyHasOne);
    }
  }
}

TEST_F(PhysicsEffectsTest, OrderCyclesUpToThirtyNineAndGoesToTheSpriteUnderTheFinger) {
  TestSupport::CreateMainCamera();
  auto sprite = SceneObject::Create("card");
  sprite->AddComponent<Engine::BoxCollider>();
  auto renderer = sprite->AddComponent<Engine::SpriteRenderer>();
  auto flat = SceneObject::Create("flat");
  flat->GetTransform().SetPosition({2, 0, 0});
  flat->AddComponent<Engine::BoxCollider2D>();
  auto flatRenderer = flat->AddComponent<Engine::SpriteRenderer>();
  const Engine::Vector2 onCard{540, 960};
  // One world unit covers 192 pixels, so the object at x 2 appears 384 pixels right of the centre,
  // at 924.
  const Engine::Vector2 onFlat{540 + 2 * 192, 960};
  const Engine::Vector2 onNothing{100, 100};

  auto press = [](const Engine::Vector2& at) {
    TestSupport::FingerScript fingers;
    // Press and release each get a frame of their own, so every call is seen as a new press.
    fingers.Press(0, at).Step();
    fingers.Release(0).Step();
  };

  struct Case {
    int defaultOrderIndex;
    std::vector<int> orders;  // of the first presses
  };
  // A default of 0 counts on as if it were 5. From 39 the next value would be 40, so the order
  // returns to its default, 39; from 45 it would be 46, also past the limit, so it stays at 45.
  const std::vector<Case> cases{
      {0, {6, 7, 8}},
      {39, {39, 39}},
      {45, {45, 45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaultOrderIndex);
    auto object = SceneObject::Create("order");
    // The default has to be set before the component is created, since the count starts from it
    // then.
    object->SetActive(false);
    auto order = object->AddComponent<UpdateOrderLayer>();
    order->defaultOrderIndex = c.defaultOrderIndex;
    object->SetActive(true);
    for (const int expected : c.orders) {
      press(onCard);
      EXPECT_EQ(renderer->SortingOrder(), expected);
    }
    // Left alive, this component would hear the next round's presses too and write its own order
    // to the same card.
    Engine::Object::Destroy(object);
    StepFrames(1);
  }

  auto object = SceneObject::Create("order");
  auto order = object->AddComponent<UpdateOrderLayer>();
  EXPECT_EQ(order->defaultOrderIndex, 5);
  std::vector<int> seen;
  for (int k = 0; k < 36; ++k) {
    // Press k gives 6 + k up to k = 33, which is 39. Press 34 falls back to 5, and press 35, an
    // odd one and so on the card, writes 6 to the renderer.
    press(k % 2 == 0 ? onNothing : onCard);  // a press on nothing still advances
    seen.push_back(order->orderIndex);
  }
  EXPECT_EQ(seen[0], 6);
  EXPECT_EQ(seen[33], 39);
  EXPECT_EQ(seen[34], 5) << "40 is never given";
  EXPECT_EQ(seen[35], 6);
  EXPECT_EQ(renderer->SortingOrder(), 6);
  press(onFlat);
  EXPECT_EQ(flatRenderer->SortingOrder(), 0) << "a sprite with only a 2D collider is not found";
}

// A reactive component hears the finger only while enabled, and once however often it was
// switched: each press below advances the order by exactly one step or not at all.
TEST_F(PhysicsEffectsTest, TheOrderHearsPressesOnlyWhileEnabledAndEachOnceAfterSwitching) {
  auto object = SceneObject::Create("order");
  auto order = object->AddComponent<UpdateOrderLayer>();
  TestSupport::FingerScript fingers;
  auto press = [&fingers] {
    fingers.Press(0, {540, 960}).Step();
    fingers.Release(0).Step();
  };
  press();
  EXPECT_EQ(order->orderIndex, 6);

  // The three states are tried in turn: disabled on an active object, then enabled on an inactive
  // one. The index stays at 6 through both presses.
  order->SetEnabled(false);
  press();
  object->SetActive(false);
  order->SetEnabled(true);
  press();
  EXPECT_EQ(order->orderIndex, 6) << "switched off, or on an inactive object";

  object->SetActive(true);  // enabling starts the order again at its default
  // Switching off and on once more would double the listening if the old subscription were kept.
  // From the default 5 one press must give 6; a second listener, or a count carried on from 6,
  // would give 7.
  order->SetEnabled(false);
  order->SetEnabled(true);
  press();
  EXPECT_EQ(order->orderIndex, 6);
}

}  // namespace
