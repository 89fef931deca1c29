/*
 * Steps the engine frame by frame and checks scene changes, messages and delayed calls. Probe
 * components and the scene-loaded subscriber append to one shared log, so a single list shows the
 * order of callbacks and notification. Take() returns that log and empties it, which is why tests
 * also call it just to discard entries from their preparation. The content files written in the
 * scene fixture's setup must exist before a load is asked for.
 */
#include <gtest/gtest.h>

#include "engine/core/time.hpp"
#include "engine/registry/messages.hpp"
#include "engine/scenes/scene_manager.hpp"
#include "tests/engine/templates/content_fixture.hpp"

namespace ContentTests {
namespace {

using namespace Engine;
using Seq = std::vector<std::string>;

class SceneTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Write("scenes/first.json", R"([{"name": "A", "components": [{"type": "Tests.Probe", "fields": {"tag": "a"}}]}])");
    // The holder in C refers to B by the id "b", not by its object name, so B needs an explicit
    // id.
    Write("scenes/second.json", R"([
      {"name": "B", "id": "b", "components": [{"type": "Tests.Probe", "fields": {"tag": "b"}}]},
      {"name": "C", "components": [{"type": "Tests.Holder", "fields": {"inside": "b", "probe": "b"}}]}])");
    SceneManager::SubscribeSceneLoaded(
        [](Scene& scene, LoadSceneMode) { Calls().push_back("loaded:" + scene.Name()); });
  }
};

TEST_F(SceneTest, SceneChangeRunsCallbacksThenNotificationThenStart) {
  ASSERT_TRUE(SceneManager::LoadScene("first"));
  // Outside a frame the load activates at once, but Start is not in the list yet; it waits for the
  // next frame.
  EXPECT_EQ(Take(), (Seq{"a:Awake", "a:OnEnable", "loaded:first"}));
  auto kept = SceneObject::Create("Kept");
  kept->AddComponent<Probe>()->tag = "k";
  // Takes the object out of the scene change: the list checked after activation has no disable or
  // destroy entry for "k".
  SceneObject::DontDestroyOnLoad(kept);
  StepFrames(1);
  Take();

  auto load = SceneManager::LoadSceneAsync("second");
  // While activation is held back, progress stops at 0.9, the old scene stays active and no
  // callback runs, however many frames pass.
  load.SetAllowSceneActivation(false);
  StepFrames(3);
  EXPECT_FLOAT_EQ(load.Progress(), 0.9f);
  EXPECT_FALSE(load.IsDone());
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "first");
  EXPECT_TRUE(Take().empty());

  load.SetAllowSceneActivation(true);
  StepFrames(1);
  EXPECT_TRUE(load.IsDone());
  EXPECT_EQ(load.Status(), AsyncStatus::Succeeded);
  EXPECT_EQ(Take(), (Seq{"a:OnDisable", "a:OnDestroy", "b:Awake", "b:OnEnable", "loaded:second", "b:Start"}));
  EXPECT_EQ(SceneManager::GetActiveScene().Name(), "second");
  EXPECT_TRUE(kept);
  // References across the scene's roots are resolved.
  auto holder = SceneObject::FindObjectOfType<Holder>();
  ASSERT_TRUE(holder);
  EXPECT_TRUE(holder->inside == SceneObject::Find("B"));
}

TEST_F(SceneTest, FailedAndDeferredLoads) {
  auto missing = SceneManager::LoadSceneAsync("nowhere");
  StepFrames(1);
  EXPECT_EQ(missing.Status(), AsyncStatus::Failed);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Loading scene 'nowhere' failed"));
  // The path would lead back to the existing first.json, yet a name with folder parts is refused.
  EXPECT_FALSE(SceneManager::LoadScene("../scenes/first"));
  EXPECT_TRUE(Take().empty());

  // Asked for inside a frame, a synchronous load activates at the next frame's scene stage.
  auto trigger = SceneObject::Create("T");
  struct Loader : Component {
    bool done = false;
    void Update() override {
      // The flag limits this to one request; without it, each further Update would ask for the
      // scene again.
      if (!done) SceneManager::LoadScene("first");
      done = true;
    }
  };
  trigger->AddComponent<Loader>();
  StepFrames(1);
  EXPECT_TRUE(Take().empty());
  StepFrames(1);
  EXPECT_EQ(Take(), (Seq{"a:Awake", "a:OnEnable", "loaded:first", "a:Start"}));
}

