#pragma once
#include <string>
#include <utility>

#include "engine/core/scene_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "games/mechanics/find_sort_match/target_area.hpp"
#include "games/mechanics/slot_drags/label_drag.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace MechanicTests {

// A level scene for the drags that fill slots: the main camera, slots on their own layer (so a
// search under an item never finds the item itself) and a finger script.
class SlotSceneTest : public TestSupport::VisualFlowTest {
 protected:
  static constexpr int kSlotLayer = 8;
  static constexpr int kSlotMask = 1 << kSlotLayer;

  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    camera = TestSupport::CreateMainCamera();
  }

  Engine::Vector2 ScreenOf(const Engine::Vector3& world) const {
    const Engine::Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }

  static Engine::Ref<Games::Mechanics::FindSortMatch::TargetArea> MakeSlot(const std::string& group,
                                                                           const Engine::Vector3& at) {
    auto node = Engine::SceneObject::Create("slot " + group);
    node->SetLayer(kSlotLayer);
    node->GetTransform().SetPosition(at);
    auto box = node->AddComponent<Engine::BoxCollider2D>();
    box->SetSize({1, 1});
    box->SetIsTrigger(true);  // falling items pass through
    auto slot = node->AddComponent<Games::Mechanics::FindSortMatch::TargetArea>();
    slot->isEmpty = true;
    slot->areaGroup = group;
    return slot;
  }

  static Engine::Ref<Games::Mechanics::DragTarget> Label(Engine::SceneObject& object, std::string label) {
    auto target = object.AddComponent<Games::Mechanics::DragTarget>();
    target->label = std::move(label);
    return target;
  }

  // A press on the item, moves that carry it (as its drag-translate component would) frame by
  // frame, and no release yet.
  void PressAndCarry(Engine::Transform& item, const Engine::Vector3& to, int frames = 3) {
    fingers.Press(0, ScreenOf(item.Position())).Step();
    Carry(item, to, frames);
  }
  // Moves of the finger that holds the item, carrying it along.
  void Carry(Engine::Transform& item, const Engine::Vector3& to, int frames = 3) {
    const Engine::Vector3 from = item.Position();
    for (int i = 1; i <= frames; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(frames);
      item.SetPosition(from + (to - from) * t);
      fingers.Move(0, ScreenOf(item.Position())).Step();
    }
  }

  Engine::Ref<Engine::Camera> camera;
  TestSupport::FingerScript fingers;
};

}  // namespace MechanicTests
