/*
 * Gives the pool tests a scene with one PoolManager and a separate root object, plus a component
 * that counts its own awakenings. A test turns MakeTemplate's result into copies through
 * PoolManager's static calls, then compares Marker::awakes before and after to see whether a copy
 * was made or reused.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "engine/templates/template.hpp"
#include "kel/pooling/pool_manager.hpp"
#include "kel/pooling/register_pooling_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace PoolTests {

// Counts its creation steps, so tests can tell a pooled reuse from a fresh copy.
class Marker : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  static inline int awakes = 0;

 protected:
  void Awake() override { ++awakes; }
};

class PoolTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    Engine::RegisterEngineTypes();
    Kel::Pooling::RegisterPoolingTypes(Engine::TypeRegistry::Instance());
    Engine::TypeRegistry::Instance().Register<Marker>("Tests.Marker");
    // The counter is static and outlives a test, so it starts again from zero here.
    Marker::awakes = 0;
    auto keeperObject = Engine::SceneObject::Create("Pools");
    rootObject = Engine::SceneObject::Create("PoolRoot");
    keeper = keeperObject->AddComponent<Kel::Pooling::PoolManager>();
    keeper->root = rootObject->TransformRef();
  }
  static std::shared_ptr<Engine::Template> MakeTemplate(const std::string& name, const std::string& extra = "") {
    std::string error;
    // The extra text lands inside the components array after the Marker entry, so it must begin
    // with a comma.
    auto parsed = Engine::Template::Parse(
        Engine::Json::parse(R"({"name": ")" + name + R"(", "components": [{"type": "Tests.Marker"})" + extra + "]}"),
        name + ".json", error);
    EXPECT_TRUE(parsed) << error;
    return parsed;
  }
  Engine::Ref<Kel::Pooling::PoolManager> keeper;
  Engine::Ref<Engine::SceneObject> rootObject;
};

}  // namespace PoolTests