class MessagesTest : public ContentTest {};

TEST_F(MessagesTest, SendMessageReachesEveryDeclaringComponent) {
  auto o = SceneObject::Create("O");
  auto p1 = o->AddComponent<Probe>();
  auto p2 = o->AddComponent<Probe>();
  p2->tag = "q";
  p2->SetEnabled(false);  // disabled components still receive messages
  o->AddComponent<Holder>();
  Take();
  // The result counts the components that received the message. The holder does not declare Add,
  // so it adds nothing to the two probes.
  EXPECT_EQ(SendMessage(o, "Add", 2), 2);
  EXPECT_EQ(SendMessage(o, "Say", std::string("hi")), 2);
  EXPECT_EQ(Take(), (Seq{"p:Add2", "q:Add2", "p:Say hi", "q:Say hi"}));
  EXPECT_EQ(SendMessage(o, "Add", 1.5f), 0);  // wrong argument kind
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "takes an argument of kind int, not float"));
  EXPECT_EQ(SendMessage(o, "Missing"), 0);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "SendMessage Missing has no receiver"));
  LogCapture().Clear();
  // The option silences only the error; the count is still 0.
  EXPECT_EQ(SendMessage(o, "Missing", {}, SendMessageOptions::DontRequireReceiver), 0);
  EXPECT_EQ(LogCapture().Count(LogLevel::Error), 0u);
}

TEST_F(MessagesTest, InvokeRunsInScaledTimeAndCancels) {
  auto o = SceneObject::Create("O");
  auto p = o->AddComponent<Probe>();
  Ref<Component> target = p;
  Invoke(target, "Hit", 0.5f);
  EXPECT_TRUE(IsInvoking(target, "Hit"));
  EXPECT_FALSE(IsInvoking(target, "Add"));
  Time::SetTimeScale(0.0f);
  StepSeconds(2.0, 0.1f);
  EXPECT_EQ(p->hits, 0);  // scaled time stood still
  Time::SetTimeScale(2.0f);
  StepFrames(2, 0.1f);  // 0.4 s of scaled time
  EXPECT_EQ(p->hits, 0);
  // The third frame brings scaled time to 3 x 0.1 x 2 = 0.6 s, past the delay of 0.5 s.
  StepFrames(1, 0.1f);
  EXPECT_EQ(p->hits, 1);
  EXPECT_FALSE(IsInvoking(target));

  Time::SetTimeScale(1.0f);
  InvokeRepeating(target, "Hit", 0.0f, 0.25f);
  StepSeconds(1.0, 0.05f);
  // Calls at 0, 0.25, 0.5, 0.75 and 1 s plus the earlier hit make six; asking for five leaves room
  // for the last one to fall just after the final frame.
  EXPECT_GE(p->hits, 5);
  CancelInvoke(target, "Hit");
  const int hits = p->hits;
  StepSeconds(1.0, 0.05f);
  EXPECT_EQ(p->hits, hits);

  Invoke(target, "Hit", 0.1f);
  CancelInvoke(target);
  Invoke(target, "Add", 0.1f);  // needs an argument: refused
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "no registered method 'Add' without arguments"));
  Invoke(target, "Hit", 0.1f);
  // The lock keeps the component's memory alive past its destruction, so the counter can still be
  // read. An unchanged count also shows that the cancelled call never ran.
  auto memory = p.Lock();
  Object::DestroyImmediate(o);
  StepSeconds(1.0, 0.05f);
  EXPECT_EQ(memory->hits, hits);  // a destroyed component's call is dropped
}

}  // namespace
}  // namespace ContentTests
