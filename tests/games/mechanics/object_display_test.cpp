/*
 * Checks components that change what is displayed: setting a sprite on a list of renderers, fading
 * sprites in where a target lies, revealing rings one by one, and giving a canvas its camera.
 * Steps are run through Execute and their task is inspected, while the ring sequence reacts to
 * drag completions raised by hand. A completed task does not mean the picture is final, because
 * fades go on afterwards and need stepped seconds.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "games/mechanics/display/object_display.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::SpriteRenderer;
using Games::Mechanics::FindSortMatch::DragInWithSnap;
using Games::Mechanics::FindSortMatch::TargetArea;

class ObjectDisplayTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
  }
  // Renderers start fully transparent by default, so an alpha above 0 can only come from the
  // component under test.
  static Ref<SpriteRenderer> Sprite(float alpha = 0.0f) {
    auto sprite = SceneObject::Create("sprite")->AddComponent<SpriteRenderer>();
    sprite->SetColor({1, 1, 1, alpha});
    return sprite;
  }
  // Each step gets an object of its own, apart from the objects it acts on.
  template <class T>
  static Ref<T> Step() {
    return SceneObject::Create("step")->AddComponent<T>();
  }
};

TEST_F(ObjectDisplayTest, SetSpriteGivesEveryRendererTheSpriteOnEachRunAndAnEmptyListStillCompletes) {
  auto step = Step<Games::Mechanics::SetSprite>();
  // The renderer list is still empty here. This first run also leaves the component in its
  // finished state, which the second run below starts from.
  auto empty = step->Execute({});
  StepFrames(1);
  EXPECT_TRUE(empty.IsCompletedSuccessfully()) << "an empty list completes and changes nothing";

  step->renderers = {Sprite(), Sprite()};
  step->spriteToSet = Engine::Sprite::Create(Engine::Texture2D::Create(4, 4));
  auto run = step->Execute({});
  // Checked before a frame is stepped, so the sprites must have been set inside the Execute call
  // itself.
  for (const auto& r : step->renderers) EXPECT_EQ(r->GetSprite(), step->spriteToSet) << "set on entering";
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully()) << "the kept flag ends the second run at its first poll";
  for (const auto& r : step->renderers) EXPECT_EQ(r->GetSprite(), step->spriteToSet);
}

TEST_F(ObjectDisplayTest, FinishedTargetFadesInTheSpriteOfEveryAreaHoldingTheTarget) {
  auto step = Step<Games::Mechanics::ShowObjectInFinishedTarget>();
  auto target = SceneObject::Create("target");
  step->target = target->TransformRef();
  step->duration = 0.5f;
  // The areas at 0 and 0.4 are close enough for a target at x 0.2 to lie in both, while the one at
  // 5 is out of the way until it is moved below.
  for (const float x : {0.0f, 0.4f, 5.0f}) {
    auto area = SceneObject::Create("area")->AddComponent<TargetArea>();
    area->GetSceneObject().GetTransform().SetPosition({x, 0, 0});
    step->areas.push_back(area);
    step->spriteRenderer.push_back(Sprite());
  }
  target->GetTransform().SetPosition({20, 0, 3});
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully()) << "in no area: completes at once";
  // Waiting longer than the 0.5 s duration shows that no fade was started, not just that one has
  // yet to become visible.
  StepSeconds(0.6);
  for (const auto& s : step->spriteRenderer) EXPECT_EQ(s->GetColor().a, 0.0f);

  target->GetTransform().SetPosition({0.2f, 0, 3});  // depth does not count
  // The lists are paired by index, so removing the last renderer leaves area 2 without a partner
  // while areas 0 and 1 keep theirs.
  step->spriteRenderer.pop_back();                   // a third area without its renderer
  // Area 2 must hold the target as well, since the missing renderer is reported for an area that
  // matches.
  step->areas[2]->GetSceneObject().GetTransform().SetPosition({0.2f, 0.2f, 0});
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  // Half of the 0.5 s fade has passed here; the further 0.3 s brings the total to 0.55 s, just
  // past its end.
  StepSeconds(0.25);
  EXPECT_GT(step->spriteRenderer[0]->GetColor().a, 0.0f);
  EXPECT_LT(step->spriteRenderer[0]->GetColor().a, 1.0f) << "over the duration";
  StepSeconds(0.3);
  EXPECT_EQ(step->spriteRenderer[0]->GetColor().a, 1.0f);
  EXPECT_EQ(step->spriteRenderer[1]->GetColor().a, 1.0f) << "each matching area fades its own";
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "area 2 has no sprite renderer"));
}

TEST_F(ObjectDisplayTest, SequenceShowsOneRingPerCompletionAndRaisesTheWaterAtTheFirstAndThird) {
  auto object = SceneObject::Create("sequence");
  // The object stays inactive while the lists are filled, so the sequence starts with its drags,
  // rings and water in place.
  object->SetActive(false);
  auto sequence = object->AddComponent<Games::Mechanics::ShowObjectInSequence>();
  for (int k = 0; k < 2; ++k)
    sequence->dragInWithSnaps.push_back(SceneObject::Create("drag")->AddComponent<DragInWithSnap>());
  for (int k = 0; k < 4; ++k) {
    auto ring = SceneObject::Create("ring");
    ring->SetActive(false);
    sequence->rings.push_back(ring);
    sequence->cleanRings.push_back(Sprite());
  }
  sequence->water = Sprite();
  object->SetActive(true);
  StepFrames(1);

  // The water's target alpha rises by 0.5 at the first and third completions and holds at the
  // second and fourth, giving 0.5, 0.5, 1, 1.
  const std::vector<float> waterAfter{0.5f, 0.5f, 1.0f, 1.0f};
  for (size_t k = 0; k < waterAfter.size(); ++k) {
    SCOPED_TRACE(k);
    // Two drags serve four rings, raised in the order 0, 1, 0, 1. The ring shown follows the count
    // of completions and not the drag's own index.
    sequence->dragInWithSnaps[k % 2]->RaiseDragComplete();  // which step completed does not matter
    EXPECT_TRUE(sequence->rings[k]->ActiveSelf());
    // The last ring has no successor, so the check for a ring shown too early stops at index 2.
    if (k + 1 < sequence->rings.size()) {
      EXPECT_FALSE(sequence->rings[k + 1]->ActiveSelf());
    }
    StepSeconds(1.0);
    EXPECT_GT(sequence->cleanRings[k]->GetColor().a, 0.0f);
    EXPECT_LT(sequence->cleanRings[k]->GetColor().a, 1.0f) << "over 3 s";
    // Together with the second before it this makes 2.05 s, enough for the 2 s water fade but not
    // for the 3 s ring fade, which is still running when the next completion is raised.
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(sequence->water->GetColor().a, waterAfter[k]) << "over 2 s";
  }
  sequence->dragInWithSnaps[0]->RaiseDragComplete();
  EXPECT_EQ(sequence->currentIndex, 4) << "a completion past the last ring is ignored";
  EXPECT_FLOAT_EQ(sequence->targetAlpha, 1.0f);

  sequence->Dispose();
  // Going back to index 0 and hiding ring 0 makes room for a reaction. Without this the index
  // would still be past the last ring, and the check would pass even if the sequence were
  // listening.
  sequence->currentIndex = 0;
  sequence->rings[0]->SetActive(false);
  sequence->dragInWithSnaps[1]->RaiseDragComplete();
  EXPECT_FALSE(sequence->rings[0]->ActiveSelf()) << "disposed: no longer listening";
}

TEST_F(ObjectDisplayTest, CanvasTakesTheMainCameraOnItsFirstFrame) {
  auto camera = TestSupport::CreateMainCamera();
  auto canvas = SceneObject::Create("canvas")->AddComponent<Engine::Canvas>();
  auto setter = canvas->GetSceneObject().AddComponent<Games::Mechanics::SetCanvasSortingLayer>();
  setter->canvas = canvas;
  // The order is read before the first frame so that the comparison does not depend on the
  // canvas's default value.
  const int order = canvas->SortingOrder();
  StepFrames(1);
  EXPECT_EQ(canvas->WorldCamera().Get(), camera.Get());
  EXPECT_EQ(canvas->SortingOrder(), order) << "no sorting change despite the name";
}

}  // namespace
