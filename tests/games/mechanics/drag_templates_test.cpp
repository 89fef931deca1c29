/*
 * Loads one level written as JSON that uses axis, coupled and rotate drags, and checks that its
 * values arrive in the created components. The path runs from text to JSON, from JSON to a
 * template, from the template to live objects, and then to a lookup of the components below the
 * root. It covers enum names, lists, references by id, defaults for fields left out, and values
 * worked out while the objects are created.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "games/mechanics/axis_drags/multi_direction_drag.hpp"
#include "games/mechanics/axis_drags/plug_drag.hpp"
#include "games/mechanics/axis_drags/push_drag.hpp"
#include "games/mechanics/coupled_drags/group_drag.hpp"
#include "games/mechanics/coupled_drags/linked_drag.hpp"
#include "games/mechanics/rotate_drags/drag_rotate.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

namespace Axis = Games::Mechanics::AxisDrags;
namespace Coupled = Games::Mechanics::CoupledDrags;

class DragTemplatesTest : public TestSupport::VisualFlowTest {
 protected:
  // Types are registered before the template names them, and the camera exists before Instantiate,
  // because DragRotate takes a screen position at creation.
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    TestSupport::CreateMainCamera();
  }
};

// The drags as level designers write them: enums by name, lists, references by local id, and
// creation steps that read the template's values.
TEST_F(DragTemplatesTest, DragsLoadFromALevelTemplate) {
  // The id plug serves both fields that want a transform and fields that want the object, and the
  // steps on the second child refer to components on the first.
  constexpr const char* kLevel = R"({
    "name": "Level", "children": [
      {"name": "Plug", "id": "plug", "transform": {"position": [1, 2, 0]}, "components": [
        {"type": "VisualFlow.Areas.BoxArea", "id": "plugArea"},
        {"type": "Engine.TweenAnimation", "id": "shake", "fields": {"animationType": "LocalMove",
          "endValue": [0.1, 0, 0], "isRelative": true, "duration": 0.2, "loops": -1, "loopType": "Yoyo"}},
        {"type": "Games.Mechanics.LinkedObject", "id": "link", "fields": {"selectArea": "plugArea",
          "moveTransform": "plug", "reverseGroup": true, "winPosY": 1.5}}]},
      {"name": "Steps", "components": [
        {"type": "Games.Mechanics.DragToPlug", "fields": {"selectArea": "plugArea", "dragObject": "plug",
          "winDirection": "Down", "shakeAnim": "shake", "chargeDuration": 3}},
        {"type": "Games.Mechanics.MultipleDirectionDrag", "fields": {"dragDirections": ["Up", "Left"]}},
        {"type": "Games.Mechanics.DragToPush", "fields": {"speed": 4}},
        {"type": "Games.Mechanics.DragRotate", "fields": {"rotatedTransform": "plug", "winAngle": -30}},
        {"type": "Games.Mechanics.DragToMoveGroup", "fields": {"dragDirection": "Down", "moveSpeed": 2}},
        {"type": "Games.Mechanics.DragToMoveLinkedObjects", "fields": {"linkedObjects": ["link"],
          "vertical": false}},
        {"type": "Games.Mechanics.DragToMoveObjectInPath", "fields": {"orientation": "Horizontal"}},
        {"type": "Games.Mechanics.HoldToMoveTarget", "fields": {"holdTarget": 2}},
        {"type": "Games.Mechanics.DustEffect", "fields": {"selectArea": "plugArea"}}]}
    ]
  })";
  std::string error;
  // Malformed text would throw from the JSON parser; a template that is refused gives an empty
  // result with the reason in error, hence the check before the dereference.
  auto level = Engine::Template::Parse(nlohmann::json::parse(kLevel), "level.json", error);
  ASSERT_TRUE(level) << error;
  auto root = Engine::Instantiate(*level);
  ASSERT_TRUE(root);

  // Each step type occurs once in the level, so a search from the root finds the intended
  // component.
  auto plug = root->GetComponentInChildren<Axis::DragToPlug>();
  ASSERT_TRUE(plug);
  EXPECT_EQ(plug->winDirection, Axis::WinDirection::Down);
  EXPECT_TRUE(plug->shakeAnim);
  EXPECT_FLOAT_EQ(plug->chargeDuration, 3.0f);
  EXPECT_FLOAT_EQ(plug->tweenDuration, 0.5f) << "the default";
  const auto directions = root->GetComponentInChildren<Axis::MultipleDirectionDrag>()->dragDirections;
  EXPECT_EQ(directions, (std::vector<Axis::DragDirection>{Axis::DragDirection::Up, Axis::DragDirection::Left}));
  // The template sets speed; tempSpeed is filled from it by the creation step.
  EXPECT_FLOAT_EQ(root->GetComponentInChildren<Axis::DragToPush>()->tempSpeed, 4.0f) << "copied at creation";
  auto rotate = root->GetComponentInChildren<Games::Mechanics::RotateDrags::DragRotate>();
  // The plug stands at (1, 2), and at 192 pixels a unit around (540, 960) that is (732, 1344). The
  // turned object must therefore have its position before this value is taken.
  EXPECT_EQ(rotate->pivotScreenPosition, Engine::Vector2(540 + 192, 960 + 2 * 192)) << "taken at creation";
  // Neither this nor startAngle appears in the template, so both lines pin defaults.
  EXPECT_FLOAT_EQ(rotate->rotateSpeed, 30.0f);
  EXPECT_FLOAT_EQ(rotate->startAngle, 50.0f);
  EXPECT_EQ(root->GetComponentInChildren<Coupled::DragToMoveGroup>()->dragDirection, Coupled::DragDir::Down);
  auto linked = root->GetComponentInChildren<Coupled::DragToMoveLinkedObjects>();
  ASSERT_EQ(linked->linkedObjects.size(), 1u);
  EXPECT_TRUE(linked->linkedObjects[0]->reverseGroup);
  EXPECT_FLOAT_EQ(root->GetComponentInChildren<Axis::HoldToMoveTarget>()->holdTarget, 2.0f);
  EXPECT_TRUE(root->GetComponentInChildren<Coupled::DustEffect>()->selectArea);
}

}  // namespace
