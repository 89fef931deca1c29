// The engine's zero-allocation rules, counted: once warm, these paths make no heap allocation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tween.hpp"
#include "kel/event_system/messenger.hpp"
#include "quova/events/async_bus/async_message_bus.hpp"
#include "tests/alloc/allocation_counter.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using AllocTests::AllocationScope;

class Spinner : public Engine::Component {
 public:
  float angle = 0.0f;

 protected:
  void Update() override { angle += 0.5f; }
  void LateUpdate() override { angle -= 0.25f; }
};

class ZeroAllocationTest : public TestSupport::QuovaTest {};

// Guards the figures below against a counter that silently counts nothing.
TEST_F(ZeroAllocationTest, CounterSeesAllocations) {
  AllocationScope scope;
  auto object = Engine::SceneObject::Create("counted");
  EXPECT_GT(scope.Count(), 0);
}

TEST_F(ZeroAllocationTest, IdleFrameOfUpdatingComponents) {
  for (int i = 0; i < 200; ++i) {
    auto parent = Engine::SceneObject::Create("parent");
    parent->AddComponent<Spinner>();
    auto child = Engine::SceneObject::Create("child");
    child->GetTransform().SetParent(&parent->GetTransform());
    child->AddComponent<Spinner>();
  }
  StepFrames(3);  // Start runs and the steps a component lacks drop out of the frame lists
  AllocationScope scope;
  StepFrames(60);
  EXPECT_EQ(scope.Count(), 0);
}

TEST_F(ZeroAllocationTest, WarmTweensAdvancing) {
  std::vector<Engine::Ref<Engine::SceneObject>> objects;
  for (int i = 0; i < 100; ++i) {
    objects.push_back(Engine::SceneObject::Create("mover"));
    auto& t = objects.back()->GetTransform();
    Engine::Tweens::Move(t, Engine::Vector3(static_cast<float>(i), 1.0f, 2.0f), 1000.0f).SetEase(Engine::Ease::InOutQuad);
    Engine::Tweens::Scale(t, 2.0f, 1000.0f);
  }
  StepFrames(3);
  AllocationScope scope;
  StepFrames(60);
  EXPECT_EQ(scope.Count(), 0);
}

struct LevelStarted : Quova::Events::AsyncBus::IMessage {
  int level = 0;
};

struct BusHandler {
  long total = 0;
  Engine::Task<> OnLevelStarted(const LevelStarted& msg, Engine::CancellationToken) {
    total += msg.level;
    return Quova::Events::AsyncBus::CompletedTask();
  }
};

TEST_F(ZeroAllocationTest, BusPublishToHandlersThatFinishAtOnce) {
  using namespace Quova::Events::AsyncBus;
  AsyncMessageBus bus;
  std::vector<BusHandler> handlers(10);
  std::vector<std::shared_ptr<Engine::IDisposable>> subscriptions;
  for (auto& h : handlers)
    subscriptions.push_back(bus.Subscribe<LevelStarted>(AsyncHandler<LevelStarted>::Bind(&h, &BusHandler::OnLevelStarted)));
  LevelStarted msg;
  (void)bus.PublishAsync(msg);  // warm: the task slots' pool
  {
    AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
      ++msg.level;
      Engine::Task<> task = bus.PublishAsync(msg);
      EXPECT_TRUE(task.IsCompleted());
    }
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(handlers[0].total, 5050);
  for (auto& s : subscriptions) s->Dispose();
}

struct ProgressListener {
  long total = 0;
  void OnProgress(int level, float progress) { total += level + static_cast<long>(progress); }
};

TEST_F(ZeroAllocationTest, MessengerBroadcastToListeners) {
  using namespace Kel::EventSystem;
  std::vector<ProgressListener> listeners(10);
  for (auto& l : listeners) Messenger::AddListener("updateprogressbar", Callback<int, float>(&l, &ProgressListener::OnProgress));
  Messenger::Broadcast<int, float>("updateprogressbar", 0, 0.5f);
  {
    AllocationScope scope;
    for (int i = 1; i <= 100; ++i) Messenger::Broadcast<int, float>("updateprogressbar", i, 0.5f);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(listeners[0].total, 5050);
}

}  // namespace
