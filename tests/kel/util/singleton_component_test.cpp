/*
 * Checks how a component type keeps track of its single instance: registration, duplicates,
 * lookup, loss and creation from a template. The bookkeeping sits in a registry per type, which
 * counts live instances and remembers one of them, and the tests read it beside the public lookup.
 * Counts are compared as absolute numbers, so a test has to start with no instance left over.
 */
#include "kel/util/singleton_component.hpp"
#include "engine/runtime/register_engine_types.hpp"

#include <gtest/gtest.h>

#include "engine/core/object.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/templates/template.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using Kel::Util::SingletonComponent;
using Kel::Util::SingletonRegistry;

class Keeper : public SingletonComponent<Keeper> {
 public:
  // Counts runs of the hook, which lets tests tell the first instance, with 1, from a duplicate,
  // with 0.
  void AwakeSingleton() { ++awakeCalls; }
  bool WantsFrameSteps() const override { return false; }
  int awakeCalls = 0;
};

// Opts out of the lookup.
class Bystander : public SingletonComponent<Bystander> {
 public:
  bool IsSingletonObject() const override { return false; }
};

class Plain : public Engine::Component {};

class SingletonComponentTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    Engine::RegisterEngineTypes();
    auto& registry = Engine::TypeRegistry::Instance();
    // The strings must match the component types named in the JSON of the auto-create tests.
    registry.Register<Keeper>("Tests.Keeper").Method("AwakeSingleton", &Keeper::AwakeSingleton);
    registry.Register<Plain>("Tests.Plain");
  }
  static std::shared_ptr<Engine::Template> Parse(const char* text) {
    std::string error;
    auto parsed = Engine::Template::Parse(Engine::Json::parse(text), "test", error);
    // Records a failure but does not stop, so the caller still receives the empty pointer. ASSERT
    // is no option in a function that returns a value.
    EXPECT_TRUE(parsed) << error;
    return parsed;
  }
};

TEST_F(SingletonComponentTest, SecondInstanceIsLoggedOnceAndLookupFallsBackToTheSurvivor) {
  auto a = SceneObject::Create("A")->AddComponent<Keeper>();
  auto b = SceneObject::Create("B")->AddComponent<Keeper>();

  // Comparing the whole list proves that there was exactly one message, not merely that it
  // occurred.
  EXPECT_EQ(LogCapture().Messages(LogLevel::Info),
            std::vector<std::string>{"More than one instance of SingletonComponent Keeper"});
  EXPECT_EQ(SingletonRegistry<Keeper>::GlobalInstanceCount(), 2);
  EXPECT_EQ(Keeper::Instance(), a);
  EXPECT_EQ(SingletonRegistry<Keeper>::Live(), a.Get());
  // One message per type until the count falls back to zero.
  EXPECT_EQ(a->awakeCalls, 1);
  EXPECT_EQ(b->awakeCalls, 0);

  // Destroying the object takes its component along, and the count drops from 2 to 1.
  Engine::Object::DestroyImmediate(a->SceneObjectRef());
  EXPECT_EQ(SingletonRegistry<Keeper>::GlobalInstanceCount(), 1);
  // The registration still names the dead first instance until a lookup replaces it.
  EXPECT_TRUE(SingletonRegistry<Keeper>::RegisteredInstance().SameTarget(Engine::Ref<Keeper>(a)));
  EXPECT_EQ(SingletonRegistry<Keeper>::Live(), nullptr);  // no lookup: the dead one is not live
  // This lookup changes state: it finds b and registers it in place of the dead instance. That is
  // why Live gives null just before it and b just after.
  EXPECT_EQ(Keeper::Instance(), b);
  EXPECT_EQ(SingletonRegistry<Keeper>::Live(), b.Get());
  EXPECT_EQ(b->awakeCalls, 0);  // the flag was not re-armed: one instance still counted
}

TEST_F(SingletonComponentTest, LastDestroyReArmsTheMessage) {
  auto a = SceneObject::Create("A")->AddComponent<Keeper>();
  EXPECT_EQ(a->awakeCalls, 1);
  // Here the count goes from 1 to 0, unlike the test above where b remained. Reaching zero re-arms
  // the hook, so the next instance gets its own call.
  Engine::Object::DestroyImmediate(a->SceneObjectRef());
  EXPECT_EQ(SingletonRegistry<Keeper>::GlobalInstanceCount(), 0);
  EXPECT_EQ(Keeper::DoesInstanceExist(), nullptr);
  EXPECT_EQ(SingletonRegistry<Keeper>::Live(), nullptr);

  auto c = SceneObject::Create("C")->AddComponent<Keeper>();
  EXPECT_EQ(c->awakeCalls, 1);
  EXPECT_EQ(Keeper::Instance(), c);
}

TEST_F(SingletonComponentTest, MissIsLoggedOnlyWhenAsked) {
  // Both lookups miss silently; only the explicit activation below reports the missing instance as
  // an error.
  EXPECT_EQ(Keeper::DoesInstanceExist(), nullptr);
  EXPECT_EQ(Keeper::Instance(), nullptr);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);

  Keeper::ActivateSingletonInstance();
  EXPECT_EQ(LogCapture().Messages(LogLevel::Error),
            std::vector<std::string>{"No singleton component Keeper found in the scene."});
}

TEST_F(SingletonComponentTest, NonSingletonObjectNeitherRegistersNorIsFound) {
  SceneObject::Create("X")->AddComponent<Bystander>();
  EXPECT_EQ(SingletonRegistry<Bystander>::GlobalInstanceCount(), 0);
  EXPECT_EQ(Bystander::DoesInstanceExist(), nullptr);
}

TEST_F(SingletonComponentTest, InactiveObjectIsRegisteredOnlyOnceActivated) {
  auto go = SceneObject::Create("Late", nullptr, false);
  auto keeper = go->AddComponent<Keeper>();
  EXPECT_EQ(Keeper::DoesInstanceExist(), nullptr);  // inactive objects are not searched
  go->SetActive(true);
  EXPECT_EQ(Keeper::DoesInstanceExist(), keeper);
  // The hook ran once in total, although the component was added before the object became active.
  EXPECT_EQ(keeper->awakeCalls, 1);
}

TEST_F(SingletonComponentTest, AutoCreateCopiesTheTemplateOnceUnderItsName) {
  Keeper::SetSingletonAutoCreate(Parse(R"({"name": "KeeperTemplate", "components": [{"type": "Tests.Keeper"}]})"));

  // No instance exists yet, so this call copies the template. The second call returns the same
  // component, and the count stays at 1.
  auto first = Keeper::Instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetSceneObject().Name(), "KeeperTemplate");
  EXPECT_TRUE(first->GetSceneObject().ActiveInHierarchy());
  EXPECT_EQ(first->awakeCalls, 1);
  EXPECT_EQ(Keeper::Instance(), first);
  EXPECT_EQ(SingletonRegistry<Keeper>::GlobalInstanceCount(), 1);  // no second copy
}

TEST_F(SingletonComponentTest, AutoCreateTemplateWithoutTheComponentIsLogged) {
  // The template parses and can be copied but holds only Plain. The lookup therefore ends with
  // null and an error, not with an object lacking the component.
  Keeper::SetSingletonAutoCreate(Parse(R"({"name": "Empty", "components": [{"type": "Tests.Plain"}]})"));
  EXPECT_EQ(Keeper::Instance(), nullptr);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Auto created object does not have component Keeper"));
}

}  // namespace
