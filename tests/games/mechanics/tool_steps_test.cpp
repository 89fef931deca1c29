/*
 * Drives a tool manager by hand, calling its finger handlers directly, and counts the hearts it
 * takes through the "minusheart" broadcast. The fixture wires one work area, three tools and three
 * step starters while the manager's object is inactive, then turns it on. A press in these tests
 * is Down, some MoveTo calls, then Up, in that order, because the manager keeps per-press state
 * between them. The step tests run StartStep and EndStep against the same manager, whose
 * currentStep decides which tool is right.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/touch/finger.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "games/mechanics/tools/tool_steps.hpp"
#include "games/register_game_types.hpp"
#include "kel/event_system/messenger.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/areas/box_area.hpp"

namespace {

using namespace Games::Mechanics;
using Engine::Ref;
using Engine::SceneObject;
using Engine::TouchSelectable;
using Kel::EventSystem::Callback;
using Kel::EventSystem::Messenger;

// A tool level of three tools and three steps, a work area of 2 x 2 at the origin, and the hearts
// the in-level display would take counted.
class ToolStepsTest : public TestSupport::VisualFlowTest {
 protected:
  // The level object stays inactive until its area, tools and starters are filled in, because the
  // manager opens step 0 as it comes on and needs the starters by then. Tools begin at x = 5, well
  // outside the area, so nothing is charged before a test moves one in.
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    Messenger::AddListener("minusheart", heartListener_);
    auto areaObject = SceneObject::Create("work area");
    auto area = areaObject->AddComponent<VisualFlow::Areas::BoxArea>();
    area->size = {2, 2};
    auto managerObject = SceneObject::Create("level");
    managerObject->SetActive(false);
    manager = managerObject->AddComponent<ToolOptionLevelManager>();
    manager->interactArea = area;
    for (int k = 0; k < 3; ++k) {
      auto tool = SceneObject::Create("tool " + std::to_string(k));
      tool->GetTransform().SetPosition({5, 0, 0});
      manager->tools.push_back(tool->AddComponent<TouchSelectable>());
      manager->starters.push_back(SceneObject::Create("start")->AddComponent<StartStep>());
    }
    managerObject->SetActive(true);
  }
  void TearDown() override {
    Messenger::RemoveListener("minusheart", heartListener_);
    VisualFlowTest::TearDown();
  }

  // A press: select `held` tools, the down (handled at the end of its frame), then moves.
  void Down(std::vector<int> held) {
    for (int k : held) manager->tools[static_cast<size_t>(k)]->Select();
    manager->FingerDownHandler(finger_);
  }
  // Moves the tool first and reports the finger afterwards, so the manager judges the new
  // position. The finger itself carries no position here.
  void MoveTo(int k, Engine::Vector3 position) {
    manager->tools[static_cast<size_t>(k)]->GetTransform().SetPosition(position);
    manager->FingerUpdateHandler(finger_);
  }
  void Up() {
    for (auto& tool : manager->tools) tool->Deselect();
    manager->FingerUpHandler(finger_);
  }

  Ref<ToolOptionLevelManager> manager;
  int hearts = 0;

 private:
  Engine::Finger finger_;
  // Kept as a member so that TearDown can remove the very callback SetUp added. It captures the
  // fixture, so it must be gone from the messenger before the fixture is.
  Callback<> heartListener_{[this] { ++hearts; }};
};

TEST_F(ToolStepsTest, AWrongToolCostsOneHeartPerPressWithPulseAndSound) {
  EXPECT_TRUE(manager->starters[0]->stepStarted) << "step 0 opens with the manager";
  EXPECT_FALSE(manager->starters[1]->stepStarted);

  Down({1});
  EXPECT_EQ(manager->selectedTool.Get(), manager->tools[1].Get());
  MoveTo(1, {3, 0, 0});
  EXPECT_EQ(hearts, 0) << "not on the work area yet";
  // x = 0.5 lies inside the area and x = 3 outside, so this is the entry that costs the heart. The
  // two moves after it leave and enter again without a second charge.
  MoveTo(1, {0.5f, 0, 0});
  MoveTo(1, {3, 0, 0});
  MoveTo(1, {0, 0, 0});
  EXPECT_EQ(hearts, 1) << "off and on again in the same press costs nothing more";
  EXPECT_EQ(Vibration().strongPulses, 1);
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"SFX_Game_Failure"}));
  Up();
  EXPECT_FALSE(manager->selectedTool);
  EXPECT_TRUE(manager->isAreaEmpty);

  // The tool still lies at the origin from the last press, so the new heart comes from the new
  // press and not from a new position.
  Down({1});
  MoveTo(1, {0, 0, 0});
  EXPECT_EQ(hearts, 2) << "a new press costs another heart";
  Up();

  Down({0});
  MoveTo(0, {0, 0, 0});
  EXPECT_EQ(hearts, 2) << "the right tool is the step's own business";
  Up();
}

TEST_F(ToolStepsTest, TwoWrongToolsHeldTogetherCostTwoHeartsAndNoToolCostsNone) {
  Down({});
  manager->tools[2]->Select();  // selected by other means after the down
  MoveTo(2, {0, 0, 0});
  EXPECT_EQ(hearts, 0) << "a press that picked no tool never punishes";
  Up();

  Down({1, 2});
  EXPECT_EQ(manager->selectedTool.Get(), manager->tools[1].Get()) << "the first in list order is held";
  // Tool 2 already lies on the area from the press before, so one update finds both wrong tools.
  MoveTo(1, {0, 0, 0});
  EXPECT_EQ(hearts, 2);
  Up();
}

TEST_F(ToolStepsTest, StepsOpenInTurnAndTheLastStaysCurrent) {
  auto start1 = manager->starters[1];
  // Step 1 is not open yet, so this run stays pending over the two frames. EndStep moves
  // currentStep from 0 to 1, and the run notices it one frame later.
  auto waiting = start1->Execute({});
  StepFrames(2);
  EXPECT_FALSE(waiting.IsCompleted());
  auto end = SceneObject::Create("end")->AddComponent<EndStep>();
  end->toolOptionLevelManager = manager;
  EXPECT_TRUE(end->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(manager->currentStep, 1);
  StepFrames(1);
  EXPECT_TRUE(waiting.IsCompletedSuccessfully());

  // Tool 0 is now wrong, tool 1 right.
  Down({0});
  MoveTo(0, {0, 0, 0});
  EXPECT_EQ(hearts, 1);
  Up();

  // The first call goes from step 1 to step 2. The other two find no further starter, leave the
  // index alone and still complete, so a sequence that ends the last step does not hang.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(end->Execute({}).IsCompletedSuccessfully());
  EXPECT_EQ(manager->currentStep, 2) << "the last step stays current";

  // Off and on again keeps the step; step 0's starter is open already.
  manager->SetEnabled(false);
  manager->SetEnabled(true);
  EXPECT_EQ(manager->currentStep, 2);
  EXPECT_TRUE(manager->starters[0]->stepStarted);
  auto again = manager->starters[0]->Execute({});
  StepFrames(1);
  EXPECT_TRUE(again.IsCompletedSuccessfully()) << "an opened step stays open";
}

TEST_F(ToolStepsTest, AStepBeyondTheToolListHasNoRightToolAndNoStartersDoNotFail) {
  // Four starters against three tools: three NextStep calls lead from 0 to 3, an index with no
  // tool behind it.
  manager->starters.push_back(SceneObject::Create("start 3")->AddComponent<StartStep>());
  for (int i = 0; i < 3; ++i) manager->NextStep();
  EXPECT_EQ(manager->currentStep, 3);
  Down({0, 1, 2});
  // Tools 1 and 2 are still at x = 5. One tool on the area is enough to charge for the three that
  // are selected.
  MoveTo(0, {0, 0, 0});
  EXPECT_EQ(hearts, 3) << "every selected tool is wrong";
  Up();

  auto bare = SceneObject::Create("bare level");
  bare->SetActive(false);
  auto empty = bare->AddComponent<ToolOptionLevelManager>();
  bare->SetActive(true);  // no starters: an error line, no failure
  empty->NextStep();
  EXPECT_EQ(empty->currentStep, 0);
}

}  // namespace
