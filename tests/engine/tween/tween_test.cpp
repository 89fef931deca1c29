/*
 * Checks the tween engine by stepping frames of a known length and comparing the target's values
 * with ones worked out by hand. A test starts tweens on the fixture's object, advances time with
 * StepFrames, then reads the transform, the tween handle and what the callbacks recorded. Most
 * steps are a quarter second, which binary floats hold exactly, so sums such as four steps to one
 * second carry no rounding error. Intermediate values are mostly compared with a tolerance, while
 * end values are often compared exactly, because a finished tween must land on its target.
 */
#include <string>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class TweenTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, since the object made below needs a running engine.
    EngineTest::SetUp();
    object = SceneObject::Create("mover");
    t = &object->GetTransform();
  }
  static void Expect(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
  }
  Ref<SceneObject> object;
  // Borrowed from the object above, so it is good for as long as that transform is alive. A test
  // that destroys the object must hold the transform itself before it uses this pointer again.
  Transform* t = nullptr;
  std::vector<std::string> log;
};

TEST_F(TweenTest, MoveReachesTheExactEndOnTheCompletingFrame) {
  t->SetPosition(Vector3(0.1f, 0.7f, -3.3f));
  const Vector3 end(0.3f, -1.7f, 2.9f);
  // These start and end values have no exact binary form, so computing start + (end - start) * 1
  // could miss the end by a rounding error. That is what makes the exact comparison below
  // meaningful.
  auto tween = Tweens::Move(*t, end, 1.0f).OnComplete([&] { log.push_back("complete"); });
  StepFrames(2, 0.25f);
  // Default ease is OutQuad: half the time covers three quarters of the way.
  Expect(t->Position(), Vector3(0.1f, 0.7f, -3.3f) + (end - Vector3(0.1f, 0.7f, -3.3f)) * 0.75f);
  StepFrames(1, 0.25f);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(tween.IsPlaying());
  StepFrames(1, 0.25f);
  EXPECT_EQ(t->Position(), end);  // exactly, not within a tolerance
  EXPECT_EQ(log, std::vector<std::string>{"complete"});
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayStartValuesAndStartCallback) {
  // The lambda reads the position as the tween starts, so its text shows which start value was
  // picked up. It must be the 2 set during the delay, not the 0 that held when the tween was
  // created.
  auto tween = Tweens::MoveX(*t, 10.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] {
    log.push_back("start at " + std::to_string(t->Position().x));
  });
  StepFrames(1, 0.25f);
  t->SetPosition(Vector3(2.0f, 5.0f, 0.0f));  // moved during the delay: the tween starts from here
  StepFrames(1, 0.25f);
  EXPECT_EQ(log, std::vector<std::string>{"start at 2.000000"});
  // The delay used up the first two frames, so the tween is now a quarter second into its half
  // second: halfway from 2 to 10 is 6. Elapsed leaves the delay out.
  StepFrames(1, 0.25f);
  Expect(t->Position(), Vector3(6.0f, 5.0f, 0.0f));  // only x moves
  EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
  StepFrames(1, 0.25f);
  EXPECT_EQ(t->Position().x, 10.0f);
}

