/*
 * Tests the brush of an erase level: an initializer loads a brush template by key, spawns it
 * through the pool and hands its transform to a visualizer, which follows the stroke events of the
 * erase step below it. The tests raise those events directly and watch the brush, the sounds, and
 * the counts of loads and releases. Loads finish on the frame loop, so frames must be stepped
 * before a result is read. The last test covers a separate piece, a sprite whose alpha follows
 * erase progress.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scratch_card/erase_progress.hpp"
#include "engine/templates/instantiate.hpp"
#include "games/mechanics/erase/delete_mechanic.hpp"
#include "games/register_game_types.hpp"
#include "kel/event_system/event_key.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Games::Mechanics::Erase::DeleteMechanicInitializer;
using Games::Mechanics::Erase::DeleteVisualizer;
using Games::Mechanics::Erase::FadeOnErase;
using Games::Mechanics::Erase::SheetShopData;
using Kel::EventSystem::EventKey;
using Kel::EventSystem::Messenger;

// Spawns by instantiating and takes objects back by destroying them, recording both.
class RecordingPool final : public Kel::Pools::IPoolService {
 public:
  using IPoolService::Spawn;
  void Preload(const TemplatePtr&, int) override {}
  ObjectRef Spawn(const TemplatePtr& source) override { return Spawn(source, {}, Engine::Quat::Identity()); }
  ObjectRef Spawn(const TemplatePtr& source, const Engine::Vector3& position,
                  const Engine::Quaternion& rotation) override {
    auto go = Engine::Instantiate(*source, position, rotation);
    spawned.push_back(go);
    return go;
  }
  void Despawn(const ObjectRef& go) override {
    // Recorded before it is destroyed. A reference to a destroyed object tests false, which is how
    // the tests see that a brush is gone, while the list keeps its count.
    despawned.push_back(go);
    Engine::Object::Destroy(go);
  }
  void Reset() override {}
  std::vector<ObjectRef> spawned;
  std::vector<ObjectRef> despawned;
};

// An erase step that only raises its stroke events.
class FakeDelete : public Engine::Component, public IBaseDelete {
 public:
  // Strokes start from a test calling Raise on these events; the finger handlers are empty, so no
  // touch can add one.
  Engine::Event<Engine::Vector3>& OnStartDelete() override { return start; }
  Engine::Event<>& OnStopDelete() override { return stop; }
  Engine::Event<Engine::Vector3>& OnDeleting() override { return deleting; }
  void FingerDownHandler(Engine::Finger&) override {}
  void FingerUpdateHandler(Engine::Finger&) override {}
  void FingerUpHandler(Engine::Finger&) override {}
  Engine::Event<Engine::Vector3> start;
  Engine::Event<> stop;
  Engine::Event<Engine::Vector3> deleting;

 protected:
  bool WantsFrameSteps() const override { return false; }
};

// The key is the part after EraseBrush_ in the content name: Blue loads EraseBrush_Blue.
SheetShopData Item(std::string key) {
  SheetShopData data;
  data.PrefabKey = std::move(key);
  return data;
}

// Two brush templates, "EraseBrush_Blue" and "EraseBrush_Red"; a level whose visualizer has one
// erase step below it; the initializer beside it.
class DeleteMechanicTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    // The temporary root has to be in place before the brushes are written, and the pool
    // registered before an initializer spawns through it.
    UseTempContentRoot();
    WriteContent("EraseBrush_Blue.json", R"({"name": "BlueBrush"})");
    WriteContent("EraseBrush_Red.json", R"({"name": "RedBrush"})");
    pool = std::make_shared<RecordingPool>();
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(pool);

    auto level = SceneObject::Create("Level");
    visualizer = level->AddComponent<DeleteVisualizer>();
    step = SceneObject::Create("Erase", &level->GetTransform())->AddComponent<FakeDelete>();
    initializer = level->AddComponent<DeleteMechanicInitializer>();
    initializer->deleteVisualizer = visualizer;
  }

  // Runs frames until the task ends (loads finish on the frame loop).
  static void Finish(const Engine::Task<>& task) {
    // Ten frames bound the wait, so a load that hangs fails the test instead of blocking it. A
    // failed task also counts as completed, which is why callers check success or the exception
    // themselves.
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) StepFrames(1);
    ASSERT_TRUE(task.IsCompleted());
  }
  // An ASSERT leaves just the function it stands in, so after a failure here the calling test
  // still runs on.
  void Initialized(const std::string& key) {
    auto run = initializer->Initialize(Item(key));
    Finish(run);
    ASSERT_TRUE(run.IsCompletedSuccessfully());
  }
  // Read anew from the initializer on each call, because a swap replaces the object; a test that
  // wants to follow the old brush keeps its own copy.
  Ref<SceneObject> Brush() const { return initializer->gameObjectErase; }

  std::shared_ptr<RecordingPool> pool;
  Ref<DeleteVisualizer> visualizer;
  Ref<FakeDelete> step;
  Ref<DeleteMechanicInitializer> initializer;
};

TEST_F(DeleteMechanicTest, TheBrushComesOffScreenAndIsShownOnlyDuringAStrokeNotStartedOverTheInterface) {
  Initialized("Blue");
  ASSERT_TRUE(Brush());
  EXPECT_EQ(Brush()->Name(), "BlueBrush(Clone)");
  EXPECT_EQ(Brush()->GetTransform().Position(), Engine::Vector3(-1000, -1000, 0));
  EXPECT_EQ(visualizer->eraserTransform.Get(), Brush()->TransformRef().Get());
  EXPECT_EQ(visualizer->DeleteActions().size(), 1u);

  step->start.Raise({1, 2, 0});
  EXPECT_EQ(Brush()->GetTransform().Position(), Engine::Vector3(1, 2, 0)) << "the first point is exact";
  EXPECT_TRUE(Brush()->ActiveSelf());
  StepFrames(1);
  step->deleting.Raise({3, 2, 0});
  const float x = Brush()->GetTransform().Position().x;
  EXPECT_GT(x, 1.0f);
  EXPECT_LT(x, 3.0f) << "later points are approached";
  step->stop.Raise();
  EXPECT_FALSE(Brush()->ActiveSelf());
  EXPECT_EQ(Audio().played, std::vector<std::string>{"BG_sfx_delete"});
  EXPECT_EQ(Audio().stopped, std::vector<std::string>{"BG_sfx_delete"});

  Engine::Finger overGui;
  overGui.isOverGui = true;
  // The tap over the interface is remembered and applies to the stroke that follows: the brush is
  // moved and the sound played, but the brush is not shown.
  visualizer->HandleFingerTap(overGui);
  EXPECT_TRUE(LogCapture().Contains("You just tapped the screen on top of the GUI!"));
  step->start.Raise({4, 4, 0});
  EXPECT_EQ(Brush()->GetTransform().Position(), Engine::Vector3(4, 4, 0));
  EXPECT_FALSE(Brush()->ActiveSelf()) << "a stroke begun over the interface stays hidden";
  EXPECT_EQ(Audio().played.size(), 2u) << "its sound still plays";
}

TEST_F(DeleteMechanicTest, UpdateEraserSwapsTheBrushOnceTheNewOneHasLoaded) {
  Initialized("Blue");
  const auto blue = Brush();
  // The delay makes the load outlast the broadcast, so the check right after it sees the state in
  // between; six frames then cover the three of delay and the swap.
  Engine::Assets::TestTable().Delay("EraseBrush_Red", 3);
  Messenger::Broadcast(EventKey::UpdateEraser, Item("Red"));
  EXPECT_TRUE(blue) << "the player keeps a brush while the new one loads";
  StepFrames(6);

  ASSERT_TRUE(Brush());
  EXPECT_EQ(Brush()->Name(), "RedBrush(Clone)");
  EXPECT_EQ(Brush()->GetTransform().Position(), Engine::Vector3(-1000, -1000, 0));
  ASSERT_EQ(pool->despawned.size(), 1u);
  EXPECT_FALSE(blue) << "the old brush went back to the pool (which destroys here), once";
  EXPECT_EQ(Engine::Assets::TestTable().Releases("EraseBrush_Blue"), 1);
  EXPECT_EQ(visualizer->eraserTransform.Get(), Brush()->TransformRef().Get());
}

TEST_F(DeleteMechanicTest, AFailedBrushLoadIsLoggedAndKeepsThePreviousBrush) {
  auto first = initializer->Initialize(Item("Missing"));
  Finish(first);
  EXPECT_THROW(first.GetResult(), std::exception) << "a failed first load reaches the caller";
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "EraseBrush_Missing"));
  EXPECT_FALSE(Brush());

  Initialized("Blue");
  const auto blue = Brush();
  // Without clearing, the error of the first attempt would satisfy the check below.
  LogCapture().Clear();
  // A broadcast hands no task back to the test, so the log is where this failure is looked for.
  Messenger::Broadcast(EventKey::UpdateEraser, Item("Missing"));
  StepFrames(5);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "EraseBrush_Missing"));
  EXPECT_EQ(Brush().Get(), blue.Get());
  EXPECT_TRUE(blue);
  EXPECT_TRUE(pool->despawned.empty());
  EXPECT_EQ(Engine::Assets::TestTable().Releases("EraseBrush_Blue"), 0) << "its load is still held";

  step->start.Raise({1, 1, 0});
  EXPECT_TRUE(blue->ActiveSelf()) << "and still shown on strokes";
}

TEST_F(DeleteMechanicTest, DisposeUndoesOnlyWhatWasSetUp) {
  initializer->Dispose();
  EXPECT_EQ(LogCapture().Count(Engine::LogLevel::Error), 0u) << "never initialised: nothing to undo";

  Initialized("Blue");
  const auto blue = Brush();
  // Undoes the load, the collected steps, the message subscription and the stroke events. The
  // brush object itself stays until the component is disabled, which lets its position be read
  // below.
  initializer->Dispose();
  EXPECT_EQ(Engine::Assets::TestTable().Releases("EraseBrush_Blue"), 1);
  EXPECT_TRUE(visualizer->DeleteActions().empty());
  Messenger::Broadcast(EventKey::UpdateEraser, Item("Red"));
  StepFrames(3);
  EXPECT_EQ(Engine::Assets::TestTable().Loads("EraseBrush_Red"), 0) << "no longer listening";
  step->start.Raise({1, 1, 0});
  EXPECT_EQ(blue->GetTransform().Position(), Engine::Vector3(-1000, -1000, 0)) << "no longer following strokes";
  initializer->Dispose();
  EXPECT_EQ(Engine::Assets::TestTable().Releases("EraseBrush_Blue"), 1) << "a second dispose releases nothing more";

  initializer->SetEnabled(false);
  StepFrames(1);
  EXPECT_FALSE(blue) << "disabling destroys the brush";
}

TEST_F(DeleteMechanicTest, FadeOnEraseFollowsTheProgressByModeAndDirection) {
  struct Case {
    Engine::ScratchMode mode;
    bool reverse;
    float progress;
    float alpha;
  };
  // Forward erase gives p, and forward restore 1 - 0.25 + 0.5 = 1.25; reversed, erase gives 1 - p
  // = 0.75 and restore gives p = 0.25.
  const Case cases[] = {
      {Engine::ScratchMode::Erase, false, 0.25f, 0.25f},
      {Engine::ScratchMode::Restore, false, 0.25f, 1.25f},  // 1 - p + startAlpha, past 1 on purpose
      {Engine::ScratchMode::Erase, true, 0.25f, 0.75f},
      {Engine::ScratchMode::Restore, true, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    auto object = SceneObject::Create("Stain");
    // Kept off while the fields are filled, because enabling applies startAlpha and starts
    // listening to eraseProgress.
    object->SetActive(false);
    auto sprite = object->AddComponent<Engine::SpriteRenderer>();
    // Uneven colour parts let the later check on green show that a change of alpha leaves it
    // alone.
    sprite->SetColor(Engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    auto progress = object->AddComponent<Engine::EraseProgress>();
    auto fade = object->AddComponent<FadeOnErase>();
    fade->spriteRenderer = sprite;
    fade->eraseProgress = progress;
    fade->startAlpha = 0.5f;
    fade->scratchMode = c.mode;
    fade->isReverse = c.reverse;
    object->SetActive(true);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0.5f) << "enabling starts at startAlpha";

    progress->OnProgress.Raise(c.progress);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, c.alpha) << static_cast<int>(c.mode) << " reverse " << c.reverse;
    EXPECT_FLOAT_EQ(sprite->GetColor().g, 0.4f);

    fade->SetEnabled(false);
    // For 0.9 the four cases would give 0.9, 0.6, 0.1 and 0.9, each different from the value kept,
    // so a leftover subscription would be seen.
    progress->OnProgress.Raise(0.9f);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, c.alpha) << "not listening while disabled";
  }
}

}  // namespace
