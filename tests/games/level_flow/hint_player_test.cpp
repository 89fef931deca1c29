/*
 * Drives a hint player through requests and checks which hint answers: the earliest one whose step
 * is not done, with finished or destroyed ones dropped. Hints append their object's name to a
 * shared trace, so the string a request returns shows both which hint ran and that no other did.
 * Completing a hand step between requests changes what the next one may show. The last two tests
 * cover a running hint whose level is destroyed and the rebuilding of the list from the children.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "games/hint/hint_player.hpp"
#include "tests/games/level_flow/level_flow_fixture.hpp"

namespace {

using namespace GamesTests;
using Engine::Ref;
using Games::HintPlayer;

// A level root with a hint player over hints A, B and C, each about its own hand step.
class HintPlayerTest : public LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    level = Engine::SceneObject::Create("Level");
    // The level stays inactive until the player's list is filled: activation is when the player
    // takes its working copy, so hints pushed later would not be in it.
    level->SetActive(false);
    for (const char* name : {"A", "B", "C"}) {
      auto object = Engine::SceneObject::Create(name, &level->GetTransform());
      auto step = object->AddComponent<HandStep>();
      auto hint = object->AddComponent<TracingHint>();
      hint->hintedAction = step;
      hint->trace = &trace;
      steps.push_back(step);
      hints.push_back(hint);
    }
    player = level->AddComponent<HintPlayer>();
    for (const auto& hint : hints) player->hints.push_back(hint);
    level->SetActive(true);
  }

  // The trace is emptied first, so the result belongs to this request alone. The run has to finish
  // within the call, which rules out hints with `waits` set.
  std::string Request() {
    trace.clear();
    auto run = player->ShowNextHint();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    return trace;
  }
  void Do(int step) { ASSERT_TRUE(steps[static_cast<size_t>(step)]->Execute({}).IsCompletedSuccessfully()); }

  Ref<Engine::SceneObject> level;
  Ref<HintPlayer> player;
  std::vector<Ref<HandStep>> steps;
  std::vector<Ref<TracingHint>> hints;
  std::string trace;
};

TEST_F(HintPlayerTest, PlaysTheFirstHintWhoseStepIsNotDone) {
  EXPECT_EQ(Request(), "A;");
  EXPECT_EQ(Request(), "A;") << "asking again before the step is done shows the same hint";
  Do(1);
  Do(2);
  EXPECT_EQ(Request(), "A;") << "later hints wait behind the first one";
  EXPECT_EQ(player->availableHints.size(), 1u) << "B and C left at that request";
  Do(0);
  EXPECT_EQ(Request(), "");
  EXPECT_FALSE(player->HasHint());
  EXPECT_EQ(Request(), "");
}

TEST_F(HintPlayerTest, MovesOnWhenTheFirstStepIsDoneAndIgnoresLaterTemplateChanges) {
  // Requests work from availableHints, filled at activation, so emptying `hints` here must change
  // nothing.
  player->hints.clear();
  Do(0);
  EXPECT_EQ(Request(), "B;");
  // A has left; B stays although it was just shown, because showing a hint does not finish its
  // step.
  EXPECT_EQ(player->availableHints.size(), 2u);
  Engine::Object::DestroyImmediate(hints[1]->GetSceneObject().SelfRef());
  EXPECT_EQ(Request(), "C;") << "a hint destroyed with its objects is dropped";
}

TEST_F(HintPlayerTest, ARunningHintStopsWhenItsLevelGoes) {
  // A hint kept outside the level (on a shared object) outlives the level's player.
  auto shared = Engine::SceneObject::Create("Shared hint");
  auto hint = shared->AddComponent<TracingHint>();
  hint->hintedAction = steps[0];
  hint->trace = &trace;
  hint->waits = true;
  // Goes in front of A, which has the same undone step and would otherwise be chosen. Since it
  // waits on a condition that is never true, cancellation is its one way to end.
  player->availableHints.insert(player->availableHints.begin(), hint);
  auto run = player->ShowNextHint();
  StepFrames(2);
  EXPECT_FALSE(run.IsCompleted());
  Engine::Object::DestroyImmediate(level);
  StepFrames(2);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_EQ(trace, "Shared hint;");
}

TEST_F(HintPlayerTest, GetHintsGathersTheHintsOfActiveChildren) {
  hints[2]->GetSceneObject().SetActive(false);
  player->GetHints();
  // SetUp had put three hints in the list, so two means it was rebuilt, not added to.
  ASSERT_EQ(player->hints.size(), 2u);
  EXPECT_TRUE(player->hints[0] == hints[0]);
  EXPECT_TRUE(player->hints[1] == hints[1]);
}

}  // namespace
