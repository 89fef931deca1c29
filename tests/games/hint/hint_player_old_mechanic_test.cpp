/*
 * Checks which hint the old-mechanic player offers and how a request ends. The fixture builds a
 * level with three hints, each tied to a step of its own, and tests finish steps by hand before or
 * during a request. Finished or destroyed hints leave the available list when the next hint is
 * requested, so the tests look at that list only after a request. Frames are stepped where a
 * running request has to notice a change.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "games/hint/old_mechanic/hint_player_old_mechanic.hpp"
#include "games/mechanics/hint/path_hintable.hpp"
#include "tests/games/level_flow/level_flow_fixture.hpp"

namespace {

using namespace GamesTests;
using Engine::Ref;
using Games::HintPlayerOldMechanic;
using Games::Mechanics::Hints::ShowHintPathOldMechanic;

// A hand-driven step that also carries a path, so one component serves as both the action to
// finish and the path its hint shows.
class PathStep final : public HandStep, public Games::Hint::IPathHintable {
 public:
  const std::vector<Engine::Vector3>& Path() const override { return points; }
  std::vector<Engine::Vector3> points = {{0, 0, 0}, {1, 0, 0}};
};

// A level root with an old-mechanic hint player over hints A, B and C, each about its own step.
class HintPlayerOldMechanicTest : public LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    Build();
  }
  // A fresh level; the objects of an earlier one stay where they are.
  void Build() {
    steps.clear();
    hints.clear();
    level = Engine::SceneObject::Create("Level", nullptr, false);
    for (const char* name : {"A", "B", "C"}) {
      auto object = Engine::SceneObject::Create(name, &level->GetTransform());
      auto step = object->AddComponent<PathStep>();
      auto hint = object->AddComponent<ShowHintPathOldMechanic>();
      hint->hintedAction = step;
      hint->renderer =
          Engine::SceneObject::Create(std::string(name) + " picture")->AddComponent<Engine::SpriteRenderer>();
      hint->moveDuration = 1.0f;
      steps.push_back(step);
      hints.push_back(hint);
    }
    player = level->AddComponent<HintPlayerOldMechanic>();
    for (const auto& hint : hints) player->hints.push_back(hint);
    // Switched on last, when the hints have their step and picture and the player has its list.
    level->SetActive(true);
  }

  // The step has to finish within the call itself, so callers need no frame before they rely on
  // it.
  void Do(size_t step) { ASSERT_TRUE(steps[step]->Execute({}).IsCompletedSuccessfully()); }
  // The hints whose run is going on.
  std::string Running() const {
    std::string names;
    // Names are joined in build order without a separator, so "B" also proves that A and C are
    // idle; two runs at once would read "AB".
    for (const auto& hint : hints)
      if (hint && hint->IsExecuting()) names += hint->GetSceneObject().Name();
    return names;
  }

  Ref<Engine::SceneObject> level;
  Ref<HintPlayerOldMechanic> player;
  std::vector<Ref<PathStep>> steps;
  std::vector<Ref<ShowHintPathOldMechanic>> hints;
};

// One row: the indexes of the steps finished beforehand, the expected Running() text (empty when
// nothing is shown), and how many hints stay available, the shown one included.
struct Offer {
  std::set<size_t> done;
  std::string shown;
  size_t left;
};

TEST_F(HintPlayerOldMechanicTest, OffersTheFirstHintWhoseStepIsNotDone) {
  const std::vector<Offer> cases = {
      {{}, "A", 3},
      {{0}, "B", 2},
      {{1, 2}, "A", 1},  // later hints wait behind the first; done ones leave at this request
      {{0, 1, 2}, "", 0},
  };
  for (const Offer& offer : cases) {
    // Finished steps would carry over to the next row, so each row gets a new level.
    Build();
    for (const size_t step : offer.done) Do(step);
    auto request = player->ShowNextHint();
    EXPECT_EQ(Running(), offer.shown) << "done: " << offer.done.size();
    EXPECT_EQ(player->availableHints.size(), offer.left);
    EXPECT_EQ(request.IsCompleted(), offer.shown.empty()) << "a shown hint runs until its step is done";
    // With nothing left to offer, asking again is harmless: the request completes at once.
    if (offer.shown.empty()) {
      EXPECT_FALSE(player->HasHint());
      EXPECT_TRUE(player->ShowNextHint().IsCompletedSuccessfully());
    }
  }
}

TEST_F(HintPlayerOldMechanicTest, ARequestEndsWhenTheStepIsDoneOrTheHintIsCancelled) {
  auto request = player->ShowNextHint();
  StepFrames(3);
  Do(0);
  StepFrames(1);
  EXPECT_TRUE(request.IsCompletedSuccessfully());

  // A's step is done by now, so this request moves on to B.
  auto next = player->ShowNextHint();
  EXPECT_EQ(Running(), "B");
  player->CancelHint();
  StepFrames(1);
  // Cancelling ends the request as canceled and hides the picture, yet the hint itself still
  // counts as executing.
  EXPECT_TRUE(next.IsCanceled());
  EXPECT_EQ(Running(), "B") << "a cancelled step stays stopped, not completed";
  EXPECT_FALSE(hints[1]->renderer->Enabled());

  Engine::Object::DestroyImmediate(hints[1]->GetSceneObject().SelfRef());
  // A is done and B destroyed, which leaves C alone; its request is still running and is not
  // awaited here.
  player->ShowNextHint().Forget();
  EXPECT_EQ(player->availableHints.size(), 1u) << "a hint destroyed with its objects is dropped";
}

TEST_F(HintPlayerOldMechanicTest, GetHintsGathersTheOldPathHintsOfActiveChildren) {
  hints[2]->GetSceneObject().SetActive(false);
  player->GetHints();
  // The list held three hints before the call, so two afterwards means it was rebuilt, not
  // appended to.
  ASSERT_EQ(player->hints.size(), 2u);
  EXPECT_TRUE(player->hints[0] == hints[0]);
  EXPECT_TRUE(player->hints[1] == hints[1]);
}

}  // namespace
