#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/touch/touch.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/drawing/draw.hpp"

namespace {

using Engine::Ref;
using Engine::Vector2;
using TestSupport::FingerScript;
using VisualFlow::Drawing::Draw;

// Takes objects back by destroying them, as the pool service does with objects it never made.
class RecordingPool final : public Kel::Pools::IPoolService {
 public:
  void Preload(const TemplatePtr&, int) override {}
  ObjectRef Spawn(const TemplatePtr&) override { return {}; }
  ObjectRef Spawn(const TemplatePtr&, const Engine::Vector3&, const Engine::Quaternion&) override { return {}; }
  void Despawn(const ObjectRef& go) override {
    despawned.push_back(go);
    Engine::Object::Destroy(go);
  }
  void Reset() override {}
  std::vector<ObjectRef> despawned;
};

// The main camera puts 192 screen pixels in a world unit with the origin at (540, 960). Markers
// stand at x = -2, 0, 2 on y = 0; the pen tip is 0.8 above the finger, so a finger along
// y = -0.8 runs the tip straight through the markers.
class DrawTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    UseTempContentRoot();
    WriteContent("Draw_Pencil.json", R"({"name": "Pencil"})");
    Draw::pencilPrefab.reset();
    pool = std::make_shared<RecordingPool>();
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(pool);
    TestSupport::CreateMainCamera();
    auto root = Engine::SceneObject::Create("Points");
    for (float x : {-2.0f, 0.0f, 2.0f})
      Engine::SceneObject::Create("Point", &root->GetTransform())->GetTransform().SetPosition({x, 0.0f, 0.0f});
    auto object = Engine::SceneObject::Create("Draw");
    line = object->AddComponent<Engine::LineRenderer>();
    draw = object->AddComponent<Draw>();
    // A level sets this before the step is created; the boxes are built at each run either way.
    draw->pointRoot = root->TransformRef();
  }

  static Vector2 Screen(float x, float y) { return {540.0f + 192.0f * x, 960.0f + 192.0f * y}; }

  // One stroke of the finger along y from x0 to x1 (world units), then the lift.
  void Stroke(float x0, float x1, float y = -0.8f) {
    fingers.Press(0, Screen(x0, y)).Step().Drag(0, Screen(x1, y), 12);
    strokePoints = static_cast<int>(draw->points.size());
    fingers.Release(0).Step();
  }

  FingerScript fingers;
  std::shared_ptr<RecordingPool> pool;
  Ref<Engine::LineRenderer> line;
  Ref<Draw> draw;
  int strokePoints = 0;
};

TEST_F(DrawTest, AStrokeThroughEveryBoxCompletesAtTheLift) {
  auto run = draw->Execute({});
  ASSERT_TRUE(draw->pencilTrans);
  EXPECT_FALSE(draw->pencilTrans->GetSceneObject().ActiveSelf()) << "hidden until the first update";
  fingers.Press(0, Screen(-2.5f, -0.8f)).Step().Drag(0, Screen(2.5f, -0.8f), 12);
  EXPECT_TRUE(draw->pencilTrans->GetSceneObject().ActiveSelf());
  EXPECT_NEAR(draw->pencilTrans->Position().y, 0.0f, 1e-3f) << "the pencil sits at the pen tip";
  EXPECT_GE(line->PositionCount(), 10);
  EXPECT_NEAR(line->GetPosition(line->PositionCount() - 1).x, 2.5f, 1e-3f);
  EXPECT_TRUE(draw->done);
  EXPECT_FALSE(run.IsCompleted()) << "only the lift completes";
  fingers.Release(0).Step();
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(line->PositionCount(), 0) << "the line is wiped";
  ASSERT_EQ(pool->despawned.size(), 1u);
  StepFrames(1);
  EXPECT_FALSE(pool->despawned[0]) << "the pencil is destroyed";
  EXPECT_EQ(Engine::Touch::OnFingerUpdate().Count(), 0u);
}

TEST_F(DrawTest, OnlyAllBoxesInOneStrokeCount) {
  struct Case {
    const char* name;
    float x0, x1, y;
  };
  auto run = draw->Execute({});
  // Each stroke misses something and is wiped at the lift.
  for (const Case& c : {Case{"misses the last box", -2.5f, 0.5f, -0.8f}, Case{"the last box alone", 1.5f, 2.5f, -0.8f},
                        Case{"the finger, not the pen tip, on the markers", -2.5f, 2.5f, 0.3f}}) {
    SCOPED_TRACE(c.name);
    Stroke(c.x0, c.x1, c.y);
    StepFrames(1);
    EXPECT_GT(strokePoints, 0);
    EXPECT_EQ(line->PositionCount(), 0);
    EXPECT_TRUE(draw->points.empty());
    for (const auto& box : draw->bounds) EXPECT_FALSE(box.Done);
    EXPECT_FALSE(run.IsCompleted());
  }
  Stroke(2.5f, -2.5f);  // any direction
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST_F(DrawTest, AFingerHeldStillAddsNoPoints) {
  auto run = draw->Execute({});
  fingers.Press(0, Screen(-2.0f, -0.8f)).Step().Hold(300);
  EXPECT_EQ(draw->points.size(), 1u);
  fingers.Drag(0, Screen(-1.0f, -0.8f), 5);
  EXPECT_EQ(draw->points.size(), 6u);
}

TEST_F(DrawTest, CancellingMidStrokeEndsNormallyAndDestroysThePencil) {
  Engine::CancellationTokenSource source;
  auto run = draw->Execute(source.Token());
  fingers.Press(0, Screen(-2.5f, -0.8f)).Step().Drag(0, Screen(0.0f, -0.8f), 6);
  source.Cancel();
  StepFrames(2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(draw->Completed());
  ASSERT_EQ(pool->despawned.size(), 1u);
  EXPECT_FALSE(pool->despawned[0]);
  EXPECT_FALSE(draw->pencilTrans);
  fingers.Release(0).Step();
}

TEST_F(DrawTest, ASecondRunGetsANewPencilAndNoBoxesCompleteAtTheFirstLift) {
  auto run = draw->Execute({});
  Stroke(-2.5f, 2.5f);
  StepFrames(2);
  ASSERT_TRUE(run.IsCompletedSuccessfully());
  // Without markers the first update already counts as every box passed.
  for (int i = draw->pointRoot->ChildCount(); i-- > 0;)
    Engine::Object::DestroyImmediate(draw->pointRoot->GetChild(i).GetSceneObject().SelfRef());
  auto again = draw->Execute({});
  ASSERT_TRUE(draw->pencilTrans) << "a new pencil in place of the destroyed one";
  fingers.Press(0, Screen(3.0f, 3.0f)).Step().Hold(1).Release(0).Step();
  StepFrames(1);
  EXPECT_TRUE(again.IsCompletedSuccessfully());
  EXPECT_EQ(pool->despawned.size(), 2u);
}

}  // namespace
