#pragma once
#include "engine/core/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace PhysicsTests {

// A fresh engine, and one call to make an object at a position and layer carrying one collider.
class PhysicsTest : public TestSupport::EngineTest {
 protected:
  template <class T>
  Engine::Ref<T> Make(const char* name, const Engine::Vector3& pos, int layer = 0) {
    auto go = Engine::SceneObject::Create(name);
    go->GetTransform().SetPosition(pos);
    go->SetLayer(layer);
    return go->AddComponent<T>();
  }
};

}  // namespace PhysicsTests
