// What the level flow relies on from the framework below it: the pool service's deferred
// destroy (the presence rule of a despawned level), and the event hub running listeners eagerly
// and passing their failures to the sender.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "engine/tasks/async.hpp"
#include "engine/templates/template.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/pooling/internal_pool_service.hpp"
#include "kel/pooling/pool_manager.hpp"
#include "kel/pooling/register_pooling_types.hpp"
#include "tests/games/games_fixture.hpp"

namespace {

using Kel::EventSystem::Callback;
using Kel::EventSystem::Messenger;

// Despawns a level root from inside the frame, as a level script's step does, and looks at it
// again later in the same frame.
class DespawnInFrame : public Engine::Component {
 public:
  Engine::Ref<Engine::SceneObject> target;
  std::shared_ptr<Kel::Pools::IPoolService> pool;
  bool presentAfterDespawn = false;
  bool presentInLateUpdate = false;

 protected:
  void Update() override {
    if (!target) return;
    pool->Despawn(target);
    presentAfterDespawn = static_cast<bool>(target);
  }
  void LateUpdate() override { presentInLateUpdate = static_cast<bool>(target); }
};

class FrameworkContract : public GamesTests::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    Engine::RegisterEngineTypes();
    Kel::Pooling::RegisterPoolingTypes(Engine::TypeRegistry::Instance());
    auto keeperObject = Engine::SceneObject::Create("Pools");
    poolRoot = Engine::SceneObject::Create("PoolRoot");
    auto keeper = keeperObject->AddComponent<Kel::Pooling::PoolManager>();
    keeper->root = poolRoot->TransformRef();
    std::string error;
    level = Engine::Template::Parse(Engine::Json::parse(R"({"name": "Level", "components": []})"), "Level.json", error);
    ASSERT_TRUE(level) << error;
  }
  std::shared_ptr<Kel::Pools::IPoolService> pool = std::make_shared<Kel::Pooling::InternalPoolService>();
  std::shared_ptr<Engine::Template> level;
  Engine::Ref<Engine::SceneObject> poolRoot;
};

TEST_F(FrameworkContract, DespawnOfAnUnpooledCopyDestroysItAtTheEndOfTheFrame) {
  // Outside a frame: still there until the next frame ends.
  auto root = pool->Spawn(level, Engine::Vector3(0.0f), Engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->ActiveSelf());
  pool->Despawn(root);
  EXPECT_TRUE(root);
  StepFrames(1);
  EXPECT_FALSE(root);

  // Inside a frame: present for the rest of that frame, gone in the next.
  auto second = pool->Spawn(level);
  ASSERT_TRUE(second);
  auto probe = Engine::SceneObject::Create("Probe")->AddComponent<DespawnInFrame>();
  probe->target = second;
  probe->pool = pool;
  StepFrames(1);
  EXPECT_TRUE(probe->presentAfterDespawn);
  EXPECT_TRUE(probe->presentInLateUpdate);
  EXPECT_FALSE(second);
}

// `name` by value: the coroutine reads it after the broadcast that started it has returned.
Engine::Task<> WaitingHandler(std::vector<std::string>& trace, std::string name, bool failAfterWait) {
  trace.push_back(name + " started");
  co_await Engine::Async::DelayFrame(1);
  if (failAfterWait) throw std::runtime_error(name + " failed after its wait");
  trace.push_back(name + " resumed");
}

TEST_F(FrameworkContract, AnAwaitableListenerRunsInsideTheBroadcastUntilItsFirstWait) {
  std::vector<std::string> trace;
  Messenger::AddListener<int>("playlv", Callback<int>([&](int order) {
                                WaitingHandler(trace, "play " + std::to_string(order), false).Forget();
                              }));
  Messenger::AddListener<>("hint", Callback<>([&] { WaitingHandler(trace, "hint", true).Forget(); }));
  Messenger::AddListener<int>("playlv", Callback<int>([&](int) { trace.emplace_back("second listener"); }));

  Messenger::Broadcast<int>("playlv", 3);
  EXPECT_EQ(trace, (std::vector<std::string>{"play 3 started", "second listener"}));
  Messenger::Broadcast<>("hint");  // its later failure does not reach the sender
  StepFrames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"play 3 started", "second listener", "hint started", "play 3 resumed"}));
  EXPECT_TRUE(LogCapture().Contains("hint failed after its wait"));
}

TEST_F(FrameworkContract, AListenerExceptionPassesOutOfTheBroadcastAndStopsIt) {
  std::vector<std::string> trace;
  Messenger::AddListener<>("lvwin", Callback<>([&] { trace.emplace_back("first"); }));
  Messenger::AddListener<>("lvwin", Callback<>([&]() -> void { throw std::logic_error("win handler broke"); }));
  Messenger::AddListener<>("lvwin", Callback<>([&] { trace.emplace_back("after the failure"); }));
  Messenger::AddListener<>("lvwin", Callback<>([&] { trace.emplace_back("permanent"); }), true);

  EXPECT_THROW(Messenger::Broadcast<>("lvwin"), std::logic_error);
  EXPECT_EQ(trace, (std::vector<std::string>{"first"}));

  // A synchronous listener runs whole inside the call, ordinary ones before permanent ones.
  trace.clear();
  Messenger::AddListener<>("lvfalse", Callback<>([&] { trace.emplace_back("permanent"); }), true);
  Messenger::AddListener<>("lvfalse", Callback<>([&] { trace.emplace_back("ordinary"); }));
  Messenger::Broadcast<>("lvfalse");
  EXPECT_EQ(trace, (std::vector<std::string>{"ordinary", "permanent"}));
}

}  // namespace
