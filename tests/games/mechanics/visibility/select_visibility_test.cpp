/*
 * Checks two components that change what is shown according to whether an item is selected: one
 * reveals an object after a wait without a pick-up, the other cross-fades two sprites. The tests
 * set the selection themselves through SetSelected on a shared selectable. The first runs a step
 * with Execute and counts frames to completion, while the second sends scripted presses and
 * releases, since its fades start at those moments.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/visibility/select_visibility.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using Games::Mechanics::ActiveIfNotSelected;
using Games::Mechanics::FadeOnSelect;
using TestSupport::EngineTest;
using TestSupport::FingerScript;

// One sixteenth of a second is exact in binary, so four frames add up to exactly 0.25 s and the
// frame counts below do not hang on rounding.
constexpr float kDt = 0.0625f;

class SelectVisibilityTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
    selectable_ = Engine::SceneObject::Create("Item")->AddComponent<Engine::TouchSelectable>();
  }

  Ref<Engine::TouchSelectable> selectable_;
};

TEST_F(SelectVisibilityTest, ActiveIfNotSelectedShowsItsObjectOnlyWhenTheTimeRunsOutFirst) {
  struct Case {
    const char* name;
    float waitTime;
    int selectAfterFrames;  // -1: never
    bool shown;
    int framesToComplete;
  };
  // With 0.25 s the time is reached in frame 4 and the run completes in frame 5. A selection made
  // ahead of frame 2 completes it in frame 3, one frame later in both cases.
  const std::vector<Case> cases = {
      {"picked up in time", 0.25f, 2, false, 3},
      {"never picked up", 0.25f, -1, true, 5},
      {"picked up in the frame the time runs out: the time test comes first", 0.25f, 4, true, 5},
      {"no time at all: shown at entering", 0.0f, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The selectable is shared by the cases, so a pick-up from the one before must be undone.
    selectable_->SetSelected(false);
    auto hint = Engine::SceneObject::Create("Hint");
    hint->SetActive(false);
    auto step = Engine::SceneObject::Create("Step")->AddComponent<ActiveIfNotSelected>();
    step->selectable = selectable_;
    step->activeObject = hint;
    step->waitTime = c.waitTime;
    if (c.selectAfterFrames == 0) selectable_->SetSelected(true);
    auto run = step->Execute({});
    int frames = 0;
    // The limit of ten frames turns a run that never completes into a failed check instead of an
    // endless loop.
    while (!run.IsCompleted() && frames < 10) {
      ++frames;
      if (frames == c.selectAfterFrames) selectable_->SetSelected(true);
      EngineTest::StepFrames(1, kDt);
    }
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(frames, c.framesToComplete);
    EXPECT_EQ(hint->ActiveSelf(), c.shown);
  }
}

TEST_F(SelectVisibilityTest, FadeOnSelectCrossFadesAtPickUpAndBackAtAReleaseWhileSelected) {
  auto object = Engine::SceneObject::Create("Looks");
  auto before = Engine::SceneObject::Create("Before")->AddComponent<Engine::SpriteRenderer>();
  auto after = Engine::SceneObject::Create("After")->AddComponent<Engine::SpriteRenderer>();
  auto color = after->GetColor();
  color.a = 0.0f;
  after->SetColor(color);
  // Inactive while the component is added and filled, so it first comes on with its selectable and
  // sprites in place.
  object->SetActive(false);
  auto fade = object->AddComponent<FadeOnSelect>();
  fade->selectable = selectable_;
  fade->before = before;
  fade->after = after;
  // Four frames, so each Hold of six outlasts a fade and the checks see its end value.
  fade->duration = 4 * kDt;
  object->SetActive(true);

  FingerScript fingers;
  fingers.Press(0, {100, 100}).Hold(6, kDt).Release(0).Hold(6, kDt);
  EXPECT_EQ(before->GetColor().a, 1.0f) << "a press that selects nothing fades nothing";

  fingers.Press(0, {100, 100});
  selectable_->SetSelected(true);  // as the touch layer would during the down
  fingers.Hold(6, kDt);
  EXPECT_FLOAT_EQ(before->GetColor().a, 0.0f);
  EXPECT_FLOAT_EQ(after->GetColor().a, 1.0f);

  fingers.Release(0).Hold(6, kDt);
  EXPECT_FLOAT_EQ(before->GetColor().a, 1.0f) << "still selected at the release: back to the first look";
  EXPECT_FLOAT_EQ(after->GetColor().a, 0.0f);

  // A selection dropped with the release leaves the "after" look in place.
  fingers.Press(0, {100, 100}).Hold(6, kDt);
  selectable_->SetSelected(false);
  fingers.Release(0).Hold(6, kDt);
  EXPECT_FLOAT_EQ(after->GetColor().a, 1.0f);
}

}  // namespace
