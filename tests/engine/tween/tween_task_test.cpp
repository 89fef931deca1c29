/*
 * Checks that a task from AwaitTween ends as successful when its tween completes, is killed or
 * loses its target, and as canceled when the caller's token fires. Hand-stepped frames drive the
 * tweens, so a test decides how far one has run before it looks at the task.
 */
#include "engine/tween/tween_task.hpp"
#include "engine/core/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class TweenTaskTest : public TestSupport::EngineTest {};

TEST_F(TweenTaskTest, AwaitEndsOnCompleteOnKillAndOnCancel) {
  auto object = SceneObject::Create("mover");
  auto& t = object->GetTransform();

  auto completes = AwaitTween(Tweens::Move(t, Vector3(1, 0, 0), 0.5f));
  StepFrames(10, 0.1f);
  EXPECT_TRUE(completes.IsCompletedSuccessfully());

  auto killed = Tweens::Move(t, Vector3(2, 0, 0), 5.0f);
  auto waitKilled = AwaitTween(killed);
  StepFrames(1);
  // The wait ends inside Kill: no frame runs between this call and the check.
  killed.Kill(false);
  EXPECT_TRUE(waitKilled.IsCompletedSuccessfully());

  CancellationTokenSource cts;
  auto running = Tweens::Move(t, Vector3(3, 0, 0), 1.0f);
  auto waitCanceled = AwaitTween(running, cts.Token());
  cts.Cancel();
  EXPECT_TRUE(waitCanceled.IsCanceled());
  StepFrames(20, 0.1f);
  EXPECT_FLOAT_EQ(t.Position().x, 3.0f);  // the tween itself went on
}

TEST_F(TweenTaskTest, TargetDestroyedEndsTheWaitQuietly) {
  auto object = SceneObject::Create("mover");
  auto wait = AwaitTween(Tweens::Move(object->GetTransform(), Vector3(1, 0, 0), 5.0f));
  Object::Destroy(object);
  StepFrames(2);
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

}  // namespace
