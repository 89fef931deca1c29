/*
 * Exercises the flow conditions and the waiting steps on a simulated clock. A test builds
 * components on fresh scene objects, starts a step with Execute, advances time with StepFrames or
 * StepSeconds, and then reads the returned run together with the component's own state. Plain
 * conditions are asked directly, while the wait steps are fed scripted probes whose call counts
 * reveal which condition was asked in which frame. Many checks sit just before and just after a
 * limit, so the order of the stepping calls and their lengths matter as much as the values set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/selectable.hpp"
#include "games/mechanics/conditions/conditions.hpp"
#include "games/mechanics/flow/flow_actions.hpp"
#include "games/register_game_types.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "visualflow/actions/frame_waits.hpp"

namespace {

using namespace Games::Mechanics;
using Engine::Ref;
using Engine::SceneObject;
using VisualFlow::Conditions::VisualCondition;

// A condition whose answer the test sets and whose asks it counts.
struct Probe : VisualCondition {
  bool answer = false;
  // Grows by one per Check, which lets a test tell a condition that was skipped from one that was
  // asked and said no.
  int calls = 0;
  bool Check() override {
    ++calls;
    return answer;
  }
};

// An action that runs until its token is cancelled.
struct Forever : VisualFlow::Actions::VisualAction {
  int runs = 0;
  // The counter is raised before the first suspension, so it proves that the action was started
  // even though its predicate can never hold.
  Engine::Task<> OnExecuting(Engine::CancellationToken token) override {
    ++runs;
    co_await VisualFlow::Actions::PollUntil(
        *this, [] { return false; }, token);
  }
};

class FlowConditionsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
  }

  // Gives every component a scene object of its own, so two conditions in one test share neither
  // transform nor active state. Fields are filled in after the component has been added.
  template <class T>
  static Ref<T> Make(const std::string& name = "step") {
    return SceneObject::Create(name)->AddComponent<T>();
  }
  static Ref<Probe> Answer(bool answer) {
    auto probe = Make<Probe>("probe");
    probe->answer = answer;
    return probe;
  }
  static Ref<FindSortMatch::TargetArea> Area(const std::string& label) {
    auto area = Make<FindSortMatch::TargetArea>("area");
    area->objectLabel = label;
    return area;
  }
};

// Types are looked up by their full text name, as "Games.Mechanics." plus the short name, so
// renaming a class without its registered name breaks this test. EXPECT lets the loop go on and
// report every missing name, not just the first.
TEST_F(FlowConditionsTest, TheConditionTypesAndWaitsAreRegistered) {
  for (const char* name : {"IsAllAreaMatch", "IsGroupMatch", "IsPairMatch", "IsActionComplete", "IsAllDeactive",
                           "IsCollisionStay", "WaitAllConditionCompleted", "WaitAnyCondition", "WaitRandomMs",
                           "AddActionToParallel", "CompleteAfterTime", "EnabledButton"}) {
    EXPECT_TRUE(Engine::TypeRegistry::Instance().Create(std::string("Games.Mechanics.") + name)) << name;
  }
}

// Each row wraps its set-up in a function, so a row's objects are made only when the loop at the
// end calls it. The rows capture by copy because they use the builder lambdas declared above the
// table.
TEST_F(FlowConditionsTest, PureConditionsTable) {
  struct Case {
    std::string what;
    std::function<bool()> check;
    bool expected;
  };
  auto group = [](std::vector<std::string> labels) {
    auto g = Make<IsGroupMatch>("group");
    for (const auto& label : labels) g->targetAreas.push_back(Area(label));
    return g;
  };
  // Only the moved object gets a position, so the offset is the whole distance between the pair.
  auto pair = [](Engine::Vector3 offset) {
    auto p = Make<IsPairMatch>("pair");
    p->draggableObject = Engine::RefTo(&SceneObject::Create("moved")->GetTransform());
    p->target = Engine::RefTo(&SceneObject::Create("place")->GetTransform());
    p->draggableObject->SetPosition(offset);
    return p;
  };
  // Sets the renderer's own switch and the object's active state apart from each other, because
  // the condition goes by the renderer alone: {false, true} passes although the object is active,
  // and {true, false} fails although the object is inactive.
  auto deactive = [](std::vector<std::pair<bool, bool>> rendererAndObjectOn) {
    auto c = Make<IsAllDeactive>("hidden");
    for (auto [rendererOn, objectOn] : rendererAndObjectOn) {
      auto r = Make<Engine::SpriteRenderer>("sprite");
      r->SetEnabled(rendererOn);
      r->GetSceneObject().SetActive(objectOn);
      c->gameObjects.push_back(r);
    }
    return c;
  };
  // The area either carries the wanted name "cups" or a different one, which makes the built
  // condition hold or fail as a whole.
  auto correct = [](bool ok) {
    auto c = Make<FindSortMatch::IsCorrectArea>("correct");
    c->areaName = "cups";
    c->targetAreas.push_back(Area(ok ? "cups" : "plates"));
    return c;
  };
  // Like the group and the hidden-renderer conditions, this one holds when its list is empty,
  // since there is then nothing to contradict it.
  auto allAreas = [](std::vector<Ref<FindSortMatch::IsCorrectArea>> groups) {
    auto c = Make<IsAllAreaMatch>("all");
    c->groups = std::move(groups);
    return c;
  };
  const std::vector<Case> cases = {
      {"group A A A",
       [=] {
         return group({"A", "A", "A"})->Check();
       },
       true},
      {"group A A empty",
       [=] {
         return group({"A", "A", ""})->Check();
       },
       false},
      {"group empty labels",
       [=] {
         return group({"", "", ""})->Check();
       },
       false},
      {"group case differs",
       [=] {
         return group({"A", "a"})->Check();
       },
       false},
      {"group of no area", [=] { return group({})->Check(); }, true},
      {"pair at exactly 0.05",
       [=] {
         // The limit is strict: a distance of 0.05 fails while 0.0499 passes.
         return pair({0.05f, 0, 0})->CheckPairMatch();
       },
       false},
      {"pair at 0.0499",
       [=] {
         return pair({0.0499f, 0, 0})->CheckPairMatch();
       },
       true},
      {"pair apart in depth only",
       [=] {
         // Depth is part of the distance. With x and y equal, a z offset of 0.06 alone is over the
         // limit and breaks the match.
         return pair({0, 0, 0.06f})->CheckPairMatch();
       },
       false},
      {"pair apart by 0.3 (not within 0.5)",
       [=] {
         return pair({0.3f, 0, 0})->CheckPairMatch();
       },
       false},
      {"deactive: renderer off on active object",
       [=] {
         return deactive({{false, true}})->Check();
       },
       true},
      {"deactive: renderer on, object inactive",
       [=] {
         return deactive({{false, true}, {true, false}})->Check();
       },
       false},
      {"deactive: none listed", [=] { return deactive({})->Check(); }, true},
      {"all areas: every group correct",
       [=] {
         return allAreas({correct(true), correct(true)})->Check();
       },
       true},
      {"all areas: one wrong",
       [=] {
         return allAreas({correct(true), correct(false)})->Check();
       },
       false},
      {"all areas: no group", [=] { return allAreas({})->Check(); }, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(), c.expected) << c.what;
}

TEST_F(FlowConditionsTest, ActionCompleteFollowsTheWatchedActionsFlag) {
  auto watched = Make<WaitRandomMs>("watched");
  // Equal bounds take the randomness out: the wait is 100 ms, and the 0.2 s stepped below is well
  // past it.
  watched->fromMs = watched->toMs = 100;
  auto condition = Make<IsActionComplete>("done");
  condition->visualAction = watched;
  EXPECT_FALSE(condition->Check()) << "never ran";
  auto run = watched->Execute({});
  EXPECT_FALSE(condition->Check());
  StepSeconds(0.2);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(condition->Check());

  // Pointing the same condition at another action shows that the answer is taken from the current
  // one, with nothing remembered from the action that finished.
  auto other = Make<Forever>("other");
  condition->visualAction = other;
  Engine::CancellationTokenSource source;
  auto cancelled = other->Execute(source.Token());
  source.Cancel();
  // The cancelled poll gets frames to notice its token before the run is inspected.
  StepFrames(2);
  EXPECT_TRUE(cancelled.IsCanceled());
  EXPECT_FALSE(condition->Check()) << "a cancelled action is not complete";
}

// Contact time is summed over separate visits and compared with half a second. The object is
// recognised by name, so a copy of the target counts as well as the target itself.
TEST_F(FlowConditionsTest, CollisionStayAddsUpTimeForAnyObjectWithTheTargetsName) {
  // With the fixed step equal to the frame length used below, 14 frames of contact come to about
  // 0.28 s.
  Engine::Time::SetFixedDeltaTime(0.02f);
  auto zoneObject = SceneObject::Create("zone");
  auto zone = zoneObject->AddComponent<Engine::BoxCollider2D>();
  zone->SetSize({2, 2});
  zone->SetIsTrigger(true);
  auto stay = zoneObject->AddComponent<IsCollisionStay>();
  stay->targetObject = SceneObject::Create("lid");  // the template's object, never near the zone

  // Visitors start at x = 10, far outside the 2 by 2 zone. Their bodies are kinematic, so gravity
  // does not move them and the positions set by the test decide when they touch.
  auto visitor = [](const std::string& name) {
    auto object = SceneObject::Create(name);
    object->GetTransform().SetPosition({10, 0, 0});
    object->AddComponent<Engine::CircleCollider2D>();
    object->AddComponent<Engine::Rigidbody2D>()->SetBodyType(Engine::RigidbodyType2D::Kinematic);
    return object;
  };
  auto stranger = visitor("cup");
  stranger->GetTransform().SetPosition({0, 0, 0});
  StepFrames(10, 0.02f);
  EXPECT_EQ(stay->collisionTime, 0.0f) << "another name does not count";
  stranger->GetTransform().SetPosition({10, 0, 0});

  // A copy with the target's name counts, over two separate stays; leaving keeps the time.
  auto copy = visitor("lid");
  copy->GetTransform().SetPosition({0, 0, 0});
  StepFrames(14, 0.02f);
  copy->GetTransform().SetPosition({10, 0, 0});
  StepFrames(5, 0.02f);
  // The window from 0.2 to 0.3 leaves room for a few frames lost while contact begins, but not for
  // time added during the five frames outside.
  const float first = stay->collisionTime;
  EXPECT_GT(first, 0.2f);
  EXPECT_LE(first, 0.3f);
  EXPECT_FALSE(stay->Check());
  // The second visit adds about 0.28 s to the first, giving roughly 0.56 s, which crosses the
  // half-second limit that neither visit reaches alone.
  copy->GetTransform().SetPosition({0, 0, 0});
  StepFrames(14, 0.02f);
  EXPECT_GT(stay->collisionTime, first + 0.2f);
  EXPECT_TRUE(stay->Check());

  // The time is written directly because summed frame times would rarely land on the limit. 0.5 is
  // exact in a float, so this does test equality.
  stay->collisionTime = 0.5f;
  EXPECT_FALSE(stay->Check()) << "exactly half a second does not hold";
  stay->collisionTime = 0.52f;
  EXPECT_TRUE(stay->Check());
}

TEST_F(FlowConditionsTest, WaitAllAsksInOrderUpToTheFirstNoThenRunsItsAction) {
  auto empty = Make<WaitAllConditionCompleted>();
  auto emptyRun = empty->Execute({});
  // Execute does not ask the conditions itself; the first poll comes with the next frame, even
  // when the list is empty.
  EXPECT_FALSE(emptyRun.IsCompleted());
  StepFrames(1);
  EXPECT_TRUE(emptyRun.IsCompletedSuccessfully()) << "no condition ends at the first poll";

  auto wait = Make<WaitAllConditionCompleted>();
  auto first = Answer(true);
  auto second = Answer(false);
  // List order matters: the counts below rely on first being asked before second in each poll.
  wait->condition = {first, second};
  auto next = Make<WaitRandomMs>("next");
  wait->action = next;
  auto run = wait->Execute({});
  StepFrames(3);
  EXPECT_EQ(first->calls, 3);
  EXPECT_EQ(second->calls, 3);
  // With the earlier condition refusing, two more frames raise its count from 3 to 5 while the
  // later one stays at 3. A condition placed behind another therefore cannot count on being asked
  // every frame.
  first->answer = false;
  StepFrames(2);
  EXPECT_EQ(first->calls, 5);
  EXPECT_EQ(second->calls, 3) << "stops at the first no";
  first->answer = second->answer = true;
  StepFrames(2);  // the poll, then the action's own zero wait
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_TRUE(next->Completed()) << "the action ran after the conditions held";
}

TEST_F(FlowConditionsTest, WaitAnyAsksTheTouchConditionOnlyForAHoldingCandidate) {
  auto wait = Make<WaitAnyCondition>();
  auto no = Answer(false);
  auto yes = Answer(true);
  auto touch = Answer(false);
  // The refusing candidate comes first, so the wait has to look past it to reach the one that
  // holds.
  wait->condition = {no, yes};
  wait->touchCondition = touch;
  auto run = wait->Execute({});
  StepFrames(4);
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_EQ(touch->calls, 4) << "once per frame, for the second candidate";
  // With both candidates refusing, the touch condition is left alone and its count stays at 4 over
  // two more frames.
  yes->answer = false;
  StepFrames(2);
  EXPECT_EQ(touch->calls, 4) << "not asked when no candidate holds";
  // Now the first candidate holds while the second refuses, so either position in the list can end
  // the wait once the touch condition agrees.
  no->answer = touch->answer = true;
  StepFrames(1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // The opposite of the wait for all: an empty list never succeeds here, and a touch condition
  // that says yes cannot end the wait on its own.
  auto none = Make<WaitAnyCondition>();
  none->touchCondition = Answer(true);
  Engine::CancellationTokenSource source;
  auto waiting = none->Execute(source.Token());
  StepFrames(5);
  EXPECT_FALSE(waiting.IsCompleted()) << "no candidate waits until cancelled";
  source.Cancel();
  StepFrames(1);
  EXPECT_TRUE(waiting.IsCanceled());
  EXPECT_FALSE(none->Completed());
}

TEST_F(FlowConditionsTest, ACancelledConditionWaitCancelsTheActionItStarted) {
  auto wait = Make<WaitAllConditionCompleted>();
  auto forever = Make<Forever>("forever");
  wait->action = forever;
  Engine::CancellationTokenSource source;
  auto run = wait->Execute(source.Token());
  // The empty condition list passes at the first poll and starts the action. The count of one
  // after the second frame shows that the action is not started again while it runs.
  StepFrames(2);
  EXPECT_EQ(forever->runs, 1);
  source.Cancel();
  StepFrames(1);
  EXPECT_TRUE(run.IsCanceled());
  EXPECT_FALSE(wait->Completed());
  EXPECT_FALSE(forever->Completed());
}

TEST_F(FlowConditionsTest, AFailingConditionFailsTheWait) {
  auto wait = Make<WaitAllConditionCompleted>();
  // The list holds an empty reference. The error raised when it is asked is kept in the run, which
  // ends as faulted, instead of escaping from the frame step.
  wait->condition = {Ref<VisualCondition>{}};
  auto run = wait->Execute({});
  StepFrames(1);
  EXPECT_TRUE(run.IsFaulted());
  EXPECT_FALSE(wait->Completed());
}

TEST_F(FlowConditionsTest, WaitRandomMsWaitsScaledTimeAndTreatsCancellationAsDone) {
  auto wait = Make<WaitRandomMs>();
  wait->fromMs = wait->toMs = 500;
  auto run = wait->Execute({});
  // The duration is picked during Execute, before any frame, so it can be read at once.
  EXPECT_EQ(wait->ms, 500);
  // 0.45 s is short of the 500 ms and the further 0.1 s takes it to 0.55 s, one check on each side
  // of the limit.
  StepSeconds(0.45);
  EXPECT_FALSE(run.IsCompleted());
  StepSeconds(0.1);
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  Engine::Time::SetTimeScale(0.0f);
  auto paused = wait->Execute({});
  StepSeconds(2.0);
  EXPECT_FALSE(paused.IsCompleted()) << "game time stands still";

  // Kept on purpose: a cancelled random pause counts as over, exit included.
  Engine::CancellationTokenSource source;
  int exits = 0;
  wait->OnExitEvent().AddListener(Engine::Delegate<void()>([&exits] { ++exits; }));
  // The time scale is still zero here, so the run cannot end by elapsed time and its success must
  // come from the cancellation.
  auto cancelled = wait->Execute(source.Token());
  source.Cancel();
  StepFrames(1);
  EXPECT_TRUE(cancelled.IsCompletedSuccessfully());
  EXPECT_TRUE(wait->Completed());
  EXPECT_GE(exits, 1);
  Engine::Time::SetTimeScale(1.0f);

  wait->fromMs = 100;
  wait->toMs = 110;
  for (int i = 0; i < 20; ++i) {
    // The token is already cancelled, so these runs need no stepping; only the picked duration
    // matters. With bounds 100 and 110 the allowed values are 100 to 109.
    auto again = wait->Execute(source.Token());
    EXPECT_GE(wait->ms, 100);
    EXPECT_LT(wait->ms, 110) << "the upper bound is exclusive";
  }
}

TEST_F(FlowConditionsTest, AddActionToParallelAppendsAtEveryRun) {
  auto parallel = Make<VisualFlow::ControlFlow::Parallel>("parallel");
  auto add = Make<AddActionToParallel>();
  add->parallel = parallel;
  add->actionToAdd = Make<WaitRandomMs>("added");
  auto first = add->Execute({});
  StepFrames(1);
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_TRUE(add->completed);
  auto second = add->Execute({});
  StepFrames(1);
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  // The size is asserted, not just expected, because the next line indexes both entries.
  ASSERT_EQ(parallel->Actions().size(), 2u) << "no duplicate check";
  EXPECT_EQ(parallel->Actions()[0].Get(), parallel->Actions()[1].Get());
}

TEST_F(FlowConditionsTest, CompleteAfterTimeCountsItsOwnFramesWhileRunning) {
  auto zero = Make<CompleteAfterTime>("zero");
  auto zeroRun = zero->Execute({});
  StepFrames(1);
  EXPECT_TRUE(zero->completed);
  EXPECT_TRUE(zeroRun.IsCompletedSuccessfully()) << "duration 0 needs no running";

  // Nothing sets this one running, so two seconds pass without counting towards its one-second
  // duration.
  auto stopped = Make<CompleteAfterTime>("stopped");
  stopped->duration = 1.0f;
  auto stoppedRun = stopped->Execute({});
  StepSeconds(2.0);
  EXPECT_FALSE(stoppedRun.IsCompleted());

  // Time while running counts even before the step starts.
  auto timed = Make<CompleteAfterTime>("timed");
  timed->duration = 1.0f;
  timed->SetRunning(true);
  StepSeconds(0.6);
  // The 0.6 s counted before Execute and the 0.3 s after it make 0.9 s, still short of one second.
  auto run = timed->Execute({});
  StepSeconds(0.3);
  EXPECT_FALSE(run.IsCompleted());
  // The reset throws the 0.9 s away. Without it the next 0.5 s would reach 1.4 s and finish the
  // run; with it the count is 0.5 s, then 1.1 s.
  timed->ResetTimer();
  StepSeconds(0.5);
  EXPECT_FALSE(run.IsCompleted());
  StepSeconds(0.6);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  timed->ResetTimer();
  EXPECT_TRUE(timed->completed) << "a reset keeps the flag";
}

// No frame is stepped in this test: both runs are complete when Execute returns. The step changes
// the component's enabled flag in either direction, following isActive.
TEST_F(FlowConditionsTest, EnabledButtonSwitchesTheButtonComponentAtOnce) {
  auto button = Make<Engine::Button>("button");
  auto step = Make<EnabledButton>();
  step->btnChoice = button;
  step->isActive = false;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_FALSE(button->Enabled());
  step->isActive = true;
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  EXPECT_TRUE(button->Enabled());
}

}  // namespace
