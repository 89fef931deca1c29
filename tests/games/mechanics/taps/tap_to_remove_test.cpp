/*
 * Checks steps that remove objects on a tap, using scripted fingers and a fixed frame length so
 * that tween times come out as whole frames. In the first fixture three pieces share one pile,
 * which works out the highest sorting order; a piece's step compares itself with that to choose
 * between a shake and a removal, and a removal takes the renderer out of the pile so the next
 * piece becomes the top. The second fixture drops a skeleton figure after a tap in an area. In
 * both, an object keeps moving after its step's task has completed, so the tests go on stepping
 * frames past completion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/math/vector_util.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/touch.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/taps/tap_to_remove.hpp"
#include "tests/engine/animation/skeleton_fixture.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using Games::Mechanics::SetTopObject;
using Games::Mechanics::TapToRemoveBySequence;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

constexpr float kDt = 1.0f / 64.0f;  // exact in binary
const Vector2 kScreenCentre{540, 960};

// A tap takes two frames, one with the finger down and one with it lifted. The frame counts
// further down have to include these two.
void Tap(const Vector2& at = kScreenCentre) { FingerScript().Press(0, at).Step(kDt).Release(0).Step(kDt); }

class TapToRemoveBySequenceTest : public TestSupport::VisualFlowTest {
 protected:
  struct Piece {
    Ref<Engine::Transform> transform;
    Ref<Engine::SpriteRenderer> renderer;
    Ref<Engine::TouchSelectable> selectable;
    Ref<TapToRemoveBySequence> step;
  };

  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    pile_ = Engine::SceneObject::Create("Pile")->AddComponent<SetTopObject>();
    collection_ = Engine::SceneObject::Create("Collection")->TransformRef();
    // Far from the pieces, which stand at y = 1 with x from 0.2 to 0.6, so reaching it cannot be
    // confused with staying in place.
    collection_->SetPosition({4, -3, 0});
    // Three overlapping pieces: order 1 at the bottom, 3 on top.
    for (int order = 1; order <= 3; ++order)
      pieces_.push_back(MakePiece(order, {0.2f * static_cast<float>(order), 1.0f, 0.0f}));
  }

  Piece MakePiece(int order, const Vector3& at) {
    Piece piece;
    auto object = Engine::SceneObject::Create("Piece" + std::to_string(order));
    object->GetTransform().SetPosition(at);
    // The tilt of 25 degrees gives the removal something to undo: the test later expects the taken
    // piece to stand at 0.
    object->GetTransform().SetEulerAngles({0, 0, 25});
    piece.transform = object->TransformRef();
    piece.renderer = object->AddComponent<Engine::SpriteRenderer>();
    piece.renderer->SetSortingOrder(order);
    piece.selectable = object->AddComponent<Engine::TouchSelectable>();
    pile_->objectRenderers.push_back(piece.renderer);
    // Created off so the template values are in place when it initialises.
    auto stepObject = Engine::SceneObject::Create("Step" + std::to_string(order));
    stepObject->SetActive(false);
    piece.step = stepObject->AddComponent<TapToRemoveBySequence>();
    piece.step->tapTarget = piece.transform;
    piece.step->selectable = piece.selectable;
    piece.step->tweenDuration = 0.25f;
    piece.step->endTarget = collection_;
    piece.step->removeDuration = 0.25f;
    piece.step->GetTopLayer = pile_;
    piece.step->soundFX = "pick";
    piece.step->targetRenderer = piece.renderer;
    stepObject->SetActive(true);
    return piece;
  }

  // Looks for the renderer, since the pile's list holds renderers and not steps or transforms.
  bool InPile(const Piece& piece) const {
    const auto& list = pile_->objectRenderers;
    return std::find(list.begin(), list.end(), piece.renderer) != list.end();
  }

  Ref<SetTopObject> pile_;
  Ref<Engine::Transform> collection_;
  std::vector<Piece> pieces_;
};

TEST_F(TapToRemoveBySequenceTest, ThePileIsTakenFromTheTopDownAndACoveredPieceOnlyShakes) {
  // One frame lets the pile work out topLayer from the list filled in SetUp, before any step is
  // asked whether it is on top.
  EngineTest::StepFrames(1, kDt);
  EXPECT_EQ(pile_->topLayer, 3);
  auto& middle = pieces_[1];
  auto& top = pieces_[2];
  auto middleRun = middle.step->Execute({});
  auto topRun = top.step->Execute({});

  // The covered piece: a pulse and a shake about its rest position, no sound, still in the pile.
  const Vector3 rest = middle.step->startPosition;
  // Selection is set by hand. The taps all land on the screen centre, so this flag decides which
  // piece answers.
  middle.selectable->SetSelected(true);
  // The two held frames catch the shake while it is under way. It moves the piece along x alone,
  // so y has to stay exactly at rest.
  FingerScript().Press(0, kScreenCentre).Step(kDt).Release(0).Step(kDt).Hold(2, kDt);
  EXPECT_EQ(Vibration().defaultPulses, 1);
  EXPECT_TRUE(Audio().played.empty());
  EXPECT_NE(middle.transform->Position().x, rest.x) << "shaking";
  EXPECT_EQ(middle.transform->Position().y, rest.y);
  // 16 frames of 1/64 s are 0.25 s, the value of both durations. With the two frames already held,
  // the shake is over.
  EngineTest::StepFrames(16, kDt);
  EXPECT_EQ(middle.transform->Position(), rest) << "a shake ends exactly at the rest position";
  EXPECT_FALSE(middleRun.IsCompleted());
  // The middle piece must be deselected, or the next tap would make it shake again while the top
  // piece is tested.
  middle.selectable->SetSelected(false);

  // An unselected top piece ignores taps.
  Tap();
  EXPECT_TRUE(Audio().played.empty());

  // The top piece: sound, drawn in front, off to the middle, upright, then out of the pile.
  top.selectable->SetSelected(true);
  Tap();
  EXPECT_EQ(Audio().played, std::vector<std::string>{"pick"});
  EXPECT_EQ(top.renderer->SortingOrder(), TapToRemoveBySequence::kTakenSortingOrder);
  EXPECT_TRUE(InPile(top)) << "it leaves the pile only when the move's wait is over";
  // The piece is still selected and still in the pile here, so it is the removal already begun
  // that makes it deaf to this tap.
  Tap();
  EXPECT_EQ(Audio().played.size(), 1u) << "a taken piece hears no more taps";
  // The ignored tap used two frames, so 18 have passed since the removal began: 18/64 s is about
  // 0.28 s, just past the 0.25 s wait.
  EngineTest::StepFrames(16, kDt);
  EXPECT_TRUE(topRun.IsCompletedSuccessfully());
  EXPECT_FALSE(InPile(top));
  EXPECT_NEAR(Engine::Quat::EulerAngles(top.transform->Rotation()).z, 0.0f, 1e-3f);

  // On its way out it goes to the collection point; the next piece is on top now.
  EngineTest::StepFrames(20, kDt);
  EXPECT_LT(Engine::Vec::Distance(top.transform->Position(), collection_->Position()), 1e-4f);
  EXPECT_EQ(pile_->topLayer, 2);
  EXPECT_TRUE(middle.step->isTopLayer);
  // The same piece that shook before is now removed by the same kind of tap: with order 3 gone
  // from the list the top is 2, its own order.
  middle.selectable->SetSelected(true);
  Tap();
  EngineTest::StepFrames(20, kDt);
  EXPECT_TRUE(middleRun.IsCompletedSuccessfully());
  EXPECT_EQ(pile_->topLayer, 1);
}

TEST_F(TapToRemoveBySequenceTest, ACancelledStepStillSendsThePieceToTheCollectionPoint) {
  auto& bottom = pieces_[0];
  // The bottom piece is never tapped or selected here, so the cancellation alone sends it to the
  // collection point. The 30 frames after it are about 0.47 s, enough for the 0.25 s removal.
  Engine::CancellationTokenSource source;
  auto run = bottom.step->Execute(source.Token());
  EngineTest::StepFrames(2, kDt);
  source.Cancel();
  EngineTest::StepFrames(30, kDt);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(bottom.step->isTopLayer);
  EXPECT_LT(Engine::Vec::Distance(bottom.transform->Position(), collection_->Position()), 1e-4f);
}

TEST_F(TapToRemoveBySequenceTest, TheTopIsTheHighestOrderAndNeverBelowZero) {
  struct Case {
    const char* name;
    std::vector<int> orders;
    int top;
  };
  // The highest order wins and duplicates do no harm: {2, 7, 7, 3} gives 7. Zero is the floor, so
  // {-4, -1} gives 0, the same as an empty pile.
  for (const Case& c :
       {Case{"empty pile", {}, 0}, Case{"highest wins", {2, 7, 7, 3}, 7}, Case{"negative orders", {-4, -1}, 0}}) {
    SCOPED_TRACE(c.name);
    // Each case builds its own pile and asks it directly, so the fixture's three pieces do not
    // count and no frame has to pass.
    auto pile = Engine::SceneObject::Create("Pile")->AddComponent<SetTopObject>();
    for (int order : c.orders) {
      auto renderer = Engine::SceneObject::Create("Piece")->AddComponent<Engine::SpriteRenderer>();
      renderer->SetSortingOrder(order);
      pile->objectRenderers.push_back(renderer);
    }
    EXPECT_EQ(pile->GetTopLayer(), c.top);
  }
}

}  // namespace

namespace {

class TapToRemoveTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    // The temporary content root has to be in place before the file is written, and the file
    // before the skeleton is loaded. The load names the asset without its .json ending.
    UseTempContentRoot();
    WriteContent("chars/hero.json", AnimationTests::kHero);
    auto area = Engine::SceneObject::Create("Area")->AddComponent<VisualFlow::Areas::BoxArea>();
    area->size = {2.0f, 2.0f};
    figure_ = Engine::SceneObject::Create("Figure");
    figure_->GetTransform().SetPosition({0, 1, 0});
    skeleton_ = figure_->AddComponent<Engine::SkeletonAnimation>();
    skeleton_->SetSkeletonDataAsset(Engine::Assets::Load<Engine::SkeletonDataAsset>("chars/hero"));
    // Kept inactive until the fields are filled, so that the step starts up with its real area,
    // skeleton and animation names.
    auto stepObject = Engine::SceneObject::Create("Remove");
    stepObject->SetActive(false);
    step_ = stepObject->AddComponent<Games::Mechanics::TapToRemove>();
    step_->tapArea = area;
    step_->tapSound = "whoosh";
    step_->fallDir = Games::Mechanics::FallDirection::Left;
    step_->objectToRemove = figure_;
    step_->skeletonAnim = skeleton_;
    step_->startAnim = "walk";
    step_->tapAnim = "wave";
    step_->endingAnim = "swap";
    step_->tweenDuration = 0.25f;
    step_->fallSpeed = 2.0f;
    stepObject->SetActive(true);
  }

  // Reads track 0 and dereferences its current entry, so an animation must already be playing
  // there when this is called.
  std::string Playing() const { return skeleton_->GetAnimationState()->GetCurrent(0)->Animation().Name(); }

  Ref<Engine::SceneObject> figure_;
  Ref<Engine::SkeletonAnimation> skeleton_;
  Ref<Games::Mechanics::TapToRemove> step_;
};

TEST_F(TapToRemoveTest, ATapInTheAreaSendsTheFigureOffAndOnlyThat) {
  struct Case {
    const char* name;
    bool upBeforeDrop;
    float hopX;  // where the hop ends, before the fall
  };
  // The direction is Left in both cases but matters only with a hop: the figure ends at x = -1
  // with it and stays at x = 0 without.
  for (const Case& c : {Case{"straight down", false, 0.0f}, Case{"hop to the left first", true, -1.0f}}) {
    SCOPED_TRACE(c.name);
    // Both cases use the same figure and step, so the position, the removed flag and the list of
    // played sounds are put back before each run.
    figure_->GetTransform().SetPosition({0, 1, 0});
    step_->removed = false;
    step_->upBeforeDrop = c.upBeforeDrop;
    Audio().played.clear();
    auto run = step_->Execute({});
    EXPECT_EQ(Playing(), "walk");

    Tap({100, 1800});
    Engine::Touch::SetOverGuiTest([](const Vector2&) { return true; });
    Tap();
    Engine::Touch::SetOverGuiTest(nullptr);
    EXPECT_TRUE(Audio().played.empty()) << "outside the area or over the UI: still waiting";
    EXPECT_FALSE(run.IsCompleted());

    FingerScript().Press(0, kScreenCentre).Step(kDt).Release(0).Step(kDt);
    EXPECT_EQ(Audio().played, std::vector<std::string>{"whoosh"});
    EXPECT_EQ(Playing(), "swap") << "the ending animation replaces the tap animation at once";
    // The step completes one frame after the tap, long before the figure has finished moving.
    EngineTest::StepFrames(1, kDt);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // With the frame above this makes 16 frames, or 0.25 s, the whole tweenDuration, so the hop is
    // over and x can be checked at its end.
    EngineTest::StepFrames(15, kDt);
    const auto at = figure_->GetTransform().Position();
    EXPECT_NEAR(at.x, c.hopX, 1e-4f);
    // The hop case may still be above its starting height of 1, so its limit is 1.5; the straight
    // drop must already be below 1.
    EXPECT_LT(at.y, c.upBeforeDrop ? 1.5f : 1.0f) << "falling";
    // Another 8 frames are 0.125 s, in which the figure must drop by more than 0.2. This shows
    // that the fall goes on after the task has ended.
    EngineTest::StepFrames(8, kDt);
    EXPECT_LT(figure_->GetTransform().Position().y, at.y - 0.2f) << "and it keeps falling";
  }
  EXPECT_EQ(Vibration().defaultPulses, 0);
}

}  // namespace
