/*
 * Runs small level steps that pass a signal on to another system: a broadcast event, an analytics
 * entry or a haptic pulse. The steps are created by registered name and attached to a level
 * object, then executed, and the receiving side is examined. They finish within Execute, so no
 * frames are stepped. Listeners have to be removed with the same callback that was added, before
 * the local data they refer to goes away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/device/haptic_feedback.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/sdk/analytics/analytics.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "games/mechanics/level_event_actions.hpp"
#include "games/register_game_types.hpp"
#include "kel/event_system/messenger.hpp"
#include "tests/support/visualflow_fixture.hpp"

namespace {

using Games::Mechanics::Haptic;
using Games::Mechanics::HapticFeedbackType;
using Games::Mechanics::StageTracking;
using Kel::EventSystem::Callback;
using Kel::EventSystem::Messenger;
using VisualFlow::Actions::VisualAction;

class LevelEventActionsTest : public TestSupport::VisualFlowTest {
 protected:
  void SetUp() override {
    VisualFlowTest::SetUp();
    Games::RegisterGameTypes();
    // The recorded calls are kept in static state, so pulses from an earlier test would otherwise
    // show up in this one.
    Engine::HapticFeedback::ClearCalls();
  }

  // The step as a level template makes it: by its registered name, on a level object.
  template <class T = VisualAction>
  Engine::Ref<T> FromTemplate(const std::string& typeName) {
    // The registry returns the base type. An unknown name or a step of another class leaves the
    // pointer null, and the caller gets an empty reference.
    auto step = std::dynamic_pointer_cast<T>(Engine::TypeRegistry::Instance().Create(typeName));
    if (!step) return {};
    if (!Engine::SceneObject::Create("Level")->AddComponent(step)) return {};
    // The local pointer ends here; from now on the level object keeps the step alive.
    return Engine::RefTo(step.get());
  }
};

TEST_F(LevelEventActionsTest, EachEventStepBroadcastsItsEventOncePerRunAndCompletesAtOnce) {
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"Games.Mechanics.PlayAgain", "playAgain"},
      {"Games.Mechanics.ShowHint", "showhint"},
      {"Games.Mechanics.TurnOffTimer", "turnofftimer"},
      {"Games.Mechanics.UpdateProgressBar", "updateprogressbar"},
  };
  for (const auto& [typeName, eventName] : steps) {
    SCOPED_TRACE(typeName);
    std::vector<std::string> heard;
    // Kept in a vector because the same callbacks are needed again for removal.
    std::vector<Callback<>> listeners;
    // Listens to all four events and not just the expected one, so a step that broadcasts a wrong
    // or additional event is caught. The name is copied into the callback.
    for (const auto& [unused, name] : steps) listeners.emplace_back([&heard, event = name] { heard.push_back(event); });
    for (size_t i = 0; i < steps.size(); ++i) Messenger::AddListener(steps[i].second, listeners[i]);

    auto step = FromTemplate(typeName);
    ASSERT_TRUE(step);
    Engine::CancellationTokenSource cancelled;
    cancelled.Cancel();
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    EXPECT_TRUE(step->Completed());
    EXPECT_TRUE(step->Execute(cancelled.Token()).IsCompletedSuccessfully()) << "the token is not consulted";
    // Two runs, one of them with a cancelled token, give two entries of the same event.
    EXPECT_EQ(heard, (std::vector<std::string>{eventName, eventName}));

    // The callbacks write to a list that ends with this iteration, so they must not stay
    // registered for the next step.
    for (size_t i = 0; i < steps.size(); ++i) Messenger::RemoveListener(steps[i].second, listeners[i]);
  }
}

TEST_F(LevelEventActionsTest, AListenersFailureFailsTheStepAndNoListenerIsNoError) {
  auto step = FromTemplate("Games.Mechanics.ShowHint");
  EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully()) << "nobody listens";
  const Callback<> broken([] { throw std::runtime_error("hint player broke"); });
  Messenger::AddListener("showhint", broken);
  auto run = step->Execute({});
  EXPECT_TRUE(run.IsFaulted());
  // The first run had completed, so false here also shows that a new run does not keep the old
  // result.
  EXPECT_FALSE(step->Completed());
  Messenger::RemoveListener("showhint", broken);
}

// The replay tears the level down inside the broadcast; the step then stops as a destroyed one.
TEST_F(LevelEventActionsTest, AReplayThatDestroysTheLevelEndsTheStepSafely) {
  auto step = FromTemplate("Games.Mechanics.PlayAgain");
  int exits = 0;
  step->OnExitEvent().AddListener(Engine::Delegate<void()>([&exits] { ++exits; }));
  // Destroys the step's own object while its Execute is still inside the broadcast.
  const Callback<> teardown([&step] { Engine::Object::DestroyImmediate(Engine::RefTo(&step->GetSceneObject())); });
  Messenger::AddListener("playAgain", teardown);
  EXPECT_TRUE(step->Execute({}).IsCanceled());
  // The exit event belongs to a normal finish and is not raised for a step destroyed halfway.
  EXPECT_EQ(exits, 0);
  Messenger::RemoveListener("playAgain", teardown);
}

TEST_F(LevelEventActionsTest, StageTrackingLogsOneStepInfoParameterOnTheAnalyticsPlatform) {
  struct Case {
    std::string eventName, value;
  };
  auto& analytics = Engine::Sdk::SdkServices::Get().AnalyticsFake();
  // An empty value or an empty event name is logged like any other; nothing is filtered out.
  for (const Case& c : {Case{"stage_3_done", "pour the tea"}, Case{"stage_4", ""}, Case{"", "no name"}}) {
    SCOPED_TRACE(c.eventName + "/" + c.value);
    auto step = FromTemplate<StageTracking>("Games.Mechanics.StageTracking");
    step->eventName = c.eventName;
    step->value = c.value;
    // The fake keeps its events from one case to the next, so the check is for one more than
    // before.
    const size_t before = analytics.Events().size();
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().name, c.eventName);
    EXPECT_EQ(events.back().parameters,
              (std::vector<Engine::Sdk::AnalyticsParameter>{{"step_info", std::string(c.value)}}));
  }
}

TEST_F(LevelEventActionsTest, HapticPulsesThePlugInDirectlyWhateverThePlayersSwitchSays) {
  using Engine::HapticImpact;
  // Switched off first, to show that this step does not ask the service for the player's setting.
  Vibration().SetEnable(false);
  auto step = FromTemplate<Haptic>("Games.Mechanics.Haptic");
  EXPECT_EQ(step->feedbackType, HapticFeedbackType::MediumFeedback);
  // 0, 1 and 2 give a light, a medium and a heavy pulse in that order. 3 and -1 lie outside the
  // three strengths: the step still completes, but without a pulse.
  for (int type : {0, 1, 2, 3, -1}) {
    step->feedbackType = static_cast<HapticFeedbackType>(type);
    EXPECT_TRUE(step->Execute({}).IsCompletedSuccessfully());
  }
  EXPECT_EQ(Engine::HapticFeedback::Calls(),
            (std::vector<HapticImpact>{HapticImpact::Light, HapticImpact::Medium, HapticImpact::Heavy}))
      << "one pulse each for the three strengths, none for other values";
  EXPECT_EQ(Vibration().defaultPulses + Vibration().weakPulses + Vibration().strongPulses, 0)
      << "the vibration service is not involved";
}

}  // namespace
