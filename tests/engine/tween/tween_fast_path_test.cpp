#include <functional>
#include <string>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tween_engine.hpp"
#include "tests/support/engine_fixture.hpp"

// Plain moves and scales advance on a short road that skips their records; tweens with a per-frame
// callback always take the full step. These tests hold the two roads to the same results.
namespace {

using namespace Engine;

// A per-frame callback keeps a tween on the full step: the reference every trajectory is held to.
Tween Slow(Tween t) {
  return t.OnUpdate([] {});
}

class TweenFastPathTest : public TestSupport::EngineTest {
 protected:
  Transform& NewTransform(const std::string& name = "mover") {
    objects.push_back(SceneObject::Create(name));
    return objects.back()->GetTransform();
  }
  // Steps `frames` frames of 0.1 s and records what `read` reports after each.
  static std::vector<Vector3> Trajectory(int frames, const std::function<Vector3()>& read) {
    std::vector<Vector3> points;
    for (int i = 0; i < frames; ++i) {
      StepFrames(1, 0.1f);
      points.push_back(read());
    }
    return points;
  }
  std::vector<Ref<SceneObject>> objects;
};

TEST_F(TweenFastPathTest, LaterTweenOnTheSamePropertyWritesLastOnEitherRoad) {
  // Two moves on one transform: whichever road each takes, the one created second wins every
  // frame, exactly as when both take the full step.
  struct Case {
    bool firstSlow, secondSlow;
  };
  const Case cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
  std::vector<Vector3> reference;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstSlow) + std::to_string(c.secondSlow));
    Transform& t = NewTransform();
    t.SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    Tween first = Tweens::Move(t, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::InOutQuad);
    Tween second = Tweens::Move(t, Vector3(-4.0f, 8.0f, 1.0f), 1.5f).SetEase(Ease::Linear);
    if (c.firstSlow) Slow(first);
    if (c.secondSlow) Slow(second);
    const auto points = Trajectory(18, [&] { return t.Position(); });
    if (reference.empty()) {
      reference = points;
      EXPECT_EQ(points.back(), Vector3(-4.0f, 8.0f, 1.0f));
    }
    EXPECT_EQ(points, reference);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
  }
}

