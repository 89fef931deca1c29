/*
 * Checks when and in which order the engine calls component callbacks as objects are created,
 * switched, destroyed and stepped through frames, and also covers time scaling, frame hooks and
 * application events. Recorders write their tag and the callback's name to one static list, and
 * Take() hands that list over and empties it, so each check sees only what happened since the last
 * one. Awake, OnEnable and OnDisable run inside the call that causes them, while Start, the
 * updates, queued events and ordinary destruction wait for StepFrames. The references returned on
 * creation turn false once their target is destroyed.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/player.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/registry/type_builder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using namespace Engine;

// One list for the whole process, so entries of different components keep their relative order. It
// also outlives each test, which is why SetUp has to clear it.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Each callback notes itself before running its hook, so the entry is there even when the hook
// throws. On an active object Awake and OnEnable have already run when AddComponent returns, so
// onAwake and onEnable must be set while the object is still inactive; onStart and onUpdate can be
// set afterwards.
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate;

 protected:
  void Awake() override {
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override {
    Note("OnEnable");
    if (onEnable) onEnable(*this);
  }
  void Start() override {
    Note("Start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const std::string& what) { Calls().push_back(tag_ + ":" + what); }
  std::string tag_;
};

class LifecycleTest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    // The base goes first so that the clear also drops whatever its setup or an earlier test's
    // teardown recorded.
    EngineTest::SetUp();
    Calls().clear();
  }
  // Copies before clearing, because Calls() returns the live list by reference.
  static std::vector<std::string> Take() {
    auto out = Calls();
    Calls().clear();
    return out;
  }
};

using Seq = std::vector<std::string>;

TEST_F(LifecycleTest, ActiveObjectRunsCallbacksInEngineOrder) {
  auto object = SceneObject::Create("a");
  object->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Seq{"r:Awake", "r:OnEnable"}));  // inside the spawn call
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"r:Start", "r:Update", "r:LateUpdate"}));
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"r:Update", "r:LateUpdate"}));
  object->SetActive(false);
  EXPECT_EQ(Take(), (Seq{"r:OnDisable"}));
  StepFrames(1);
  EXPECT_TRUE(Take().empty());
  // The object is already inactive and has had its OnDisable, so destroying it adds only
  // OnDestroy.
  Object::Destroy(object);
  EXPECT_TRUE(object);  // still exists until the end of the frame
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"r:OnDestroy"}));
  EXPECT_FALSE(object);
  EXPECT_THROW(object->Name(), NullReferenceException);
}

TEST_F(LifecycleTest, InactiveObjectAwakesAtFirstActivation) {
  auto parent = SceneObject::Create("p");
  parent->SetActive(false);
  auto child = SceneObject::Create("c", &parent->GetTransform());
  // The child's component is added before the parent's, yet the parent wakes first below: the
  // order follows the hierarchy, not the order of adding. Each object gets its Awake and OnEnable
  // together before the walk goes on to the child.
  child->AddComponent<Recorder>("c");
  parent->AddComponent<Recorder>("p");
  EXPECT_TRUE(Take().empty());
  StepFrames(1);
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Seq{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}));
  // Both Starts run before the first Update, so an Update may rely on every component here having
  // started.
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"p:Start", "c:Start", "p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedInOwnAwakeNeverEnablesOrUpdates) {
  auto object = SceneObject::Create("a");
  auto rec = object->AddComponent<Recorder>();
  rec->onAwake = nullptr;
  Take();
  // A second component whose Awake destroys its own object at once.
  auto other = SceneObject::Create("b", nullptr, false);
  auto doomed = other->AddComponent<Recorder>("d");
  // The object was created inactive, which leaves time to set this hook before Awake runs. Since
  // the component dies inside Awake it was never enabled, so neither OnEnable nor OnDisable
  // appears around its OnDestroy.
  doomed->onAwake = [](Recorder& r) { Object::DestroyImmediate(r.SceneObjectRef()); };
  other->SetActive(true);
  EXPECT_EQ(Take(), (Seq{"d:Awake", "d:OnDestroy"}));
  EXPECT_FALSE(other);
  EXPECT_FALSE(doomed);
  // The unrelated first object must still get its normal first frame.
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtEndOfFrame) {
  auto a = SceneObject::Create("a");
  auto ra = a->AddComponent<Recorder>("a");
  auto b = SceneObject::Create("b");
  b->AddComponent<Recorder>("b");
  StepFrames(1);
  Take();
  // Runs before b's own Update in the same frame, which makes this the case where an early removal
  // would show as a missing b entry.
  ra->onUpdate = [b](Recorder&) { Object::Destroy(b); };
  StepFrames(1);
  // b still updates this frame: destruction waits for the end of the frame.
  EXPECT_EQ(Take(), (Seq{"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate", "b:OnDisable", "b:OnDestroy"}));
  EXPECT_FALSE(b);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  auto a = SceneObject::Create("a");
  auto ra = a->AddComponent<Recorder>("a");
  StepFrames(1);
  Take();
  ra->onUpdate = [](Recorder& r) {
    // Dropping the hook makes it add one component only; otherwise the second frame would add
    // another.
    r.onUpdate = nullptr;
    r.GetSceneObject().AddComponent<Recorder>("n");
  };
  // The new component wakes within a's Update but gets no LateUpdate in this frame. In the next
  // one its Start comes ahead of all updates, even a's.
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"a:Update", "n:Awake", "n:OnEnable", "a:LateUpdate"}));
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"n:Start", "a:Update", "n:Update", "a:LateUpdate", "n:LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentStartsOnlyWhenEnabled) {
  auto a = SceneObject::Create("a");
  auto r = a->AddComponent<Recorder>();
  // AddComponent has already enabled the component, so switching it off records an OnDisable. Its
  // pending Start is not lost: it waits through the two idle frames and runs in the first frame
  // after enabling.
  r->SetEnabled(false);
  EXPECT_EQ(Take(), (Seq{"r:Awake", "r:OnEnable", "r:OnDisable"}));
  StepFrames(2);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, ApplicationEventsReachEveryLiveComponentNextFrame) {
  auto a = SceneObject::Create("a");
  a->AddComponent<Recorder>("a");
  auto b = SceneObject::Create("b");
  b->AddComponent<Recorder>("b");
  // Being inactive stops the updates but not application events, so b still appears below.
  b->SetActive(false);
  StepFrames(1);
  Take();
  Application::QueuePause(true);
  // Queuing changes nothing yet; the state flips when the next frame handles the event.
  EXPECT_FALSE(Application::IsPaused());
  Application::QueueFocus(false);
  StepFrames(1);
  auto calls = Take();
  // Only the first four entries matter, as the frame's updates follow them. The pause reaches both
  // components before the focus change reaches either.
  EXPECT_EQ(Seq(calls.begin(), calls.begin() + 4), (Seq{"a:Pause", "b:Pause", "a:Blur", "b:Blur"}));
  EXPECT_TRUE(Application::IsPaused());
  EXPECT_FALSE(Application::IsFocused());
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndOthersStillRun) {
  auto a = SceneObject::Create("a");
  auto ra = a->AddComponent<Recorder>("a");
  auto b = SceneObject::Create("b");
  b->AddComponent<Recorder>("b");
  StepFrames(1);
  Take();
  ra->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  StepFrames(1);
  // The exception costs a only the rest of that one callback: its LateUpdate still runs in the
  // same frame.
  EXPECT_EQ(Take(), (Seq{"a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate"}));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Exception, "boom"));
}

TEST_F(LifecycleTest, ResetDestroysEverythingAndRefsGoDead) {
  auto a = SceneObject::Create("a");
  auto r = a->AddComponent<Recorder>();
  Take();
  // Destroys at once, without a frame step, so the callbacks can be read straight away.
  Player::Reset();
  EXPECT_EQ(Take(), (Seq{"r:OnDisable", "r:OnDestroy"}));
  EXPECT_FALSE(a);
  EXPECT_FALSE(r);
  EXPECT_EQ(Scene::Active().RootCount(), 0u);
}

TEST_F(LifecycleTest, DestroyedComponentMemoryOutlivesObjectWhileHeld) {
  auto a = SceneObject::Create("a");
  auto r = a->AddComponent<Recorder>();
  // Holding the shared pointer keeps the memory, not the life: the reference r goes false although
  // the component can still be reached through held.
  std::shared_ptr<Component> held = r.Lock();
  Object::DestroyImmediate(a);
  EXPECT_FALSE(r);
  EXPECT_TRUE(held->IsDestroyed());
  // The late holder can still read its object's data safely.
  EXPECT_EQ(held->GetSceneObject().Name(), "a");
  EXPECT_FALSE(held->GetSceneObject().TransformRef());
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesScaledTimeOnly) {
  // Ten steps of 0.1 s make 1 s. The tolerance is needed because 0.1f is not exactly a tenth.
  StepFrames(10, 0.1f);
  EXPECT_NEAR(Time::Elapsed(), 1.0, 1e-5);
  Time::SetTimeScale(0.0f);
  // Frames and unscaled time go on to 20 and 2 s, while scaled time stays at 1 s with a delta of
  // zero.
  StepFrames(10, 0.1f);
  EXPECT_NEAR(Time::Elapsed(), 1.0, 1e-5);
  EXPECT_NEAR(Time::UnscaledElapsed(), 2.0, 1e-5);
  EXPECT_EQ(Time::FrameCount(), 20);
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
}

TEST_F(LifecycleTest, HooksRunInStageOrderAndMayRemoveThemselves) {
  Seq order;
  // Declared ahead of the hook because the id is known only once AddHook returns, while the lambda
  // needs it later, when the frame runs.
  Player::HookId self = 0;
  // Registered first but runs last: the stage decides before anything else. Within the Update
  // stage the number given last sorts the hooks, so 0 runs before 10 although it was added later.
  Player::AddHook(FrameStage::LateUpdate, [&] { order.push_back("late"); });
  Player::AddHook(
      FrameStage::Update, [&] { order.push_back("update10"); }, 10);
  Player::AddHook(
      FrameStage::Update, [&] { order.push_back("update0"); }, 0);
  self = Player::AddHook(FrameStage::EarlyUpdate, [&] {
    order.push_back("early-once");
    Player::RemoveHook(self);
  });
  StepFrames(2);
  EXPECT_EQ(order, (Seq{"early-once", "update0", "update10", "late", "update0", "update10", "late"}));
}

TEST_F(LifecycleTest, PauseAndQuitWriteStoredPreferences) {
  struct Case {
    const char* name;
    void (*queue)();
    bool saves;
  };
  const Case cases[] = {
      {"pause", [] { Engine::Application::QueuePause(true); }, true},
      {"quit", [] { Engine::Application::QueueQuit(); }, true},
      {"resume", [] { Engine::Application::QueuePause(false); }, false},
      {"focus lost", [] { Engine::Application::QueueFocus(false); }, false},
  };
  int value = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new number each round, so a value saved by an earlier round cannot pass for this one.
    Engine::Prefs::SetInt("k", ++value);
    c.queue();
    StepFrames(1);
    Engine::Prefs::Reset();  // drop the in-memory copy: the value must come back from the file
    if (c.saves)
      EXPECT_EQ(Engine::Prefs::GetInt("k", 0), value);
    else
      EXPECT_NE(Engine::Prefs::GetInt("k", 0), value);
    Engine::Player::Reset();  // the store's subscription is process-wide: it outlives the engine
    // Carries on from what the store really holds, so the next increment differs from it whether
    // or not this round was saved.
    value = Engine::Prefs::GetInt("k", 0);
  }
}

// Process-wide listeners hear each event once every component had it, and outlive the engine.
TEST_F(LifecycleTest, ApplicationEventListenersFollowTheComponents) {
  auto object = SceneObject::Create("a");
  object->AddComponent<Recorder>();
  StepFrames(1);
  Take();
  const auto id = Engine::Application::AddEventListener([](Engine::ApplicationEvent event, bool value) {
    // Indexed by the enum's value, so the names must stay in the order of ApplicationEvent.
    const char* names[] = {"Pause", "Focus", "Quit"};
    Calls().push_back(std::string("listener:") + names[static_cast<int>(event)] + (value ? "+" : "-"));
  });
  Engine::Application::QueuePause(true);
  Engine::Application::QueueFocus(false);
  Engine::Application::QueueQuit();
  StepFrames(1);
  // Each event passes through the components and then the listener before the next event starts,
  // and all three come before the frame's updates.
  EXPECT_EQ(Take(), (Seq{"r:Pause", "listener:Pause+", "r:Blur", "listener:Focus-", "r:Quit", "listener:Quit+",
                         "r:Update", "r:LateUpdate"}));
  Engine::Player::Reset();
  Take();
  // After the reset no component is left to hear this, so the listener's entry stands alone.
  Engine::Application::QueuePause(false);
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"listener:Pause-"}));
  // Needed because a reset does not drop listeners: left in place, this one would go on writing to
  // the shared list in later tests.
  Engine::Application::RemoveEventListener(id);
  Engine::Application::QueuePause(true);
  StepFrames(1);
  EXPECT_EQ(Take(), Seq{});
}

}  // namespace

namespace {

// A parent's Awake sees its children active (and can find their components), as on the engine
// the game was designed for; the children's own Awake runs after the parent's.
class FindsChildren : public Engine::Component {
 public:
  size_t foundInAwake = 0;

 protected:
  // Counts Recorders only, and this class is not one, so the test's expected 1 is the child alone.
  void Awake() override { foundInAwake = GetComponentsInChildren<Recorder>().size(); }
};

TEST_F(LifecycleTest, ParentAwakeFindsChildrenThatActivateWithIt) {
  // Created inactive so that the whole tree wakes in the single SetActive call below. The finder
  // writes nothing to the list, so only the child's entries show up there.
  auto root = SceneObject::Create("root", nullptr, false);
  auto child = SceneObject::Create("child", &root->GetTransform());
  child->AddComponent<Recorder>("c");
  auto finder = root->AddComponent<FindsChildren>();
  root->SetActive(true);
  EXPECT_EQ(finder->foundInAwake, 1u);
  EXPECT_EQ(Take(), (Seq{"c:Awake", "c:OnEnable"}));
  root->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_EQ(Take(), (Seq{"c:OnDisable"}));
}

// Outside a frame a switch walks its tree through plain pointers: an OnEnable that destroys a later
// part of the tree at once leaves the walk on kept memory, which goes when the switch returns.
TEST_F(LifecycleTest, ObjectDestroyedAtOnceDuringASwitchIsFreedWhenTheSwitchReturns) {
  auto root = SceneObject::Create("root", nullptr, false);
  auto first = SceneObject::Create("a", &root->GetTransform());
  auto second = SceneObject::Create("b", &root->GetTransform());
  auto ra = first->AddComponent<Recorder>("a");
  second->AddComponent<Recorder>("b");
  // Watches the memory itself, which is a different question from whether the object is destroyed:
  // the reference second turns false on destruction, while this expires only when the last owner
  // lets go.
  const std::weak_ptr<Object> secondMemory = second.Owner();
  bool keptDuringTheSwitch = false;
  ra->onEnable = [&](Recorder&) {
    Object::DestroyImmediate(second);
    keptDuringTheSwitch = !secondMemory.expired();
  };
  root->SetActive(true);
  EXPECT_TRUE(keptDuringTheSwitch);
  EXPECT_TRUE(secondMemory.expired());
  EXPECT_FALSE(second);
  // The second object was destroyed before the walk reached it, so it never woke and gets no
  // OnDestroy either.
  EXPECT_EQ(Take(), (Seq{"a:Awake", "a:OnEnable"}));
}

}  // namespace

namespace {

// Destroying it destroys a fresh copy of itself, for as long as `more` says.
class Respawner : public Engine::Component {
 public:
  // Shared with the test and handed on to each copy, so one switch stops the whole chain and one
  // counter covers all its members.
  std::shared_ptr<bool> more;
  std::shared_ptr<int> count;

 protected:
  void OnDestroy() override {
    // Counted before the switch is looked at, so the last member, which makes no successor, is
    // counted too.
    ++*count;
    if (!*more) return;
    auto next = SceneObject::Create("next");
    auto copy = next->AddComponent<Respawner>();
    copy->more = more;
    copy->count = count;
    Object::Destroy(next);
  }
};

// Callbacks that keep adding work stop the frame's catch-up loops after a bounded number of
// passes; the loop says which and why, and the rest is done next frame.
TEST_F(LifecycleTest, EndlessStartOrDestroyChainsStopWithAWarningAndGoOnNextFrame) {
  auto more = std::make_shared<bool>(true);
  auto starts = std::make_shared<int>(0);
  auto object = SceneObject::Create("a");
  std::function<void(Recorder&)> spawnAnother = [&](Recorder& r) {
    ++*starts;
    // Setting onStart after AddComponent is early enough, because the new component's Start comes
    // only in a later pass. The stored function refers to the test's locals, so it must not run
    // after the test returns.
    if (*more) r.GetSceneObject().AddComponent<Recorder>("n")->onStart = spawnAnother;
  };
  object->AddComponent<Recorder>("a")->onStart = spawnAnother;
  StepFrames(1);
  // Each pass starts one component, which adds the next, so 64 passes give 64 starts and leave one
  // component waiting. With the switch off, the next frame starts that one and the chain ends at
  // 65.
  EXPECT_EQ(*starts, 64);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "kept adding components during Start"));
  *more = false;
  StepFrames(1);
  EXPECT_EQ(*starts, 65);

  // Drops the warning from the Start half, so the final count of one belongs to the destroy half
  // alone.
  LogCapture().Clear();
  *more = true;
  auto destroys = std::make_shared<int>(0);
  auto first = SceneObject::Create("first");
  auto respawner = first->AddComponent<Respawner>();
  respawner->more = more;
  respawner->count = destroys;
  Object::Destroy(first);
  StepFrames(1);
  // The same bound holds here: 64 destroyed this frame, and the copy left over goes in the next.
  EXPECT_EQ(*destroys, 64);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Warning, "OnDestroy callbacks kept destroying objects"));
  *more = false;
  StepFrames(1);
  EXPECT_EQ(*destroys, 65);
  EXPECT_EQ(LogCapture().Count(LogLevel::Warning), 1u);
}

TEST_F(LifecycleTest, EveryPlatformKindDerivesFromTheOnePlatformSetting) {
  const struct {
    RuntimePlatform platform;
    PlatformKind kind;
  } rows[] = {{RuntimePlatform::Android, PlatformKind::Mobile},
              {RuntimePlatform::IPhonePlayer, PlatformKind::Mobile},
              {RuntimePlatform::LinuxPlayer, PlatformKind::Desktop},
              {RuntimePlatform::LinuxEditor, PlatformKind::Editor}};
  for (const auto& row : rows) {
    // Fresh facts for each row, so nothing but the platform differs from the defaults. The kind
    // and both yes/no answers must then agree.
    DeviceFacts facts;
    facts.platform = row.platform;
    Application::SetDevice(facts);
    EXPECT_EQ(Application::Kind(), row.kind);
    EXPECT_EQ(Application::IsEditor(), row.kind == PlatformKind::Editor);
    EXPECT_EQ(Application::IsMobile(), row.kind == PlatformKind::Mobile);
  }
}

// The process's exit tears the last engine down after the thread's own storage is gone: switching
// a live hierarchy off then must not reach the per-thread scratch lists.
class Idle : public Engine::Component {};  // touches no static state the exit has destroyed

TEST_F(LifecycleTest, ProcessExitWithLiveObjectsEndsCleanly) {
  // This style runs the test binary again for the child process, so the exit happens in a process
  // that has run this test from its start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The hierarchy is left alive on purpose and std::exit runs the static destructors, which do the
  // teardown under test. A crash there would end the process by a signal or with another code and
  // fail the check.
  EXPECT_EXIT(
      {
        auto parent = SceneObject::Create("parent");
        parent->AddComponent<Idle>();
        SceneObject::Create("child", &parent->GetTransform())->AddComponent<Idle>();
        Player::Step(1.0f / 60.0f);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Switching skips the OnEnable/OnDisable calls of types that do not override them; every way a
// type can override them (in itself or a base, public or not) must still be called, whether the
// component was added by type or made by the type registry from data.
class PublicHooks : public Component {
 public:
  void OnEnable() override { Calls().push_back("public:OnEnable"); }
  void OnDisable() override { Calls().push_back("public:OnDisable"); }
};
// The overrides are private by default. Access does not affect virtual dispatch, but it can hide
// an override from a check that names the member from outside.
class PrivateHooks : public Component {
  void OnEnable() override { Calls().push_back("private:OnEnable"); }
  void OnDisable() override { Calls().push_back("private:OnDisable"); }
};
// Overrides nothing itself, so its entries carry the base's "private:" text.
class InheritsPrivateHooks : public PrivateHooks {};
// Overrides one of the two, so a check that treats them as a pair would lose its OnDisable. It
// appears only in the switch-off lists.
class OnlyDisables : public Component {
 protected:
  void OnDisable() override { Calls().push_back("only:OnDisable"); }
};
// Must leave no entry, whichever way the object is switched.
class NoHooks : public Component {};

TEST_F(LifecycleTest, SwitchHooksRunForEveryWayATypeOverridesThem) {
  auto& registry = TypeRegistry::Instance();
  registry.Register<PrivateHooks>("LifecycleTest.PrivateHooks");
  registry.Register<InheritsPrivateHooks>("LifecycleTest.InheritsPrivateHooks");
  for (bool fromData : {false, true}) {
    SCOPED_TRACE(fromData ? "made by the registry" : "added by type");
    auto object = SceneObject::Create("a");
    object->AddComponent<PublicHooks>();
    if (fromData) {
      // The cast is not checked at run time; it holds because the type registered under this name
      // derives from Component.
      object->AddComponent(std::static_pointer_cast<Component>(registry.Create("LifecycleTest.InheritsPrivateHooks")));
    } else {
      object->AddComponent<InheritsPrivateHooks>();
    }
    object->AddComponent<OnlyDisables>();
    object->AddComponent<NoHooks>();
    EXPECT_EQ(Take(), (Seq{"public:OnEnable", "private:OnEnable"}));
    // The second round shows that switching off and on leaves the hooks in place for the next
    // time.
    for (int round = 0; round < 2; ++round) {
      object->SetActive(false);
      EXPECT_EQ(Take(), (Seq{"public:OnDisable", "private:OnDisable", "only:OnDisable"}));
      object->SetActive(true);
      EXPECT_EQ(Take(), (Seq{"public:OnEnable", "private:OnEnable"}));
    }
    Object::DestroyImmediate(object);
    // Throws away the entries from destroying this object, so the next pass starts with an empty
    // list.
    Take();
  }
}

}  // namespace