TEST_F(TweenTest, LoopsRestartYoyoIncrementalAndEndless) {
  struct Case {
    LoopType type;
    int loops;
    float expectedX;
  };
  // With a move from 0 to 4, an even number of yoyo loops ends back at 0 and an odd number ends at
  // 4. Restart ends each loop at 4, and Incremental adds 4 per loop, so three loops give 12.
  const Case cases[] = {{LoopType::Yoyo, 2, 0.0f},
                        {LoopType::Yoyo, 3, 4.0f},
                        {LoopType::Restart, 3, 4.0f},
                        {LoopType::Incremental, 3, 12.0f}};
  for (const auto& c : cases) {
    // Puts type and loop count into one number, so a failure tells which row of the table it came
    // from.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    t->SetPosition(Vector3(0.0f));
    int steps = 0;
    auto tween = Tweens::MoveX(*t, 4.0f, 1.0f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
    EXPECT_FLOAT_EQ(tween.Duration(), static_cast<float>(c.loops));
    // Runs up to one frame short of the end, for three loops 11 of 12 quarter-second frames. The
    // tween must still be alive here and must end on the very next frame.
    StepFrames(c.loops * 4 - 1, 0.25f);
    EXPECT_TRUE(tween.IsActive());
    StepFrames(1, 0.25f);
    EXPECT_EQ(t->Position().x, c.expectedX);
    EXPECT_EQ(steps, c.loops);
    EXPECT_FALSE(tween.IsActive());
  }
  // Yoyo halfway through the second loop is on its way back.
  t->SetPosition(Vector3(0.0f));
  auto endless = Tweens::MoveX(*t, 4.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  StepFrames(6, 0.25f);
  EXPECT_FLOAT_EQ(t->Position().x, 2.0f);
  // Six frames gave 1.5 seconds and 400 more give 101.5, so 101 one-second loops are complete and
  // the next is half done.
  StepFrames(400, 0.25f);
  EXPECT_TRUE(endless.IsActive());
  EXPECT_EQ(endless.CompletedLoops(), 101);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete);
    log.clear();
    t->SetLocalScale(Vector3(1.0f));
    auto tween = Tweens::Scale(*t, 3.0f, 1.0f).OnComplete([&] { log.push_back("complete"); }).OnKill([&] {
      log.push_back("kill");
    });
    bool ended = false;
    bool endedCompleted = false;
    // The flag passed to an end listener tells a completed tween from one that was cut short.
    // Callbacks and listener capture locals of this loop pass by reference, so the tween has to be
    // over before the pass ends.
    tween.AddEndListener([&](bool c) {
      ended = true;
      endedCompleted = c;
    });
    StepFrames(1, 0.25f);
    // Kill(true) first jumps to the end value and reports completion, then reports the kill.
    // Kill(false) leaves the scale where the one frame took it: OutQuad at 0.25 is 0.4375, so
    // about 1.875 on the way from 1 to 3.
    tween.Kill(complete);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(ended);
    if (complete) {
      EXPECT_EQ(t->LocalScale(), Vector3(3.0f));
      EXPECT_EQ(log, (std::vector<std::string>{"complete", "kill"}));
      EXPECT_TRUE(endedCompleted);
    } else {
      EXPECT_LT(t->LocalScale().x, 3.0f);
      EXPECT_EQ(log, std::vector<std::string>{"kill"});
      EXPECT_FALSE(endedCompleted);
    }
    const Vector3 frozen = t->LocalScale();
    StepFrames(4, 0.25f);
    EXPECT_EQ(t->LocalScale(), frozen);
    tween.Kill();  // a dead handle does nothing
    tween.Complete();
  }
}

TEST_F(TweenTest, KillByTargetLeavesOtherTargets) {
  auto other = SceneObject::Create("other");
  auto a = Tweens::Move(*t, Vector3(1.0f), 1.0f);
  auto b = Tweens::Scale(*t, 2.0f, 1.0f);
  auto c = Tweens::Move(other->GetTransform(), Vector3(1.0f), 1.0f);
  int counter = 0;
  // A tween over a plain getter and setter moves no transform itself. The first argument ties it
  // to other's transform, so it counts as that target's tween when killing by target.
  auto value = Tween::To(
      other->TransformRef(), [&] { return static_cast<float>(counter); },
      [&](float v) { counter = static_cast<int>(v); }, 10.0f, 1.0f);
  EXPECT_TRUE(Tweens::IsTweening(*t));
  EXPECT_EQ(Tweens::Kill(*t), 2);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_TRUE(c.IsActive());
  EXPECT_TRUE(value.IsActive());
  // Completing on kill takes both of other's tweens to their ends at once, with no frame in
  // between. The move reaches 1 and the counter 10.
  EXPECT_EQ(Tweens::Kill(other->TransformRef(), true), 2);
  EXPECT_EQ(other->GetTransform().Position(), Vector3(1.0f));
  EXPECT_EQ(counter, 10);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenQuietly) {
  auto keep = object->TransformRef().Lock();  // the test still talks to the dead transform below
  int sets = 0;
  bool killed = false;
  bool awaited = false;
  // Nothing here kills the tween by hand, so the kill callback and the end listener can run only
  // because the target went away. Anyone waiting on the tween is thereby released.
  auto move = Tweens::Move(*t, Vector3(5.0f), 1.0f).OnKill([&] { killed = true; });
  move.AddEndListener([&](bool) { awaited = true; });
  auto value = Tween::To(
      object.As<Object>(), [] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1.0f);
  StepFrames(1, 0.25f);
  // Destroy is deferred to the end of the next frame, so the setter runs once more in that frame.
  // The two frames after it must add nothing, hence exactly one call above this count.
  const int setsBefore = sets;
  Object::Destroy(object);
  StepFrames(1, 0.25f);  // destruction takes effect at the end of this frame
  StepFrames(2, 0.25f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_TRUE(killed);
  EXPECT_TRUE(awaited);
  EXPECT_EQ(sets, setsBefore + 1);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 0u);
  // Creating a tween on a destroyed transform gives a dead handle.
  EXPECT_FALSE(Tweens::Move(*t, Vector3(1.0f), 1.0f).IsActive());
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
  auto scaled = Tweens::MoveX(*t, 1.0f, 1.0f);
  auto other = SceneObject::Create("ui");
  auto unscaled = Tweens::MoveX(other->GetTransform(), 1.0f, 1.0f).SetUpdate(true);
  // At scale 0 the four frames bring no scaled time, yet a full second of unscaled time. At scale
  // 2, two quarter-second frames make one scaled second, which carries the held tween from start
  // to end.
  Time::SetTimeScale(0.0f);
  StepFrames(4, 0.25f);
  EXPECT_EQ(t->Position().x, 0.0f);
  EXPECT_EQ(other->GetTransform().Position().x, 1.0f);
  EXPECT_TRUE(scaled.IsActive());
  EXPECT_FALSE(unscaled.IsActive());
  Time::SetTimeScale(2.0f);
  StepFrames(2, 0.25f);
  EXPECT_EQ(t->Position().x, 1.0f);
}

