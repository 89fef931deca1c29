// Objects ended at once from inside their own callbacks: the engine code that called them must
// return on valid memory, and whatever it hands back must say the object is gone.
#include <string>
#include <vector>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "tests/support/clean_run.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

class DestroyInCallbackTest : public TestSupport::EngineTest {};

enum class StepKind { Update, LateUpdate, FixedUpdate };
enum class Ends { Component, Object, ThroughOtherOnDestroy };

// Ends itself at once from one frame step, then goes on using its own members, as user code does.
class SelfEnder : public Component {
 public:
  StepKind step = StepKind::Update;
  Ends ends = Ends::Component;
  Ref<SceneObject> other;  // ThroughOtherOnDestroy: destroying it ends this component
  int runs = 0;
  int after = 0;

 protected:
  void Update() override { Maybe(StepKind::Update); }
  void LateUpdate() override { Maybe(StepKind::LateUpdate); }
  void FixedUpdate() override { Maybe(StepKind::FixedUpdate); }

 private:
  void Maybe(StepKind kind) {
    if (kind != step) return;
    ++runs;
    switch (ends) {
      case Ends::Component:
        Object::DestroyImmediate(RefTo(this));
        break;
      case Ends::Object:
        Object::DestroyImmediate(SceneObjectRef());
        break;
      case Ends::ThroughOtherOnDestroy:
        Object::DestroyImmediate(other);
        break;
    }
    ++after;
  }
};

// OnDestroy ends another object at once.
class Avenger : public Component {
 public:
  Ref<SceneObject> victim;
  bool WantsFrameSteps() const override { return false; }

 protected:
  void OnDestroy() override { Object::DestroyImmediate(victim); }
};

class Counter : public Component {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

TEST_F(DestroyInCallbackTest, FrameStepThatEndsItsOwnComponentOrObjectAtOnce) {
  struct Case {
    const char* name;
    StepKind step;
    Ends ends;
  };
  const Case cases[] = {
      {"Update ends its component", StepKind::Update, Ends::Component},
      {"Update ends its object", StepKind::Update, Ends::Object},
      {"LateUpdate ends its component", StepKind::LateUpdate, Ends::Component},
      {"LateUpdate ends its object", StepKind::LateUpdate, Ends::Object},
      {"FixedUpdate ends its component", StepKind::FixedUpdate, Ends::Component},
      {"FixedUpdate ends its object", StepKind::FixedUpdate, Ends::Object},
      {"an OnDestroy ends the updating component", StepKind::Update, Ends::ThroughOtherOnDestroy},
      {"an OnDestroy ends the fixed-updating component", StepKind::FixedUpdate, Ends::ThroughOtherOnDestroy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_RUNS_CLEANLY({
      auto object = SceneObject::Create("ender");
      auto ender = object->AddComponent<SelfEnder>();
      ender->step = c.step;
      ender->ends = c.ends;
      if (c.ends == Ends::ThroughOtherOnDestroy) {
        auto other = SceneObject::Create("other");
        other->AddComponent<Avenger>()->victim = object;
        ender->other = other;
      }
      auto witness = SceneObject::Create("witness")->AddComponent<Counter>();
      StepFrames(1, 0.02f);  // one fixed step per frame
      StepFrames(2, 0.02f);
      EXPECT_FALSE(ender);
      if (c.ends != Ends::Component) {
        EXPECT_FALSE(object);
      }
      EXPECT_EQ(witness->updates, 3);  // the frame went on around it
    });
  }
}

// Ends itself (or its object) at once from Awake or OnEnable.
class EndsOnArrival : public Component {
 public:
  inline static bool inAwake = true;
  inline static bool wholeObject = false;
  inline static int after = 0;

 protected:
  void Awake() override {
    if (inAwake) End();
  }
  void OnEnable() override {
    if (!inAwake) End();
  }

 private:
  void End() {
    if (wholeObject)
      Object::DestroyImmediate(SceneObjectRef());
    else
      Object::DestroyImmediate(RefTo(this));
    ++after;
  }
};

TEST_F(DestroyInCallbackTest, AddComponentWhoseAwakeOrOnEnableEndsItGivesAnEmptyHandle) {
  for (bool inAwake : {true, false}) {
    for (bool wholeObject : {false, true}) {
      SCOPED_TRACE(std::string(inAwake ? "Awake" : "OnEnable") +
                   (wholeObject ? " ends the object" : " ends the component"));
      EXPECT_RUNS_CLEANLY({
        EndsOnArrival::inAwake = inAwake;
        EndsOnArrival::wholeObject = wholeObject;
        auto object = SceneObject::Create("host");
        auto added = object->AddComponent<EndsOnArrival>();
        EXPECT_FALSE(added);
        EXPECT_EQ(added.RawUnchecked(), nullptr);
        EXPECT_EQ(EndsOnArrival::after, 1);
        EXPECT_EQ(static_cast<bool>(object), !wholeObject);
        if (object) {
          EXPECT_EQ(object->Components().size(), 1u);  // only the transform is left
        }
        StepFrames(1);
      });
    }
  }
}

TEST_F(DestroyInCallbackTest, NothingIsCreatedUnderADestroyedParent) {
  auto parent = SceneObject::Create("parent");
  auto memory = parent.Lock();  // the caller still holds the parent's memory
  Transform* dead = &parent->GetTransform();
  Object::DestroyImmediate(parent);
  EXPECT_FALSE(SceneObject::Create("child", dead));
  EXPECT_FALSE(SceneObject::CreateUI("ui child", dead));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Cannot create 'child' under a destroyed parent."));
  EXPECT_EQ(dead->ChildCount(), 0);
}

TEST_F(DestroyInCallbackTest, SameTargetTellsObjectsAtOneAddressApart) {
  // What a dead object's handle and a new object that took over its address look like: one
  // address, two ownerships.
  auto a = SceneObject::Create("a");
  auto b = SceneObject::Create("b");
  const Ref<SceneObject> oldAtAddress(a.Owner(), a.RawUnchecked());
  const Ref<SceneObject> newAtAddress(b.Owner(), a.RawUnchecked());
  EXPECT_TRUE(oldAtAddress.SameTarget(a));
  EXPECT_FALSE(newAtAddress.SameTarget(oldAtAddress));
  Object::DestroyImmediate(a);
  EXPECT_TRUE(oldAtAddress.SameTarget(a));  // alive or not
}

}  // namespace
