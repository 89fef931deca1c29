/*
 * Builds sequences of tweens on a scene object, steps the engine in quarter-second frames and
 * checks where the object is and which callbacks have run. The durations are multiples of that
 * frame, so boundaries between children fall exactly on frames. Covered are placement in time,
 * late reading of start values, nesting and looping, killing, and a target destroyed halfway.
 */
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class SequenceTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before a scene object is created.
    EngineTest::SetUp();
    object = SceneObject::Create("item");
    t = &object->GetTransform();
  }
  // Notes "<what>@<scaled time>" so the order and the timing show together.
  std::function<void()> Note(std::string what) {
    // Four characters keep two decimals, \"0.50\" out of \"0.500000\", as long as the time stays
    // below 10 s.
    return [this, what] { log.push_back(what + "@" + std::to_string(Time::Elapsed()).substr(0, 4)); };
  }
  Ref<SceneObject> object;
  // A plain pointer into object, usable only while that object exists.
  Transform* t = nullptr;
  std::vector<std::string> log;
};

// Before the last call the children sit at: a 0 to 1, b 0 to 0.5, d 0.25 to 0.5, cb at 1.5 and c
// 1.5 to 2. PrependInterval then moves them all by 0.5, including the ones inserted at fixed
// times, so \"at0.75\" fires at 1.25 and the total is 2.5 s.
TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
  auto other = SceneObject::Create("other");
  auto seq = Sequence::Create()
                 .Append(Tweens::MoveX(*t, 1.0f, 1.0f).OnStart(Note("a+")).OnComplete(Note("a-")))
                 .Join(Tweens::Scale(*t, 2.0f, 0.5f).OnComplete(Note("b-")))
                 .AppendInterval(0.5f)
                 .AppendCallback(Note("cb"))
                 .Append(Tweens::MoveY(*t, 1.0f, 0.5f).OnStart(Note("c+")).OnComplete(Note("c-")))
                 .Insert(0.25f, Tweens::MoveX(other->GetTransform(), 1.0f, 0.25f).OnComplete(Note("d-")))
                 .InsertCallback(0.75f, Note("at0.75"))
                 .PrependInterval(0.5f);
  seq.OnComplete(Note("seq-"));
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
  StepFrames(10, 0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"a+@0.50", "b-@1.00", "d-@1.00", "at0.75@1.25", "a-@1.50", "cb@2.00",
                                           "c+@2.00", "c-@2.50", "seq-@2.50"}));
  EXPECT_EQ(t->Position(), Vector3(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(t->LocalScale(), Vector3(2.0f));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, LaterTweensReadStartValuesWhenReached) {
  Sequence::Create()
      .Append(Tweens::MoveX(*t, 5.0f, 1.0f).SetEase(Ease::Linear))
      .Append(Tweens::MoveX(*t, 10.0f, 1.0f).SetEase(Ease::Linear));
  StepFrames(6, 0.25f);
  // After 1.5 s the second leg is halfway: 5 + (10 - 5) * 0.5 = 7.5. A start value read at
  // creation would give 5.
  EXPECT_FLOAT_EQ(t->Position().x, 7.5f);  // the second leg started from 5, not from 0
  StepFrames(2, 0.25f);
  EXPECT_EQ(t->Position().x, 10.0f);
}

TEST_F(SequenceTest, NestedYoyoSequenceSwingsAndReturns) {
  // A shake: -a -> +a -> -a twice as a yoyo, then back to 0 and a pause, repeated without end.
  const float a = 10.0f;
  // The first leg takes its start from the current angle, so the object must already be at -a for
  // the swing to be symmetrical.
  t->SetLocalEulerAngles(Vector3(0.0f, 0.0f, -a));
  auto inner = Sequence::Create()
                   .Append(Tweens::LocalRotate(*t, Vector3(0, 0, a), 0.5f).SetEase(Ease::Linear))
                   .Append(Tweens::LocalRotate(*t, Vector3(0, 0, -a), 0.5f).SetEase(Ease::Linear));
  inner.SetLoops(2, LoopType::Yoyo);
  auto outer = Sequence::Create()
                   .Append(inner)
                   .Append(Tweens::LocalRotate(*t, Vector3(0.0f), 0.25f).SetEase(Ease::Linear))
                   .AppendInterval(0.25f);
  // One outer loop is 2 * 1 s for the inner yoyo, 0.25 s back to zero and 0.25 s of pause: 2.5 s,
  // or ten frames. The target is what lets the kill by object below find the sequence.
  outer.SetLoops(-1).SetTarget(object);
  auto z = [&] {
    float v = t->LocalEulerAngles().z;
    // Angles may be read back in the range 0 to 360, where -10 shows as 350; this maps them to
    // -180 to 180.
    return v > 180.0f ? v - 360.0f : v;
  };
  StepFrames(2, 0.25f);
  EXPECT_NEAR(z(), a, 1e-3f);
  StepFrames(2, 0.25f);
  EXPECT_NEAR(z(), -a, 1e-3f);
  StepFrames(2, 0.25f);  // second run backwards: through +a
  EXPECT_NEAR(z(), a, 1e-3f);
  StepFrames(2, 0.25f);
  EXPECT_NEAR(z(), -a, 1e-3f);
  StepFrames(1, 0.25f);
  EXPECT_NEAR(z(), 0.0f, 1e-3f);
  StepFrames(1, 0.25f);  // the pause ends where the next outer loop starts over from -a
  EXPECT_NEAR(z(), -a, 1e-3f);
  StepFrames(2, 0.25f);
  EXPECT_NEAR(z(), a, 1e-3f);
  EXPECT_TRUE(outer.IsActive());
  EXPECT_TRUE(inner.IsNested());
  // The count is 1 because the nested sequence is not counted on its own; it ends along with its
  // parent.
  EXPECT_EQ(Tweens::Kill(*object), 1);
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, PanelPopWithIntervalAndRestartingLoops) {
  t->SetLocalScale(Vector3(0.0f));
  int calls = 0;
  auto seq = Sequence::Create()
                 .AppendCallback([&] { ++calls; })
                 .Append(Tweens::Scale(*t, 1.0f, 0.25f).SetEase(Ease::Linear))
                 .AppendInterval(0.5f)
                 .Append(Tweens::Scale(*t, 0.0f, 0.25f).SetEase(Ease::Linear));
  seq.SetLoops(2);
  StepFrames(1, 0.25f);
  EXPECT_EQ(t->LocalScale(), Vector3(1.0f));
  // One loop is 0.25 + 0.5 + 0.25 = 1 s, so the fourth frame lands on the loop boundary: the scale
  // has reached 0 and the next loop's opening callback has already run.
  StepFrames(3, 0.25f);
  EXPECT_EQ(t->LocalScale(), Vector3(0.0f));
  EXPECT_EQ(calls, 2);  // the start callback fires again as the second loop begins
  StepFrames(4, 0.25f);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillCompleteRunsEveryChildToItsEnd) {
  int ends = 0;
  auto seq = Sequence::Create()
                 .Append(Tweens::MoveX(*t, 3.0f, 1.0f).OnComplete([&] { ++ends; }))
                 .Append(Tweens::MoveY(*t, 4.0f, 1.0f).OnComplete([&] { ++ends; }));
  StepFrames(1, 0.25f);
  // Only 0.25 s have passed, so the second child has not started; completing must still bring it
  // to its end value and raise its callback.
  seq.Kill(true);
  EXPECT_EQ(t->Position(), Vector3(3.0f, 4.0f, 0.0f));
  EXPECT_EQ(ends, 2);
  // A started tween cannot join a sequence.
  auto running = Tweens::MoveZ(*t, 1.0f, 1.0f);
  // This frame starts the tween on its own, after which Append refuses it with a warning and
  // leaves it independent.
  StepFrames(1, 0.25f);
  auto late = Sequence::Create().Append(running);
  EXPECT_FALSE(running.IsNested());
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "before it has started"));
  late.Kill();
}

TEST_F(SequenceTest, NestedTweenWhoseTargetIsDestroyedStopsQuietlyAndTheSequenceGoesOn) {
  auto doomed = SceneObject::Create("doomed");
  // Holding this reference keeps dt valid after the object is destroyed, so the tween has to
  // notice the destruction itself rather than rely on the memory going away.
  auto keep = doomed->TransformRef().Lock();  // its memory stays, as a held target's does
  Transform& dt = doomed->GetTransform();
  int updates = 0, completes = 0, kills = 0, after = 0;
  bool ended = false;
  auto nested = Tweens::MoveX(dt, 4.0f, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; }).OnKill([&] {
    ++kills;
  });
  // The end listener also hears of an end by kill, unlike OnComplete.
  nested.AddEndListener([&](bool) { ended = true; });
  auto seq = Sequence::Create().Append(nested).Join(Tweens::MoveY(*t, 2.0f, 2.0f).OnComplete([&] { ++after; }));
  StepFrames(1, 0.25f);
  const int updatesBefore = updates;
  Object::Destroy(doomed);
  StepFrames(1, 0.25f);  // destruction takes effect at the end of this frame
  StepFrames(8, 0.25f);
  // The one extra update belongs to the frame in which the destruction was still pending.
  EXPECT_EQ(updates, updatesBefore + 1);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(nested.IsActive());
  EXPECT_EQ(after, 1);  // the rest of the sequence ran to its end
  EXPECT_EQ(t->Position().y, 2.0f);
  EXPECT_FALSE(seq.IsActive());
}

}  // namespace