TEST_F(TweenTest, RotateShortestWayOrBeyond360) {
  t->SetEulerAngles(Vector3(0.0f, 0.0f, 350.0f));
  // From 350 to 10 degrees the short way is 20 degrees forward, so halfway is 360, the same as 0.
  Tweens::Rotate(*t, Vector3(0.0f, 0.0f, 10.0f), 1.0f).SetEase(Ease::Linear);
  StepFrames(2, 0.25f);
  EXPECT_NEAR(t->EulerAngles().z, 0.0f, 1e-3f);  // through 0, not back through 180

  auto other = SceneObject::Create("spinner");
  Transform& s = other->GetTransform();
  // As an orientation 720 degrees equals 0, so the shortest way would not turn at all. This mode
  // keeps the full angle: a quarter of the time gives 180, and two whole turns end at identity.
  Tweens::LocalRotate(s, Vector3(0.0f, 0.0f, 720.0f), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  StepFrames(1, 0.25f);
  EXPECT_NEAR(s.LocalEulerAngles().z, 180.0f, 1e-3f);
  StepFrames(3, 0.25f);
  EXPECT_TRUE(Quat::Approximately(s.LocalRotation(), Quat::Identity()));
}

TEST_F(TweenTest, FromRelativeAndSpeedBased) {
  t->SetLocalScale(Vector3(1.0f));
  // From swaps the ends: the given 0 becomes the start and is applied at once, before any frame,
  // and the scale held until now becomes the goal.
  Tweens::Scale(*t, 0.0f, 1.0f).From();  // pops in from nothing
  EXPECT_EQ(t->LocalScale(), Vector3(0.0f));
  StepFrames(4, 0.25f);
  EXPECT_EQ(t->LocalScale(), Vector3(1.0f));

  t->SetPosition(Vector3(1.0f, 1.0f, 0.0f));
  // The given vector is an offset from the start: (1, 1, 0) plus (2, 0, 0) ends at (3, 1, 0). The
  // speed-based move below sets out from there.
  Tweens::Move(*t, Vector3(2.0f, 0.0f, 0.0f), 1.0f).SetRelative();
  StepFrames(4, 0.25f);
  EXPECT_EQ(t->Position(), Vector3(3.0f, 1.0f, 0.0f));

  auto fast = Tweens::Move(*t, Vector3(3.0f, 5.0f, 0.0f), 2.0f).SetSpeedBased();  // 4 units at 2 per second
  StepFrames(1, 0.25f);
  EXPECT_FLOAT_EQ(fast.Duration(), 2.0f);
}

TEST_F(TweenTest, ControlsPauseRewindRestartGoto) {
  auto tween = Tweens::MoveX(*t, 8.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false);
  StepFrames(2, 0.25f);
  tween.Pause();
  StepFrames(2, 0.25f);
  EXPECT_EQ(t->Position().x, 4.0f);
  EXPECT_FALSE(tween.IsPlaying());
  // Goto applies the value at once, even while paused: 0.75 of the way to 8 is 6. The quarter
  // second left is then covered by a single frame after Play.
  tween.Goto(0.75f);
  EXPECT_EQ(t->Position().x, 6.0f);
  tween.Play();
  StepFrames(1, 0.25f);
  EXPECT_EQ(t->Position().x, 8.0f);
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_TRUE(tween.IsActive());  // auto-kill off
  tween.Rewind();
  EXPECT_EQ(t->Position().x, 0.0f);
  tween.Restart();
  StepFrames(2, 0.25f);
  EXPECT_EQ(t->Position().x, 4.0f);
}

TEST_F(TweenTest, PathsAndAnchoredPositions) {
  // Linear paths run at constant speed over their length: 10 units, then 10 more.
  t->SetPosition(Vector3(0.0f));
  // The position at the start counts as the first point, so the path is 20 units long and is run
  // at 10 per second. After 1.5 seconds 15 units are done, which is 5 up the second leg.
  Tweens::Path(*t, {Vector3(10.0f, 0.0f, 0.0f), Vector3(10.0f, 10.0f, 0.0f)}, 2.0f).SetEase(Ease::Linear);
  StepFrames(2, 0.25f);
  Expect(t->Position(), Vector3(5.0f, 0.0f, 0.0f));
  StepFrames(4, 0.25f);
  Expect(t->Position(), Vector3(10.0f, 5.0f, 0.0f));
  StepFrames(2, 0.25f);
  EXPECT_EQ(t->Position(), Vector3(10.0f, 10.0f, 0.0f));

  // A closed curved path passes through its waypoints and comes home.
  auto other = SceneObject::Create("curve");
  Transform& c = other->GetTransform();
  PathOptions curved;
  curved.type = PathType::CatmullRom;
  curved.closed = true;
  curved.lookAhead = 0.01f;
  Tweens::Path(c, {Vector3(4.0f, 0.0f, 0.0f), Vector3(4.0f, 4.0f, 0.0f), Vector3(0.0f, 4.0f, 0.0f)}, 1.0f, curved)
      .SetEase(Ease::Linear);
  StepFrames(4, 0.25f);
  Expect(c.Position(), Vector3(0.0f), 1e-4f);

  auto ui = SceneObject::CreateUI("panel");
  auto* rect = dynamic_cast<RectTransform*>(&ui->GetTransform());
  ASSERT_NE(rect, nullptr);
  Tweens::AnchorPos(*rect, Vector2(400.0f, 840.0f), 0.5f).SetEase(Ease::InBack);
  // The delay keeps this tween off x until the first one has ended at 0.5 seconds. It then runs
  // from 1.0 to 1.5, the sixth frame, and leaves y at 840.
  Tweens::AnchorPosX(*rect, 100.0f, 0.5f).SetDelay(1.0f);
  StepFrames(2, 0.25f);
  EXPECT_EQ(rect->AnchoredPosition(), Vector2(400.0f, 840.0f));
  StepFrames(4, 0.25f);
  EXPECT_EQ(rect->AnchoredPosition(), Vector2(100.0f, 840.0f));
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  auto second = Tween();
  // One frame takes the eased x to 0.75, past the 0.5 mark, so the second tween is created while
  // the engine is in the middle of its update. The IsActive check stops further updates from
  // creating another while it runs.
  auto first = Tweens::MoveX(*t, 1.0f, 0.5f).OnUpdate([&] {
    if (!second.IsActive() && t->Position().x > 0.5f) second = Tweens::MoveY(*t, 1.0f, 0.5f);
  });
  // Set apart from the creation, because the callback needs the finished handle in order to kill
  // the tween from inside its own completion.
  first.OnComplete([&] { first.Kill(); });
  Tweens::DelayedCall(
      0.5f, [&] { Tweens::KillAll(); }, true);
  StepFrames(1, 0.25f);
  EXPECT_GT(t->Position().x, 0.5f);
  EXPECT_TRUE(second.IsActive());
  // The second tween was born during the first frame and has run at most half its time by now. It
  // can be gone only because the delayed call killed everything.
  StepFrames(1, 0.25f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