TEST_F(TweenFastPathTest, FastRoadMatchesTheFullStepForEveryKindAndCurve) {
  struct Case {
    const char* name;
    Ease ease;
    int kind;  // 0 move (under a parent), 1 move (root), 2 local move, 3 scale, 4 UI local move
  };
  const Case cases[] = {
      {"move under parent InOutQuad", Ease::InOutQuad, 0},
      {"move OutQuad", Ease::OutQuad, 1},
      {"move OutCubic", Ease::OutCubic, 1},
      {"local move InOutSine", Ease::InOutSine, 2},
      {"scale OutBack", Ease::OutBack, 3},
      {"move InBounce", Ease::InBounce, 1},
      {"UI local move Linear", Ease::Linear, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vector3> roads[2];
    for (int slow = 0; slow < 2; ++slow) {
      Transform* made = &NewTransform();
      if (c.kind == 4) {
        objects.back()->UseRectTransform();  // a subclass: its pose goes through the setters
        made = &objects.back()->GetTransform();
      }
      Transform& t = *made;
      if (c.kind == 0) {
        Transform& parent = NewTransform("parent");
        parent.SetPosition(Vector3(5.0f, -1.0f, 0.5f));
        parent.SetLocalScale(Vector3(2.0f));
        t.SetParent(&parent, false);
      }
      t.SetLocalPosition(Vector3(0.5f, 0.25f, -1.0f));
      const Vector3 end(3.0f, -2.0f, 4.0f);
      Tween tween = c.kind == 3   ? Tweens::Scale(t, end, 1.0f)
                    : c.kind >= 2 ? Tweens::LocalMove(t, end, 1.0f)
                                  : Tweens::Move(t, end, 1.0f);
      tween.SetEase(c.ease);
      if (slow) Slow(tween);
      roads[slow] = Trajectory(11, [&] {
        return c.kind == 3 ? t.LocalScale() : c.kind >= 2 ? t.LocalPosition() : t.Position();
      });
      EXPECT_FALSE(tween.IsActive());
    }
    EXPECT_EQ(roads[0], roads[1]);
  }
}

// A world move takes a road by whether its target had a parent when it went fast; the target can
// gain or lose one after that, under a parent that turns or scales or under one that does neither.
TEST_F(TweenFastPathTest, AWorldMoveFollowsItsTargetAcrossAChangeOfParent) {
  struct Case {
    const char* name;
    bool startsUnder, endsUnder, turnedParent;
  };
  const Case cases[] = {
      {"child under a plain parent, then a root", true, false, false},
      {"child under a turned parent, then a root", true, false, true},
      {"root, then a child of a plain parent", false, true, false},
      {"root, then a child of a turned parent", false, true, true},
      {"child, then a child of the other parent", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vector3> roads[2];
    for (int slow = 0; slow < 2; ++slow) {
      Transform& plain = NewTransform("plain parent");
      plain.SetPosition(Vector3(5.0f, -1.0f, 0.5f));
      Transform& turned = NewTransform("turned parent");
      turned.SetPosition(Vector3(-2.0f, 3.0f, 0.0f));
      turned.SetRotation(Quat::Euler(0.0f, 0.0f, 30.0f));
      turned.SetLocalScale(Vector3(2.0f));
      Transform& t = NewTransform();
      Transform& first = c.turnedParent && !c.endsUnder ? turned : plain;
      Transform& second = c.turnedParent ? turned : plain;
      if (c.startsUnder) t.SetParent(&first, false);
      t.SetLocalPosition(Vector3(0.5f, 0.25f, -1.0f));
      Tween tween = Tweens::Move(t, Vector3(3.0f, -2.0f, 4.0f), 1.0f).SetEase(Ease::InOutQuad);
      if (slow) Slow(tween);
      roads[slow] = Trajectory(4, [&] { return t.Position(); });
      t.SetParent(c.endsUnder ? &second : nullptr, false);
      const std::vector<Vector3> rest = Trajectory(7, [&] { return t.Position(); });
      roads[slow].insert(roads[slow].end(), rest.begin(), rest.end());
      EXPECT_FALSE(tween.IsActive());
      // Exactly there under a plain level; through a turned one, to its rounding.
      EXPECT_LT(glm::length(roads[slow].back() - Vector3(3.0f, -2.0f, 4.0f)), 1e-5f);
    }
    EXPECT_EQ(roads[0], roads[1]);
  }
}

TEST_F(TweenFastPathTest, HandleControlsActOnARunningPlainTween) {
  // Each control is applied after three frames, when the tween runs on the short road.
  struct Case {
    const char* name;
    std::function<void(const Tween&)> act;
    float expectedX;  // after eight more frames
    bool active, playing;
  };
  const Case cases[] = {
      {"pause", [](const Tween& t) { t.Pause(); }, 3.0f, true, false},
      {"toggle pause", [](const Tween& t) { t.TogglePause(); }, 3.0f, true, false},
      {"goto and play", [](const Tween& t) { t.Goto(0.6f, true); }, 10.0f, false, false},
      {"goto paused", [](const Tween& t) { t.Goto(0.6f); }, 6.0f, true, false},
      {"rewind", [](const Tween& t) { t.Rewind(); }, 0.0f, true, false},
      {"restart", [](const Tween& t) { t.Restart(); }, 8.0f, true, true},
      {"complete", [](const Tween& t) { t.Complete(); }, 10.0f, false, false},
      {"kill", [](const Tween& t) { t.Kill(); }, 3.0f, false, false},
      {"kill completing", [](const Tween& t) { t.Kill(true); }, 10.0f, false, false},
      {"loops set while running", [](const Tween& t) { t.SetLoops(2); }, 1.0f, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& t = NewTransform();
    Tween tween = Tweens::Move(t, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    StepFrames(3, 0.1f);
    EXPECT_NEAR(t.Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(tween.Elapsed(), 0.3f, 1e-6f);  // a query leaves the tween running as it was
    c.act(tween);
    StepFrames(8, 0.1f);
    EXPECT_NEAR(t.Position().x, c.expectedX, 1e-5f);
    EXPECT_EQ(tween.IsActive(), c.active);
    EXPECT_EQ(tween.IsPlaying(), c.playing);
  }
}

TEST_F(TweenFastPathTest, TargetControlsActOnRunningPlainTweensOnly) {
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  Tween ta = Tweens::Move(a, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  Tween tb = Tweens::Move(b, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  StepFrames(2, 0.1f);
  EXPECT_TRUE(Tweens::IsTweening(a));
  EXPECT_EQ(Tweens::Pause(a), 1);
  EXPECT_FALSE(Tweens::IsTweening(a));
  StepFrames(2, 0.1f);
  EXPECT_NEAR(a.Position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(b.Position().x, 4.0f, 1e-5f);
  EXPECT_EQ(Tweens::Play(a), 1);
  StepFrames(1, 0.1f);
  EXPECT_NEAR(a.Position().x, 3.0f, 1e-5f);
  EXPECT_EQ(Tweens::Complete(b), 1);
  EXPECT_EQ(b.Position().x, 10.0f);
  EXPECT_FALSE(tb.IsActive());
  EXPECT_EQ(Tweens::Kill(a), 1);
  EXPECT_FALSE(ta.IsActive());
  StepFrames(1, 0.1f);
  EXPECT_NEAR(a.Position().x, 3.0f, 1e-5f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFastPathTest, CallbacksAddedWhileRunningBehaveAsOnTheFullStep) {
  Transform& t = NewTransform();
  std::vector<std::string> log;
  Tween tween = Tweens::Move(t, Vector3(1.0f), 1.0f).OnComplete([&] { log.push_back("complete"); });
  StepFrames(3, 0.1f);
  int updates = 0;
  tween.OnUpdate([&] { ++updates; });
  StepFrames(2, 0.1f);
  EXPECT_EQ(updates, 2);
  tween.AddEndListener([&](bool completed) { log.push_back(completed ? "ended" : "killed"); });
  StepFrames(5, 0.1f);
  EXPECT_EQ(updates, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"complete", "ended"}));
  EXPECT_EQ(t.Position(), Vector3(1.0f));
}

TEST_F(TweenFastPathTest, RunningTweensFollowTheirOwnClock) {
  Transform& game = NewTransform("game");
  Transform& ui = NewTransform("ui");
  Tween scaled = Tweens::Move(game, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  Tween unscaled = Tweens::Move(ui, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  StepFrames(2, 0.1f);
  Time::SetTimeScale(0.0f);
  StepFrames(3, 0.1f);
  EXPECT_NEAR(game.Position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(ui.Position().x, 5.0f, 1e-5f);
  game.SetPosition(Vector3(-1.0f));  // a paused clock must not write over this
  StepFrames(1, 0.1f);
  EXPECT_EQ(game.Position(), Vector3(-1.0f));
  Time::SetTimeScale(2.0f);
  StepFrames(2, 0.1f);
  EXPECT_NEAR(scaled.Elapsed(), 0.6f, 1e-5f);
  EXPECT_NEAR(unscaled.Elapsed(), 0.8f, 1e-5f);
}

TEST_F(TweenFastPathTest, DestroyedTargetKillsARunningTweenQuietly) {
  Transform& doomed = NewTransform("doomed");
  Transform& other = NewTransform("other");
  std::vector<std::string> log;
  Tween gone = Tweens::Move(doomed, Vector3(5.0f), 1.0f).OnKill([&] { log.push_back("kill"); }).OnComplete([&] {
    log.push_back("complete");
  });
  Tween stays = Tweens::Move(other, Vector3(5.0f), 1.0f).SetEase(Ease::Linear);
  StepFrames(2, 0.1f);
  auto keepMemory = objects[0].Lock();  // so the test can still read the dead transform
  Object::Destroy(objects[0]);
  StepFrames(1, 0.1f);  // destruction takes effect at the end of this frame
  const Vector3 last = doomed.Position();
  StepFrames(1, 0.1f);
  EXPECT_FALSE(gone.IsActive());
  EXPECT_EQ(log, std::vector<std::string>{"kill"});
  EXPECT_EQ(doomed.Position(), last);
  EXPECT_TRUE(stays.IsActive());
  EXPECT_NEAR(other.Position().x, 2.0f, 1e-5f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
}

// A fast tween reads its target's destroyed flag only in frames after a watched transform died,
// including one that died during this very update (from a callback of an earlier tween): it is
// killed in that frame, before it writes again.
TEST_F(TweenFastPathTest, TargetDestroyedDuringTheUpdateIsKilledInThatFrame) {
  Transform& doomed = NewTransform("doomed");
  std::vector<std::string> log;
  auto keepMemory = objects[0].Lock();
  // Created first, so it ends (and destroys) before the move is stepped.
  Tweens::DelayedCall(0.25f, [&] {
    log.push_back("destroy");
    Object::DestroyImmediate(objects[0]);
  });
  Tween move = Tweens::Move(doomed, Vector3(10.0f), 1.0f).SetEase(Ease::Linear).OnKill([&] { log.push_back("kill"); });
  StepFrames(2, 0.1f);  // on the fast road by now
  const Vector3 before = doomed.Position();
  StepFrames(1, 0.1f);  // the call fires, then the move sees its dead target
  EXPECT_EQ(log, (std::vector<std::string>{"destroy", "kill"}));
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(doomed.Position(), before);
  StepFrames(2, 0.1f);
  EXPECT_EQ(doomed.Position(), before);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenFastPathTest, RunningTweensKeepTheirPlaceWhenOthersEndAndSlotsAreReused) {
  // Killing tweens compacts the update list; a new tween on a reused slot must still write after
  // the older ones on the same transform.
  Transform& t = NewTransform();
  std::vector<Tween> fillers;
  for (int i = 0; i < 4; ++i) fillers.push_back(Tweens::Move(NewTransform(), Vector3(1.0f), 1.0f));
  Tween older = Tweens::Move(t, Vector3(10.0f, 0.0f, 0.0f), 2.0f).SetEase(Ease::Linear);
  StepFrames(2, 0.1f);
  for (auto& f : fillers) f.Kill();
  Tween newer = Tweens::Move(t, Vector3(-10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  StepFrames(10, 0.1f);
  EXPECT_EQ(t.Position().x, -10.0f);
  EXPECT_FALSE(newer.IsActive());
  StepFrames(1, 0.1f);
  EXPECT_TRUE(older.IsActive());  // the older one goes on and now writes alone
  EXPECT_GT(t.Position().x, 5.0f);
}

// A path remembers the segment it last found; wherever the next fraction lands (a step on, a step
// back, a jump, a segment of zero length from a repeated waypoint) it must find what a search of
// the whole curve finds.
TEST(PathDataTest, RememberedSegmentFindsWhatTheFullSearchFinds) {
  TweenDetail::PathData path;
  path.waypoints = {Vector3(1, 0, 0), Vector3(1, 0, 0), Vector3(3, 0, 0), Vector3(3, 2, 0), Vector3(0, 2, 0)};
  path.options.type = PathType::Linear;
  path.Build(Vector3(0.0f));
  auto reference = [&](float fraction) {
    const auto& s = path.samples;
    if (fraction <= 0.0f) return s.front().point;
    if (fraction >= 1.0f) return s.back().point;
    const float target = fraction * path.length;
    size_t j = 1;
    while (j + 1 < s.size() && s[j].length <= target) ++j;
    const float a = s[j - 1].length, b = s[j].length;
    return s[j - 1].point + (s[j].point - s[j - 1].point) * (b > a ? (target - a) / (b - a) : 0.0f);
  };
  const float length = path.length;
  std::vector<float> fractions;
  for (int i = 0; i <= 40; ++i) fractions.push_back(static_cast<float>(i) / 40.0f);     // on, through every sample
  for (int i = 40; i >= 0; i -= 3) fractions.push_back(static_cast<float>(i) / 40.0f);  // back
  for (float f : {0.9f, 0.05f, 1.0f / length, 3.0f / length, 0.999f, 0.0f, 1.0f, 0.5f, -0.2f, 1.5f})
    fractions.push_back(f);  // jumps, the repeated waypoint's sample, and out of range
  for (float f : fractions) {
    SCOPED_TRACE(f);
    EXPECT_EQ(path.Evaluate(f), reference(f));
  }
}

}  // namespace
