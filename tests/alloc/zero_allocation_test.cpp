// The engine's zero-allocation rules, counted: once warm, these paths make no heap allocation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bench/level_scene.hpp"
#include "engine/core/inline_function.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/image_effect.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/tasks/async.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/touch/drag_translate.hpp"
#include "engine/touch/touch.hpp"
#include "engine/touch/touch_selectable.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "kel/event_system/messenger.hpp"
#include "quova/events/async_bus/async_message_bus.hpp"
#include "tests/alloc/allocation_counter.hpp"
#include "tests/support/kel_fixture.hpp"
#include "tests/support/scene_helpers.hpp"

namespace {

using AllocTests::AllocationScope;

class Spinner : public Engine::Component {
 public:
  float angle = 0.0f;

 protected:
  void Update() override { angle += 0.5f; }
  void LateUpdate() override { angle -= 0.25f; }
};

// Copies its source, as a full-screen effect writes every pixel.
class CopyEffect : public Engine::Component, public Engine::ImageEffect {
 public:
  bool WantsFrameSteps() const override { return false; }
  void OnRenderImage(Engine::RenderTexture& source, Engine::RenderTexture& destination) override {
    destination.ColorBuffer().SetPixels32(source.ColorBuffer().GetPixels32());
  }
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

// Work posted every frame (as a worker's results are) reuses the queue's buffers once warm.
TEST_F(ZeroAllocationTest, ActionsPostedEveryFrame) {
  int ran = 0;
  const auto postSome = [&ran] {
    for (int i = 0; i < 4; ++i) Engine::MainThreadQueue::Post([&ran] { ++ran; });
  };
  for (int i = 0; i < 3; ++i) {
    postSome();
    StepFrames(1);
  }
  AllocationScope scope;
  for (int i = 0; i < 60; ++i) {
    postSome();
    StepFrames(1);
  }
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_EQ(ran, 4 * 63);
}

TEST_F(ZeroAllocationTest, WarmTweensAdvancing) {
  std::vector<Engine::Ref<Engine::SceneObject>> objects;
  for (int i = 0; i < 100; ++i) {
    objects.push_back(Engine::SceneObject::Create("mover"));
    auto& t = objects.back()->GetTransform();
    Engine::Tweens::Move(t, Engine::Vector3(static_cast<float>(i), 1.0f, 2.0f), 1000.0f)
        .SetEase(Engine::Ease::InOutQuad);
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
    subscriptions.push_back(
        bus.Subscribe<LevelStarted>(AsyncHandler<LevelStarted>::Bind(&h, &BusHandler::OnLevelStarted)));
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
  for (auto& l : listeners)
    Messenger::AddListener("updateprogressbar", Callback<int, float>(&l, &ProgressListener::OnProgress));
  Messenger::Broadcast<int, float>("updateprogressbar", 0, 0.5f);
  {
    AllocationScope scope;
    for (int i = 1; i <= 100; ++i) Messenger::Broadcast<int, float>("updateprogressbar", i, 0.5f);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(listeners[0].total, 5050);
}

class ContactListener : public Engine::Component, public Engine::IPhysicsListener2D {
 public:
  bool WantsFrameSteps() const override { return false; }
  long stays = 0;
  void OnCollisionStay2D(const Engine::Collision2D& c) override { stays += static_cast<long>(c.contacts.size()); }
};

// Physics steps of bodies in contact, with listeners hearing every step's contacts.
TEST_F(ZeroAllocationTest, PhysicsStepsWithContactListeners) {
  using namespace Engine;
  auto floor = SceneObject::Create("floor");
  floor->GetTransform().SetPosition({0, -1, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({10, 0.5f});
  std::vector<Ref<ContactListener>> listeners;
  for (int i = 0; i < 10; ++i) {
    auto body = SceneObject::Create("body");
    body->GetTransform().SetPosition({-3.0f + 0.7f * static_cast<float>(i), 0, 0});
    body->AddComponent<Rigidbody2D>();
    body->AddComponent<BoxCollider2D>()->SetSize({0.4f, 0.4f});
    if (i % 2 == 0) listeners.push_back(body->AddComponent<ContactListener>());
  }
  Time::SetFixedDeltaTime(0.02f);
  StepFrames(200, 0.02f);  // landed and touching
  AllocationScope scope;
  StepFrames(60, 0.02f);
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_GT(listeners[0]->stays, 0);
}

// Static colliders whose transforms grow and shrink: every step describes and rebuilds their
// shapes (boxes, circles, polygons, edges), which reuses the world's storage.
TEST_F(ZeroAllocationTest, ColliderShapesRebuiltEveryStep) {
  using namespace Engine;
  std::vector<Ref<SceneObject>> objects;
  for (int i = 0; i < 8; ++i) {
    auto o = SceneObject::Create("shape");
    o->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    switch (i % 4) {
      case 0:
        o->AddComponent<BoxCollider2D>();
        break;
      case 1:
        o->AddComponent<CircleCollider2D>();
        break;
      case 2:
        o->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.3f}, {0, 1}});
        break;
      default:
        o->AddComponent<EdgeCollider2D>()->SetPoints({{0, 0}, {1, 0}, {1, 1}});
        break;
    }
    objects.push_back(o);
  }
  auto grow = [&](int frame) {
    for (auto& o : objects) o->GetTransform().SetLocalScale(Vector3(1.0f + 0.01f * static_cast<float>(frame % 50)));
    Physics2D::SyncTransforms();
  };
  for (int f = 0; f < 60; ++f) grow(f);
  AllocationScope scope;
  for (int f = 0; f < 60; ++f) grow(f);
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_GT(objects[0]->GetComponent<BoxCollider2D>()->Bounds().Size().x, 1.0f);
}

// Fingers dragging selectable tiles through a camera, with a canvas on screen for the over-UI
// test: a touch beginning, being held and moved, and lifting, all once warm.
TEST_F(ZeroAllocationTest, FingerDragsOnSelectableTiles) {
  using namespace Engine;
  TestSupport::CreateMainCamera();
  auto canvas = SceneObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<GraphicRaycaster>();
  for (int i = 0; i < 5; ++i) {
    auto image = SceneObject::CreateUI("Image", &canvas->GetTransform());
    auto& rect = static_cast<RectTransform&>(image->GetTransform());
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(0.0f));
    rect.SetSizeDelta({60, 60});
    rect.SetAnchoredPosition({40.0f + 70.0f * static_cast<float>(i), 1800.0f});
    image->AddComponent<Image>();
  }
  std::vector<Ref<SceneObject>> tiles;
  for (int i = 0; i < 4; ++i) {
    auto tile = SceneObject::Create("tile");
    tile->GetTransform().SetPosition({-1.5f + static_cast<float>(i), 0, 0});
    tile->AddComponent<BoxCollider2D>()->SetSize({0.8f, 0.8f});
    tile->AddComponent<TouchSelectableByFinger>()->deselectOnUp = true;
    tile->AddComponent<DragTranslate>();
    tiles.push_back(tile);
  }
  // One touch per tile: down on it, dragged right for 20 frames, lifted (192 pixels per unit).
  auto cycle = [&](int i) {
    const Vector3 p = tiles[static_cast<size_t>(i)]->GetTransform().Position();
    for (int f = 0; f < 20; ++f) {
      Touch::InjectFinger(0, {540 + (p.x + 0.01f * static_cast<float>(f)) * 192, 960 + p.y * 192}, true);
      StepFrames(1);
    }
    StepFrames(2);
  };
  for (int i = 0; i < 4; ++i) cycle(i);
  const float before = tiles[0]->GetTransform().Position().x;
  AllocationScope scope;
  for (int i = 0; i < 4; ++i) cycle(i);
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_GT(tiles[0]->GetTransform().Position().x, before + 0.1f);
}

Engine::Task<> SubWait(Engine::CancellationToken token) { co_await Engine::Async::NextFrame(token); }

// Reads its token through a pointer, so its token waits take their slot from the frame pool.
Engine::Task<> SubWaitVia(const Engine::CancellationToken* token) { co_await Engine::Async::NextFrame(*token); }

Engine::Task<> TokenWaits(Engine::CancellationToken token, long* steps) {
  for (;;) {
    co_await Engine::Async::NextFrame(token);
    co_await Engine::Async::Delay(0.02, token);
    co_await SubWait(token);
    co_await SubWaitVia(&token);
    ++*steps;
  }
}

// Waits with a cancellation token and awaits of sub-tasks, once the registrations are warm.
TEST_F(ZeroAllocationTest, TokenWaitsAndSubTaskAwaits) {
  Engine::CancellationTokenSource cts;
  long steps = 0;
  Engine::Task<> task = TokenWaits(cts.Token(), &steps);
  StepFrames(10);
  {
    AllocationScope scope;
    StepFrames(60);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_GT(steps, 10);
  cts.Cancel();
  EXPECT_TRUE(task.IsCanceled());
}

// Captures within the inline buffer store in place; a bigger one takes exactly one allocation
// when stored, and none when moved or called.
TEST_F(ZeroAllocationTest, InlineFunctionKeepsSmallCapturesInPlace) {
  long calls = 0;
  int a = 1, b = 2;
  auto small = [&calls, &a, &b, n = 3L] { calls += a + b + n; };
  struct Big {
    long* calls;
    char pad[64];
  };
  auto big = [x = Big{&calls, {}}] { ++*x.calls; };
  static_assert(Engine::TweenCallback::StoresInline<decltype(small)>());
  static_assert(!Engine::TweenCallback::StoresInline<decltype(big)>());
  {
    AllocationScope scope;
    Engine::TweenCallback f = small;
    Engine::TweenCallback g = std::move(f);
    g();
    EXPECT_FALSE(f);
    EXPECT_EQ(scope.Count(), 0);
  }
  {
    AllocationScope scope;
    Engine::TweenCallback f = big;
    Engine::TweenCallback g = std::move(f);
    g();
    g = nullptr;
    EXPECT_EQ(scope.Count(), 1);
  }
  EXPECT_EQ(calls, 7);
  EXPECT_FALSE(Engine::TweenCallback(std::function<void()>()));
}

// The level-like scene the frame benchmark times, warm: sprites in a hierarchy, updating
// components, routines, token tasks awaiting sub-tasks, yoyo and one-shot tweens restarted from
// their OnComplete, a pile whose contacts have listeners (at rest, or stirred by two moving tiles),
// finger drags and broadcasts.
void CountLevelSceneFrames(bool stirPile) {
  LevelScene::Scene scene;
  scene.stirPile = stirPile;
  scene.Build();
  // Warm: the pile at rest and every tile dragged twice over (one tile per 90 frames; a moving tile
  // can stand where the finger lands), so the selection's lists have reached their size.
  for (int i = 0; i < 2 * 90 * static_cast<int>(scene.tiles.size()) + 60; ++i) scene.Step();
  const long steps = scene.taskSteps;
  long ticks = 0;
  for (auto& l : scene.listeners) ticks += l->ticks;
  const long oneShots = scene.oneShotStarts;
  int fingerFrames = 0;
  {
    AllocationScope scope;
    for (int i = 0; i < 180; ++i) fingerFrames += scene.Step() ? 1 : 0;
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_GT(fingerFrames, 30);
  EXPECT_GT(scene.taskSteps, steps);
  long ticksAfter = 0;
  for (auto& l : scene.listeners) ticksAfter += l->ticks;
  EXPECT_GT(ticksAfter, ticks);
  EXPECT_GT(scene.oneShotStarts, oneShots + 10);
  if (!stirPile) {
    EXPECT_EQ(scene.AwakeBodies(), 0);
  }
  scene.Teardown();
}

TEST_F(ZeroAllocationTest, LevelSceneFrames) { CountLevelSceneFrames(false); }
TEST_F(ZeroAllocationTest, LevelSceneFramesWithAStirredPile) { CountLevelSceneFrames(true); }

// The post-processing stage costs nothing on a camera without image effects.
TEST_F(ZeroAllocationTest, CameraWithoutImageEffectsSkipsThePostStage) {
  auto camera = Engine::SceneObject::Create("Main Camera");
  camera->AddComponent<Engine::Camera>();
  camera->AddComponent<Spinner>();
  auto frame = Engine::Texture2D::Create(8, 8);
  EXPECT_FALSE(Engine::SoftwareRenderer::RunImageEffects(*camera, *frame));  // warm the type casts
  AllocationScope scope;
  for (int i = 0; i < 60; ++i) EXPECT_FALSE(Engine::SoftwareRenderer::RunImageEffects(*camera, *frame));
  EXPECT_EQ(scope.Count(), 0);
}

// A camera effect that runs every frame reuses the chain's textures.
TEST_F(ZeroAllocationTest, CameraWithAnImageEffectEveryFrame) {
  auto camera = Engine::SceneObject::Create("Main Camera");
  camera->AddComponent<Engine::Camera>();
  camera->AddComponent<CopyEffect>();
  auto frame = Engine::Texture2D::Create(64, 64);
  ASSERT_TRUE(Engine::SoftwareRenderer::RunImageEffects(*camera, *frame));  // makes the two textures
  AllocationScope scope;
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(Engine::SoftwareRenderer::RunImageEffects(*camera, *frame));
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace
