#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/support/engine_fixture.hpp"

// Rotations, anchor moves, paths and value tweens (fades among them) also run on the short road
// between loop ends; a per-frame callback keeps the same tween on the full step, the reference.
namespace {

using namespace Engine;

class TweenFastKindsTest : public TestSupport::EngineTest {
 public:
  Transform& NewTransform(const std::string& name = "mover") {
    objects.push_back(SceneObject::Create(name));
    return objects.back()->GetTransform();
  }
  std::vector<Ref<SceneObject>> objects;
};

TEST_F(TweenFastKindsTest, ShortRoadMatchesTheFullStepBitForBit) {
  // Each case builds its tween on fresh objects and returns what a caller reads back.
  struct Case {
    const char* name;
    std::function<std::function<Vector4()>(TweenFastKindsTest&, bool slow)> make;
  };
  const auto slowIf = [](Tween t, bool slow) {
    if (slow) t.OnUpdate([] {});
    return t;
  };
  const Case cases[] = {
      {"world rotation under a turned parent, yoyo",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         Transform& parent = f.NewTransform("parent");
         parent.SetRotation(Quat::Euler(10.0f, 20.0f, 30.0f));
         Transform& t = f.NewTransform();
         t.SetParent(&parent, false);
         slowIf(Tweens::Rotate(t, Vector3(45.0f, 270.0f, 90.0f), 0.7f).SetLoops(3, LoopType::Yoyo), slow);
         return [&t] {
           const Quaternion q = t.Rotation();
           return Vector4(q.x, q.y, q.z, q.w);
         };
       }},
      {"local rotation beyond 360, restart loops",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         Transform& t = f.NewTransform();
         t.SetLocalRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
         slowIf(Tweens::LocalRotate(t, Vector3(720.0f, 90.0f, -450.0f), 0.9f, RotateMode::FastBeyond360)
                    .SetEase(Ease::OutCubic)
                    .SetLoops(2),
                slow);
         return [&t] { return Vector4(t.LocalEulerAngles(), 0.0f); };
       }},
      {"anchor move of a child of a sized rect, yoyo",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         auto canvas = SceneObject::CreateUI("canvas");
         static_cast<RectTransform&>(canvas->GetTransform()).SetSizeDelta(Vector2(300.0f, 200.0f));
         auto child = SceneObject::CreateUI("child", &canvas->GetTransform());
         auto& rect = static_cast<RectTransform&>(child->GetTransform());
         rect.SetAnchorMin(Vector2(0.0f, 0.0f));
         f.objects.push_back(canvas);
         slowIf(Tweens::AnchorPos(rect, Vector2(40.0f, -25.0f), 0.45f).SetLoops(4, LoopType::Yoyo), slow);
         return [&rect] { return Vector4(rect.LocalPosition(), 0.0f); };
       }},
      {"catmull-rom path looking ahead",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         Transform& t = f.NewTransform();
         t.SetPosition(Vector3(0.5f, 0.0f, 0.0f));
         PathOptions options;
         options.type = PathType::CatmullRom;
         options.lookAhead = 0.05f;
         slowIf(Tweens::Path(t, {Vector3(1, 2, 0), Vector3(3, 0, 1), Vector3(4, 1, 0)}, 1.1f, options), slow);
         return [&t] {
           const Quaternion q = t.Rotation();
           return Vector4(t.Position().x + q.x, t.Position().y + q.y, t.Position().z + q.z, q.w);
         };
       }},
      {"world path of a root, catmull-rom, yoyo",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         // Many samples, walked forth and back: the road's own segment hint misses and searches.
         Transform& t = f.NewTransform();
         t.SetPosition(Vector3(-1.0f, 0.5f, 0.0f));
         PathOptions options;
         options.type = PathType::CatmullRom;
         slowIf(
             Tweens::Path(t, {Vector3(1, 2, 0), Vector3(3, 0, 1), Vector3(4, 1, 0), Vector3(6, -2, 0)}, 0.8f, options)
                 .SetEase(Ease::InOutQuad)
                 .SetLoops(3, LoopType::Yoyo),
             slow);
         return [&t] { return Vector4(t.Position(), 0.0f); };
       }},
      {"world linear path of a root, restart loops",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         Transform& t = f.NewTransform();
         slowIf(Tweens::Path(t, {Vector3(1, 1, 0), Vector3(2, 0, 0), Vector3(3, 1, 0)}, 0.5f).SetLoops(3), slow);
         return [&t] { return Vector4(t.Position(), 0.0f); };
       }},
      {"local closed linear path, yoyo",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         Transform& parent = f.NewTransform("parent");
         parent.SetLocalScale(Vector3(2.0f));
         Transform& t = f.NewTransform();
         t.SetParent(&parent, false);
         PathOptions options;
         options.closed = true;
         slowIf(Tweens::LocalPath(t, {Vector3(1, 0, 0), Vector3(1, 1, 0)}, 0.6f, options)
                    .SetEase(Ease::InOutSine)
                    .SetLoops(3, LoopType::Yoyo),
                slow);
         return [&t] { return Vector4(t.LocalPosition(), 0.0f); };
       }},
      {"float value, relative, yoyo",
       [&](TweenFastKindsTest&, bool slow) -> std::function<Vector4()> {
         auto v = std::make_shared<float>(0.3f);
         slowIf(Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 2.0f, 0.55f)
                    .SetRelative()
                    .SetEase(Ease::InQuad)
                    .SetLoops(3, LoopType::Yoyo),
                slow);
         return [v] { return Vector4(*v, 0.0f, 0.0f, 0.0f); };
       }},
      {"Vector2 value from",
       [&](TweenFastKindsTest&, bool slow) -> std::function<Vector4()> {
         auto v = std::make_shared<Vector2>(1.0f, -1.0f);
         slowIf(Tween::To([v] { return *v; }, [v](Vector2 x) { *v = x; }, Vector2(5.0f, 7.0f), 0.8f).From(), slow);
         return [v] { return Vector4(*v, 0.0f, 0.0f); };
       }},
      {"Vector3 value, restart loops",
       [&](TweenFastKindsTest&, bool slow) -> std::function<Vector4()> {
         auto v = std::make_shared<Vector3>(0.0f);
         slowIf(Tween::To([v] { return *v; }, [v](Vector3 x) { *v = x; }, Vector3(1.0f, 2.0f, 3.0f), 0.35f).SetLoops(3),
                slow);
         return [v] { return Vector4(*v, 0.0f); };
       }},
      {"image colour",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         auto canvas = SceneObject::CreateUI("canvas");
         f.objects.push_back(canvas);
         Image* img = SceneObject::CreateUI("image", &canvas->GetTransform())->AddComponent<Image>().Get();
         slowIf(Tween::To([img] { return Vector4(img->color.r, img->color.g, img->color.b, img->color.a); },
                          [img](Vector4 c) { img->color = Color(c.x, c.y, c.z, c.w); },
                          Vector4(1.0f, 0.0f, 0.5f, 0.25f), 0.9f)
                    .SetEase(Ease::OutBounce),
                slow);
         return [img] { return Vector4(img->color.r, img->color.g, img->color.b, img->color.a); };
       }},
      {"sprite fade, yoyo",
       [&](TweenFastKindsTest& f, bool slow) -> std::function<Vector4()> {
         Transform& t = f.NewTransform("sprite");
         SpriteRenderer* sprite = t.GetSceneObject().AddComponent<SpriteRenderer>().Get();
         sprite->SetColor(Color(0.2f, 0.4f, 0.6f, 1.0f));
         slowIf(Tweens::Fade(*sprite, 0.1f, 0.4f).SetLoops(5, LoopType::Yoyo), slow);
         return [sprite] {
           const Color c = sprite->GetColor();
           return Vector4(c.r, c.g, c.b, c.a);
         };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vector4> roads[2];
    for (int slow = 0; slow < 2; ++slow) {
      const auto read = c.make(*this, slow == 1);
      for (int i = 0; i < 40; ++i) {
        StepFrames(1, 0.07f);
        roads[slow].push_back(read());
      }
      EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
    EXPECT_EQ(roads[0], roads[1]);
  }
}

TEST_F(TweenFastKindsTest, RunsOfTurnsSideBySideMatchTheFullStepBitForBit) {
  // Turns about z started one after another share a road and are built four at a time; the same
  // tweens on the full step (a per-frame callback) are the reference, bit for bit (zeros' signs
  // included). The angles cross quarter turns both ways, reach 700 degrees (past the side-by-side
  // range, so those frames go one at a time) and start on a quarter turn; one turn is not about z
  // alone, so the run it falls in goes one at a time. Then the same turns each on the next of the
  // six curves of the turn roads, so that a run mixes curves.
  struct Turn {
    float from, to;
    Ease ease;
    bool local;
    int loops;
    float tilt = 0.0f;  // an end turned about x as well: its run is stepped one at a time
  };
  const Turn turns[] = {
      {0.0f, 90.0f, Ease::InOutQuad, false, 1},        {0.0f, -700.0f, Ease::InOutQuad, false, 1},
      {-30.0f, 350.0f, Ease::InOutQuad, false, 1},     {0.0f, 45.0f, Ease::InOutQuad, false, 1},
      {180.0f, -180.0f, Ease::InOutQuad, false, 1},    {90.0f, 91.0f, Ease::InOutQuad, false, 1},
      {0.0f, 60.0f, Ease::InOutQuad, false, 1, 30.0f}, {0.0f, 20.0f, Ease::InOutQuad, false, 1},
      {0.0f, 270.0f, Ease::Linear, true, 1},           {10.0f, -400.0f, Ease::Linear, true, 1},
      {0.0f, 360.0f, Ease::Linear, true, 1},           {0.0f, 135.0f, Ease::OutCubic, false, 3},
      {5.0f, 200.0f, Ease::OutCubic, false, 3},        {-90.0f, 0.0f, Ease::OutCubic, false, 3},
  };
  const auto bits = [](const Quaternion& q) {
    std::array<uint32_t, 4> out{};
    std::memcpy(out.data(), &q, sizeof(out));
    return out;
  };
  constexpr Ease kCurves[] = {Ease::Linear,    Ease::InQuad,  Ease::OutQuad,
                              Ease::InOutQuad, Ease::InCubic, Ease::OutCubic};
  for (const bool mixed : {false, true}) {
    SCOPED_TRACE(mixed ? "curves mixed" : "one curve a run");
    std::vector<std::array<uint32_t, 4>> roads[2];
    for (int slow = 0; slow < 2; ++slow) {
      std::vector<Transform*> targets;
      const size_t first = objects.size();
      Transform& parent = NewTransform("parent");
      parent.SetRotation(Quat::Euler(0.0f, 0.0f, 30.0f));
      for (const Turn& turn : turns) {
        Transform& t = NewTransform();
        t.SetLocalRotation(Quat::Euler(0.0f, 0.0f, turn.from));
        const Vector3 end(turn.tilt, 0.0f, turn.to);
        const float duration = turn.loops == 1 ? 2.5f : 0.9f;
        Tween tween = turn.local ? Tweens::LocalRotate(t, end, duration, RotateMode::FastBeyond360)
                                 : Tweens::Rotate(t, end, duration, RotateMode::FastBeyond360);
        tween.SetEase(mixed ? kCurves[targets.size() % std::size(kCurves)] : turn.ease)
            .SetLoops(turn.loops, LoopType::Yoyo);
        if (slow) tween.OnUpdate([] {});
        targets.push_back(&t);
      }
      for (int i = 0; i < 45; ++i) {
        // Mid-run, a run loses an entry whose target died (its tween ends) and one whose target
        // gained a turned parent (its world rotation then takes the setter's road).
        if (i == 10) {
          Object::DestroyImmediate(objects[first + 3]);
          targets[2] = &parent;
        }
        if (i == 15) targets[4]->SetParent(&parent, true);
        StepFrames(1, 0.07f);
        for (Transform* t : targets) roads[slow].push_back(bits(t->LocalRotation()));
        roads[slow].push_back({static_cast<uint32_t>(Tweens::ActiveCount()), 0, 0, 0});  // the dead one's end
      }
      EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
    ASSERT_EQ(roads[0].size(), roads[1].size());
    for (size_t i = 0; i < roads[0].size(); ++i)
      ASSERT_EQ(roads[0][i], roads[1][i])
          << "frame " << i / (std::size(turns) + 1) << ", turn " << i % (std::size(turns) + 1);
    Player::Reset();
    objects.clear();
  }
}

TEST_F(TweenFastKindsTest, TurnsAmongOtherTweensMatchTheFullStepBitForBit) {
  // Turns between tweens of other kinds, on several curves and flags, are gathered from a window
  // ahead and written as the loop reaches them. A move's completion callback (the full step)
  // and a value tween's setter (user code on the short road) between lanes each give a later
  // turn's target a parent or destroy it: a gather must not reach past either. The same turns on
  // the full step are the reference, bit for bit.
  struct Turn {
    float from, to;
    Ease ease;
    bool local = false;
    bool unscaled = false;
    float tilt = 0.0f;  // an end turned about x as well: off the side-by-side road
    int yoyos = 1;      // loops of 0.3 seconds, every other one backwards
  };
  std::vector<std::array<uint32_t, 4>> roads[2];
  const auto bits = [](const Quaternion& q) {
    std::array<uint32_t, 4> out{};
    std::memcpy(out.data(), &q, sizeof(out));
    return out;
  };
  for (int slow = 0; slow < 2; ++slow) {
    Time::SetTimeScale(0.5f);  // so that the unscaled turn's step differs
    Transform& parent = NewTransform("parent");
    parent.SetRotation(Quat::Euler(0.0f, 0.0f, 30.0f));
    std::vector<Transform*> turned;
    const auto turn = [&](const Turn& t) {
      Transform& target = NewTransform();
      target.SetLocalRotation(Quat::Euler(0.0f, 0.0f, t.from));
      const Vector3 end(t.tilt, 0.0f, t.to);
      const float duration = t.yoyos > 1 ? 0.3f : 2.5f;
      Tween tween = t.local ? Tweens::LocalRotate(target, end, duration, RotateMode::FastBeyond360)
                            : Tweens::Rotate(target, end, duration, RotateMode::FastBeyond360);
      tween.SetEase(t.ease).SetUpdate(t.unscaled).SetLoops(t.yoyos, LoopType::Yoyo);
      if (slow) tween.OnUpdate([] {});
      turned.push_back(&target);
      return &target;
    };
    const auto move = [&](float duration) {
      return Tweens::Move(NewTransform("move"), Vector3(3.0f, 1.0f, 0.0f), duration).SetEase(Ease::Linear);
    };
    // The turns before each callback are in the window of a gather that reaches the turns after
    // it, unless it stops there.
    turn({0.0f, 300.0f, Ease::InOutQuad});
    move(10.0f);
    turn({10.0f, -200.0f, Ease::OutQuad, false, false, 0.0f, 9});
    Transform* reparented = nullptr;
    Transform* destroyed = nullptr;
    Ref<SceneObject> destroyedObject;
    bool gone = false;
    move(1.0f).OnComplete([&] {
      reparented->SetParent(&parent, true);
      Object::DestroyImmediate(destroyedObject);
      gone = true;
    });
    reparented = turn({0.0f, 120.0f, Ease::InOutQuad});
    Transform* setterParented = nullptr;
    float value = 0.0f;
    Tween::To([&] { return value; },
              [&](float v) {
                value = v;
                if (v > 0.5f && !setterParented->Parent()) setterParented->SetParent(&parent, true);
              },
              1.0f, 2.0f)
        .SetEase(Ease::Linear);
    setterParented = turn({0.0f, -135.0f, Ease::InOutQuad});
    destroyed = turn({5.0f, 200.0f, Ease::OutCubic});
    destroyedObject = objects.back();
    Tweens::Scale(NewTransform("scale"), 1.5f, 0.4f).SetLoops(-1, LoopType::Yoyo);
    turn({0.0f, 90.0f, Ease::InOutQuad, true});
    turn({-45.0f, 45.0f, Ease::Linear, false, true});
    move(10.0f);
    Tweens::Path(NewTransform("path"), {Vector3(1, 1, 0), Vector3(2, 0, 0), Vector3(3, 1, 0)}, 10.0f);
    turn({0.0f, 60.0f, Ease::InOutQuad, false, false, 20.0f});
    turn({0.0f, -700.0f, Ease::InOutQuad});
    turn({90.0f, 270.0f, Ease::InCubic});
    move(10.0f);
    for (int k = 0; k < 3; ++k) turn({0.0f, 90.0f * static_cast<float>(k + 1), Ease::InOutQuad});  // a run
    for (int i = 0; i < 40; ++i) {
      StepFrames(1, 0.07f);
      for (Transform* t : turned)
        if (t != destroyed || !gone) {
          roads[slow].push_back(bits(t->LocalRotation()));
          roads[slow].push_back(bits(t->Rotation()));
        }
      roads[slow].push_back({static_cast<uint32_t>(Tweens::ActiveCount()), 0, 0, 0});
    }
    EXPECT_TRUE(reparented->Parent() && setterParented->Parent());
    Time::SetTimeScale(1.0f);
    Player::Reset();
    objects.clear();
  }
  ASSERT_EQ(roads[0].size(), roads[1].size());
  for (size_t i = 0; i < roads[0].size(); ++i) ASSERT_EQ(roads[0][i], roads[1][i]) << "entry " << i;
}

TEST_F(TweenFastKindsTest, ValueTweenDiesWithItsTargetAndAThrowingSetterEndsIt) {
  // A value tween's target is any object: its destroyed flag ends the tween quietly on the short
  // road too, in the frame after it died and before the setter runs again.
  auto holder = SceneObject::Create("holder");
  auto keep = holder.Lock();
  float value = 0.0f;
  std::vector<std::string> log;
  Tween bound = Tween::To(
                    holder, [&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
                    .SetEase(Ease::Linear)
                    .OnKill([&] { log.push_back("kill"); });
  int writes = 0;
  Tween throwing = Tween::To([] { return 0.0f; },
                             [&](float) {
                               if (++writes == 4) throw std::runtime_error("setter failed");
                             },
                             1.0f, 1.0f)
                       .OnKill([&] { log.push_back("kill thrower"); });
  StepFrames(3, 0.1f);
  EXPECT_NEAR(value, 3.0f, 1e-5f);
  Object::DestroyImmediate(holder);
  const float last = value;
  StepFrames(1, 0.1f);  // the setter throws on its fourth write
  EXPECT_EQ(value, last);
  EXPECT_FALSE(bound.IsActive());
  EXPECT_FALSE(throwing.IsActive());
  EXPECT_EQ(writes, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"kill", "kill thrower"}));
  EXPECT_EQ(LogCapture().Count(LogLevel::Exception), 1u);
  StepFrames(2, 0.1f);
  EXPECT_EQ(writes, 4);
}

TEST_F(TweenFastKindsTest, AnchorMovesFollowAParentThatTurnsIntoARectOrResizes) {
  // The parent's kind is a flag on its transform: a parent switched to a RectTransform, or a
  // parent rect resized, moves the anchor reference of later writes.
  auto parent = SceneObject::Create("parent");
  auto child = SceneObject::CreateUI("child", &parent->GetTransform());
  auto& rect = static_cast<RectTransform&>(child->GetTransform());
  rect.SetAnchorMin(Vector2(0.0f));
  rect.SetAnchorMax(Vector2(0.0f));
  Tweens::AnchorPos(rect, Vector2(10.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  StepFrames(2, 0.1f);
  EXPECT_NEAR(rect.LocalPosition().x, 2.0f, 1e-5f);  // a plain parent has no size
  parent->UseRectTransform();
  auto& parentRect = static_cast<RectTransform&>(parent->GetTransform());
  parentRect.SetSizeDelta(Vector2(100.0f, 50.0f));
  StepFrames(1, 0.1f);
  EXPECT_NEAR(rect.LocalPosition().x, -50.0f + 3.0f, 1e-4f);
  parentRect.SetSizeDelta(Vector2(20.0f, 50.0f));
  StepFrames(1, 0.1f);
  EXPECT_NEAR(rect.LocalPosition().x, -10.0f + 4.0f, 1e-4f);
}

// A sequence whose one running child is a fast kind steps on the short road too, until anything
// else on its timeline is reached; what it writes and the order of every callback must not move.
TEST_F(TweenFastKindsTest, SequencesMatchTheFullStepInValuesAndCallbackOrder) {
  struct Case {
    const char* name;
    int loops;
    LoopType loopType;
  };
  const Case cases[] = {
      {"once", 1, LoopType::Restart}, {"restart loops", 3, LoopType::Restart}, {"yoyo loops", 2, LoopType::Yoyo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> logs[2];
    std::vector<Vector4> roads[2];
    for (int slow = 0; slow < 2; ++slow) {
      std::vector<std::string>& log = logs[slow];
      const auto note = [&log](std::string what) { return [&log, what] { log.push_back(what); }; };
      Transform& a = NewTransform("a");
      Transform& b = NewTransform("b");
      auto value = std::make_shared<float>(0.0f);
      Tween seq =
          Sequence::Create()
              .Append(Tweens::Move(a, Vector3(3.0f, 1.0f, -2.0f), 0.5f).OnStart(note("a+")).OnComplete(note("a-")))
              .AppendCallback(note("cb"))
              .AppendInterval(0.2f)
              .Append(Tweens::LocalRotate(b, Vector3(0.0f, 0.0f, 120.0f), 0.45f)
                          .SetDelay(0.1f)
                          .SetLoops(2, LoopType::Yoyo)
                          .OnStepComplete(note("b step"))
                          .OnComplete(note("b-")))
              .Append(Tween::To([value] { return *value; }, [value](float v) { *value = v; }, 4.0f, 0.3f)
                          .SetEase(Ease::InOutCubic)
                          .OnStart(note("v+")))
              .InsertCallback(0.8f, note("at0.8"))
              .SetLoops(c.loops, c.loopType)
              .OnStepComplete(note("seq step"))
              .OnComplete(note("seq-"));
      if (slow) seq.OnUpdate([] {});
      for (int i = 0; i < 220; ++i) {  // 2 s a loop, up to three loops
        StepFrames(1, 0.03f);
        const Quaternion q = b.LocalRotation();
        roads[slow].push_back(Vector4(a.Position().x + a.Position().y + a.Position().z, q.z, q.w, *value));
        log.push_back("frame");
      }
      EXPECT_FALSE(seq.IsActive());
      Tweens::KillAll();  // nothing may write into this case's log later
    }
    EXPECT_EQ(roads[0], roads[1]);
    EXPECT_EQ(logs[0], logs[1]);
  }
}

TEST_F(TweenFastKindsTest, RunningSequenceSeesChangesToItsChildAndItsChildsDeath) {
  Transform& t = NewTransform();
  Transform& other = NewTransform("other");
  Tween child = Tweens::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear);
  Tween fullMove = Tweens::Move(t, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  Tween second = Tweens::Move(other, Vector3(0.0f, 5.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
  Sequence seq = Sequence::Create().Append(fullMove).Append(second);
  child.Kill();
  StepFrames(3, 0.1f);  // on the short road by now
  EXPECT_NEAR(t.Position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(fullMove.Elapsed(), 0.3f, 1e-6f);  // the nested child's record is kept current
  int updates = 0;
  fullMove.OnUpdate([&] { ++updates; });  // a change to the child reaches the sequence
  StepFrames(2, 0.1f);
  EXPECT_EQ(updates, 2);
  EXPECT_NEAR(t.Position().x, 5.0f, 1e-5f);
  auto keep = objects[0].Lock();
  Object::Destroy(objects[0]);  // the running child's target dies: the sequence goes on
  StepFrames(2, 0.1f);
  EXPECT_FALSE(fullMove.IsActive());
  EXPECT_TRUE(seq.IsActive());
  const float x = t.Position().x;
  StepFrames(8, 0.1f);
  EXPECT_EQ(t.Position().x, x);
  EXPECT_NEAR(other.Position().y, 2.5f, 1e-4f);  // the second child started at 1 s
  EXPECT_EQ(updates, 3);
}

// A fast sequence keeps its child's and its item's times to itself until something may read them;
// going back to a time the child was rendered at before (when the sequence went fast) must still
// move the child back, which it would not if the item kept that earlier time.
TEST_F(TweenFastKindsTest, ASequenceSentBackToWhereItWentFastMovesItsChildBack) {
  for (const float back : {0.1f, 0.2f, 0.3f, 0.4f}) {
    SCOPED_TRACE(back);
    Transform& t = NewTransform();
    Sequence seq = Sequence::Create().Append(Tweens::Move(t, Vector3(10.0f, 0.0f, 0.0f), 1.0f).SetEase(Ease::Linear));
    StepFrames(7, 0.1f);  // on the short road for most of these
    EXPECT_NEAR(t.Position().x, 7.0f, 1e-4f);
    seq.Goto(back, true);
    EXPECT_NEAR(t.Position().x, 10.0f * back, 1e-4f);
    StepFrames(1, 0.1f);
    EXPECT_NEAR(t.Position().x, 10.0f * back + 1.0f, 1e-4f);
    seq.Kill();
  }
}

}  // namespace
