/*
 * Drives the skeleton steps against a small puppet whose skins, events and key times are known
 * exactly. Each test builds a puppet from the JSON written in SetUp, points steps or a mixer at
 * it, and steps frames of a fixed length so that track times and frame counts can be predicted.
 * Steps act on the puppet's skeleton and animation state, and the results are read from there or
 * from the audio and log recorders. Two things recur: waiting steps notice a finished track one
 * frame late, and listening steps depend on events raised while the animation updates.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "tests/support/scene_helpers.hpp"
#include "tests/support/touch_script.hpp"
#include "tests/support/visualflow_fixture.hpp"
#include "tests/visualflow/script_helpers.hpp"
#include "visualflow/areas/box_area.hpp"
#include "visualflow/skeletons/hold_to_play_skeleton_animation.hpp"
#include "visualflow/skeletons/skeleton_actions.hpp"
#include "visualflow/skeletons/skeleton_event_actions.hpp"
#include "visualflow/skeletons/skeleton_hint_graphic.hpp"
#include "visualflow/skeletons/skeleton_skin_mixer.hpp"
#include "visualflow/timelines/timeline.hpp"

namespace {

using namespace VisualFlowTests;
using namespace VisualFlow::Skeletons;
using Engine::LogLevel;
using Engine::Ref;

// Skins a and b share the hat key; c adds a cap. "walk" keys a step at 0.25 and a clap at 0.75;
// "wave" moves the arm from x 1 to 3.
constexpr const char* kPuppet = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "hat", "bone": "arm", "attachment": "hat"}],
  "skins": [{"name": "default"},
            {"name": "a", "attachments": {"body": {"body": {}}, "hat": {"hat": {"x": 0.5}}}},
            {"name": "b", "bones": ["arm"], "attachments": {"hat": {"hat": {"x": 2}}, "body": {"shirt": {}}}},
            {"name": "c", "attachments": {"hat": {"cap": {}}}}],
  "events": [{"name": "step"}, {"name": "clap"}],
  "animations": [
    {"name": "walk", "duration": 1, "events": [{"time": 0.25, "name": "step"}, {"time": 0.75, "name": "clap"}]},
    {"name": "wave", "duration": 0.5, "bones": {"arm": [{"time": 0, "x": 1}, {"time": 0.5, "x": 3}]}}]
})";

using Keys = std::vector<std::pair<int, std::string>>;

// Reduces a skin to its slot index and attachment name pairs. Slot 0 is the body and slot 1 the
// hat. An attachment replaced under the same key leaves the result unchanged, so tests that care
// which one won also compare its position.
Keys KeysOf(const Engine::Skin& skin) {
  Keys keys;
  for (const auto& entry : skin.GetAttachments()) keys.emplace_back(entry.slotIndex, entry.name);
  return keys;
}

class SkeletonActionsTest : public TestSupport::VisualFlowTest {
 protected:
  // Sixteen frames make one second, the length of the walk; the wave takes eight.
  static constexpr float kDt = 0.0625f;  // exact in binary, so key times are met exactly

  void SetUp() override {
    // The base fixture is set up first, then the content root, then the puppet file, since each
    // relies on the one before it and Puppet() loads the file by name.
    VisualFlowTest::SetUp();
    UseTempContentRoot();
    WriteContent("chars/puppet.json", kPuppet);
  }

  Ref<Engine::SkeletonAnimation> Puppet(const std::string& name = "puppet") {
    auto animation = Node(name)->AddComponent<Engine::SkeletonAnimation>();
    animation->SetSkeletonDataAsset(Engine::Assets::Load<Engine::SkeletonDataAsset>("chars/puppet"));
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(animation->IsValid());
    return animation;
  }

  // The mixer sits on the puppet's own object but still needs the link set by hand. A puppet
  // without data is accepted here and only shows up as a logged error when a skin is requested.
  Ref<SkeletonSkinMixer> Mixer(const Ref<Engine::SkeletonAnimation>& animation) {
    auto mixer = animation->GetSceneObject().AddComponent<SkeletonSkinMixer>();
    mixer->skeletonAnimation = animation;
    return mixer;
  }

  template <class T>
  Ref<T> StepOn(const Ref<Engine::SkeletonAnimation>& animation) {
    // The step gets an object of its own, so a test can destroy it without touching the puppet.
    auto step = Node("step")->AddComponent<T>();
    step->skeletonAnimation = animation;
    return step;
  }

  // Frames until the run completes (at most `limit`).
  static int FramesUntilDone(const Engine::Task<>& run, int limit = 100) {
    int frames = 0;
    while (!run.IsCompleted() && frames < limit) {
      StepFrames(1, kDt);
      ++frames;
    }
    return frames;
  }

  Engine::CancellationTokenSource source;
};

TEST_F(SkeletonActionsTest, TheMixLayersSkinsByKeyAndRemovingDropsSharedKeys) {
  auto puppet = Puppet();
  auto mixer = Mixer(puppet);
  auto& skeleton = *puppet->GetSkeleton();
  // Held by reference to follow the mixer's own skin, which exists and is empty before any skin is
  // added.
  const auto& mix = mixer->MixedSkin();
  EXPECT_EQ(mix->Name(), "Mix");
  EXPECT_EQ(mix->AttachmentCount(), 0u);

  mixer->SetSlot("a");
  mixer->SetSlot("b");
  // The skeleton wears the mixer's skin object itself, not a copy, so later changes to the mix
  // concern what is worn.
  EXPECT_EQ(skeleton.GetSkin(), mix);
  // Skin a brings body and hat, b brings shirt and hat. The hat key is shared, so three entries
  // remain out of four.
  EXPECT_EQ(KeysOf(*mix), (Keys{{0, "body"}, {0, "shirt"}, {1, "hat"}}));
  EXPECT_FLOAT_EQ(mix->GetAttachment(1, "hat")->position.x, 2.0f);  // b's replaced a's
  // The replacement also has to reach the slot, which is what is drawn, and not just the skin's
  // table.
  EXPECT_FLOAT_EQ(skeleton.SlotAt(1)->GetAttachment()->position.x, 2.0f);

  mixer->RemoveSkin("a");
  // The hat key is gone although b put it there last; b's shirt stays.
  EXPECT_EQ(KeysOf(*mix), (Keys{{0, "shirt"}}));
  EXPECT_EQ(skeleton.SlotAt(0)->GetAttachment(), nullptr);  // setup "body" is in no skin now
  EXPECT_EQ(skeleton.SlotAt(1)->GetAttachment(), nullptr);
  // Index 1 is the arm, the bone that skin b lists.
  EXPECT_EQ(mix->Bones(), (std::vector<int>{1}));  // bones added with b stay
}

TEST_F(SkeletonActionsTest, UnknownSkinsAreLoggedAndChangeNothing) {
  auto puppet = Puppet();
  auto mixer = Mixer(puppet);
  mixer->SetSlot("a");
  // A copy of the keys, to be compared once both unknown names have been tried.
  const Keys before = KeysOf(*mixer->MixedSkin());

  auto add = Node("add")->AddComponent<MixSkinAdditive>();
  add->skinMixer = mixer;
  add->skinName = "nope";
  // An unknown name is reported in the log only; the step itself succeeds, so a script would carry
  // on past it.
  EXPECT_TRUE(add->Execute(source.Token()).IsCompletedSuccessfully());
  auto remove = Node("remove")->AddComponent<RemoveSkin>();
  remove->skinMixer = mixer;
  remove->skin = "gone";
  EXPECT_TRUE(remove->Execute(source.Token()).IsCompletedSuccessfully());

  EXPECT_TRUE(
      LogCapture().Contains(LogLevel::Error, "[SkeletonSkinMixer] SetSlot : the skeleton has no skin named 'nope'"));
  EXPECT_TRUE(
      LogCapture().Contains(LogLevel::Error, "[SkeletonSkinMixer] RemoveSkin : the skeleton has no skin named 'gone'"));
  EXPECT_EQ(KeysOf(*mixer->MixedSkin()), before);

  // A mixer whose skeleton has no data logs too.
  auto empty = Node("empty")->AddComponent<Engine::SkeletonAnimation>();
  Mixer(empty)->SetSlot("a");
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[SkeletonSkinMixer] SetSlot : no skeleton to dress"));

  // SetSkin keeps the runtime's own error, which fails the step.
  auto setSkin = StepOn<SetSkin>(puppet);
  setSkin->skin = "nope";
  auto run = setSkin->Execute(source.Token());
  // The failure is stored in the task and does not escape from Execute; it surfaces when the
  // result is read.
  ASSERT_TRUE(run.IsCompleted());
  EXPECT_THROW(run.Result(), std::invalid_argument);
  // The same step can run again after a failure, here with a name the data knows.
  setSkin->skin = "c";
  EXPECT_TRUE(setSkin->Execute(source.Token()).IsCompletedSuccessfully());
  // The skeleton now wears the data's skin directly, not one named "Mix".
  EXPECT_EQ(puppet->GetSkeleton()->GetSkin()->Name(), "c");
}

TEST_F(SkeletonActionsTest, IncrementsStepForwardAndLogPastTheEnd) {
  auto puppet = Puppet();
  auto mixer = Mixer(puppet);
  auto skins = Node("skins")->AddComponent<SkeletonMixSkinIncrement>();
  skins->skinMixer = mixer;
  skins->skins = {"a", "b", "c"};
  // The skins add up instead of replacing one another: a gives body and hat, b adds shirt and
  // takes over the hat key, c adds cap, which makes four keys.
  for (int i = 0; i < 3; ++i) skins->NextSkin();
  const Keys full = KeysOf(*mixer->MixedSkin());
  EXPECT_EQ(full, (Keys{{0, "body"}, {0, "shirt"}, {1, "cap"}, {1, "hat"}}));

  // A fourth call finds no next skin. The index stays on the last valid position, 2, which is also
  // the number in the message, and the mix is left alone.
  skins->NextSkin();
  EXPECT_EQ(LogCapture().Messages(LogLevel::Error),
            (std::vector<std::string>{"Out of range: There are 3 skins but index is 2"}));
  EXPECT_EQ(skins->currentIndex, 2);
  EXPECT_EQ(KeysOf(*mixer->MixedSkin()), full);

  auto anims = Node("anims")->AddComponent<PlaySkeletonAnimIncrement>();
  anims->skeletonAnimation = puppet;
  anims->track = 2;
  anims->loop = true;
  anims->animations = {"wave"};
  // The first call plays element 0, so counting starts before the list and no animation is
  // skipped.
  anims->NextAnimation();
  const auto entry = puppet->GetAnimationState()->GetCurrent(2);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Animation().Name(), "wave");
  EXPECT_TRUE(entry->Loop());
  anims->NextAnimation();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "Out of range: There are 1 animations but index is 0"));
  // Still the same track entry: a call past the end does not restart the animation that is
  // playing.
  EXPECT_EQ(puppet->GetAnimationState()->GetCurrent(2), entry);
}

TEST_F(SkeletonActionsTest, WaitSkeletonAnimEndsWhenTheTrackCompletesOnTheSimulatedClock) {
  struct Case {
    float timeScale;
    int frames;  // the poll sees the track time of the updates before it
  };
  // At normal speed the 1 s walk needs 16 frames of 0.0625 s, plus one for the poll to see it,
  // which gives 17. At double speed it is 8 plus 1, so 9.
  for (const Case c : {Case{1.0f, 17}, Case{2.0f, 9}}) {
    SCOPED_TRACE(c.timeScale);
    auto puppet = Puppet();
    auto speed = StepOn<SetTimeScale>(puppet);
    speed->timeScale = c.timeScale;
    EXPECT_TRUE(speed->Execute(source.Token()).IsCompletedSuccessfully());
    EXPECT_FLOAT_EQ(puppet->TimeScale(), c.timeScale);

    auto wait = StepOn<WaitSkeletonAnim>(puppet);
    wait->animation = "walk";
    wait->track = 1;
    auto run = wait->Execute(source.Token());
    EXPECT_EQ(FramesUntilDone(run), c.frames);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    // The finished entry stays current on its track, so it can still be inspected after the wait.
    EXPECT_TRUE(puppet->GetAnimationState()->GetCurrent(1)->IsComplete());
  }

  // Looping ends at once and keeps playing; a cancellation ends the wait normally.
  auto puppet = Puppet();
  auto looping = StepOn<WaitSkeletonAnim>(puppet);
  looping->animation = "walk";
  looping->loop = true;
  EXPECT_TRUE(looping->Execute(source.Token()).IsCompletedSuccessfully());
  // Twenty frames go past the end of the first 16-frame pass, where an animation that does not
  // loop would have finished.
  StepFrames(20, kDt);
  EXPECT_TRUE(puppet->GetAnimationState()->GetCurrent(0)->Loop());

  auto waiting = StepOn<WaitSkeletonAnim>(puppet);
  waiting->animation = "walk";
  // A track of its own, apart from the looping walk that is still on track 0.
  waiting->track = 3;
  auto run = waiting->Execute(source.Token());
  // Two frames are 0.125 s into a 1 s walk, so only the cancellation can end this wait. The frame
  // after Cancel lets the poll notice it.
  StepFrames(2, kDt);
  source.Cancel();
  StepFrames(1, kDt);
  EXPECT_TRUE(run.IsCompletedSuccessfully());

  // An animation the data lacks is the runtime's error.
  auto missing = StepOn<PlaySkeletonAnim>(puppet);
  missing->animation = "fly";
  // An empty token, because the shared source was cancelled above and must not influence this
  // result.
  auto failed = missing->Execute({});
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_THROW(failed.Result(), std::invalid_argument);
}

// The order of the list decides the length of the step: all skeletons start the animation, but the
// first one alone is watched.
TEST_F(SkeletonActionsTest, PlayMultipleWaitsForTheFirstSkeletonOnly) {
  auto fast = Puppet("fast");
  auto slow = Puppet("slow");
  slow->SetTimeScale(0.5f);
  auto step = Node("multi")->AddComponent<PlayMultipleSkeletonAnimation>();
  step->skeletonAnimations = {fast, slow};
  step->animation = "wave";
  auto run = step->Execute(source.Token());
  EXPECT_EQ(slow->GetAnimationState()->GetCurrent(0)->Animation().Name(), "wave");
  // The 0.5 s wave takes 8 frames on the fast puppet plus one for the poll. By then the slow one,
  // at half speed, has covered about 0.28 s and is still playing.
  EXPECT_EQ(FramesUntilDone(run), 9);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_FALSE(slow->GetAnimationState()->GetCurrent(0)->IsComplete());
}

TEST_F(SkeletonActionsTest, PlaySoundSkeletonPlaysOncePerEventAcrossRuns) {
  struct Case {
    bool noLoop;
    std::vector<std::string> played;  // after two passes of the looping walk
  };
  // The step event comes once per pass, so two passes give two sounds, or one when noLoop is set.
  // A second subscription left by the repeated Execute would show up as extra sounds.
  for (const Case& c : {Case{false, {"SFX_Step", "SFX_Step"}}, Case{true, {"SFX_Step"}}}) {
    SCOPED_TRACE(c.noLoop);
    // The recorder is shared by both cases. The first case's puppet goes on looping during the
    // second, but its sound step has been destroyed by then.
    Audio().played.clear();
    auto puppet = Puppet();
    auto sound = StepOn<PlaySoundSkeleton>(puppet);
    sound->eventName = "step";
    sound->nameMusic = "SFX_Step";
    sound->noLoop = c.noLoop;
    sound->logDebugMessage = true;
    // Two runs keep one subscription.
    EXPECT_TRUE(sound->Execute(source.Token()).IsCompletedSuccessfully());
    EXPECT_TRUE(sound->Execute(source.Token()).IsCompletedSuccessfully());
    puppet->GetAnimationState()->SetAnimation(0, "walk", true);
    StepFrames(32, kDt);
    EXPECT_EQ(Audio().played, c.played);
    // Logging happens before or apart from the name filter: clap is reported although the step
    // plays its sound for "step" only.
    EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "Event fired! clap"));  // every event is logged

    // Disabling stops the sound; a destroyed step hears nothing more.
    sound->SetEnabled(false);
    EXPECT_EQ(Audio().stopped.back(), "SFX_Step");
    // Removes the step together with its object while the puppet keeps looping, so the next two
    // passes still raise events that a leftover subscription would answer.
    Engine::Object::DestroyImmediate(sound->SceneObjectRef());
    StepFrames(32, kDt);
    EXPECT_EQ(Audio().played, c.played);
  }
}

TEST_F(SkeletonActionsTest, TextStepsReactToTheFirstMatchingEventOnly) {
  auto puppet = Puppet();
  // The box step listens from its start, without being executed.
  auto box = StepOn<ShowBoxTextSkeleton>(puppet);
  box->eventName = "clap";
  box->nameMusic = "SFX_Box";

  // The probe stands in for the text to show; its run count says how often the timeline was
  // started.
  auto probe = Node("probe")->AddComponent<Probe>();
  auto timeline = Node("timeline")->AddComponent<VisualFlow::Timelines::Timeline>();
  timeline->startingAction = probe;
  auto text = StepOn<ShowTextSkeleton>(puppet);
  text->eventName = "step";
  text->showText = timeline;

  puppet->GetAnimationState()->SetAnimation(0, "walk", true);
  StepFrames(16, kDt);  // one pass before the text step runs
  // The walk has already raised "step" at 0.25 s, but the text step subscribes only when it is
  // executed. The box step has heard its clap at 0.75 s.
  EXPECT_EQ(probe->runs, 0);
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"SFX_Box"}));

  EXPECT_TRUE(text->Execute(source.Token()).IsCompletedSuccessfully());
  StepFrames(48, kDt);
  // Three further passes raise "step" three times, yet the timeline starts once. The box sound is
  // not repeated either, although clap passes three more times.
  EXPECT_EQ(probe->runs, 1);
  // The flag reads false even though the step reacted just once, so single use here does not show
  // in noLoop.
  EXPECT_FALSE(text->noLoop);
  EXPECT_EQ(LogCapture().Count(LogLevel::Info), 1u);
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "show text --> step"));
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"SFX_Box"}));
}

// A level built from a template: its script dresses the puppet, listens for steps and waits for a
// walk; the events raised in the runtime's update reach the sound step.
constexpr const char* kLevel = R"({
  "name": "Level",
  "components": [{"type": "VisualFlow.Timelines.Timeline", "fields": {"startingAction": "script"}}],
  "children": [
    {"name": "Puppet", "components": [
      {"type": "Engine.SkeletonAnimation", "id": "puppet", "fields": {"skeletonDataAsset": "chars/puppet"}},
      {"type": "VisualFlow.Skeletons.SkeletonSkinMixer", "id": "mixer", "fields": {"skeletonAnimation": "puppet"}},
      {"type": "VisualFlow.Skeletons.SkeletonHintGraphic", "fields": {"skeletonAnimation": "puppet"}}]},
    {"name": "Script", "components": [{"type": "VisualFlow.ControlFlow.Sequence", "id": "script"}], "children": [
      {"name": "Dress", "components": [{"type": "VisualFlow.Skeletons.MixSkinAdditive",
         "fields": {"skinMixer": "mixer", "skinName": "b"}}]},
      {"name": "Listen", "components": [{"type": "VisualFlow.Skeletons.PlaySoundSkeleton",
         "fields": {"skeletonAnimation": "puppet", "eventName": "step", "nameMusic": "SFX_Step"}}]},
      {"name": "Walk", "components": [{"type": "VisualFlow.Skeletons.WaitSkeletonAnim",
         "fields": {"skeletonAnimation": "puppet", "animation": "walk", "track": 0, "loop": false}}]}
    ]}
  ]
})";

TEST_F(SkeletonActionsTest, ALevelTemplateDressesListensAndWaits) {
  WriteContent("levels/puppet_level.json", kLevel);
  auto level = Engine::Template::Load("levels/puppet_level");
  ASSERT_TRUE(level);
  auto root = Engine::Instantiate(*level);
  ASSERT_TRUE(root);
  auto timeline = root->GetComponent<VisualFlow::Timelines::Timeline>();
  auto run = timeline->Play();
  // The same 17 frames as a walk waited for on its own: dressing and listening complete without
  // using up a frame.
  EXPECT_EQ(FramesUntilDone(run), 17);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // Listen comes before Walk in the script, so the subscription exists by the time the event is
  // raised at 0.25 s.
  EXPECT_EQ(Audio().played, (std::vector<std::string>{"SFX_Step"}));
  auto mixer = root->GetComponentInChildren<SkeletonSkinMixer>();
  // Only skin b was added, hence no body key.
  EXPECT_EQ(KeysOf(*mixer->MixedSkin()), (Keys{{0, "shirt"}, {1, "hat"}}));

  // The hint graphic switches the skeleton's renderer and tints the skeleton.
  auto hint = root->GetComponentInChildren<SkeletonHintGraphic>();
  auto puppet = root->GetComponentInChildren<Engine::SkeletonAnimation>();
  hint->SetActive(false);
  // Switching the hint off disables the animation component itself, not its scene object.
  EXPECT_FALSE(puppet->Enabled());
  hint->SetActive(true);
  EXPECT_TRUE(puppet->Enabled());
  hint->SetColor(Engine::Color(1.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_FLOAT_EQ(puppet->GetSkeleton()->GetColor().a, 0.5f);
}

TEST_F(SkeletonActionsTest, HoldingScrubsTheAnimationAndKeepsProgressBetweenHolds) {
  // The finger positions below are screen points, and a camera is needed to relate them to the
  // area in the world.
  TestSupport::CreateMainCamera();
  // Both the area and the hold step are activated only after their fields are set, so they start
  // with the final size, links and duration.
  auto areaNode = Node("area", {}, false);
  auto area = areaNode->AddComponent<VisualFlow::Areas::BoxArea>();
  area->size = {2, 2};
  areaNode->SetActive(true);
  auto puppet = Puppet();
  auto node = Node("hold", {}, false);
  auto hold = node->AddComponent<HoldToPlaySkeletonAnimation>();
  hold->targetArea = area;
  hold->skeletonAnimation = puppet;
  hold->animation = "wave";
  hold->track = 1;
  // Two seconds of holding cover the whole 0.5 s wave, so the animation advances at a quarter of
  // the held time.
  hold->completeAnimDuration = 2.0f;
  node->SetActive(true);
  // Holding involves no movement, so the path starts and ends at the centre of the area.
  EXPECT_EQ(hold->Path(), (std::vector<Engine::Vector3>{area->Center(), area->Center()}));

  // Both helpers look the values up again on each call. The track entry exists only once the step
  // has put the animation on track 1, so shownTime is used after Execute.
  const auto armX = [&] { return puppet->GetSkeleton()->FindBone("arm")->LocalPosition().x; };
  const auto shownTime = [&] { return puppet->GetAnimationState()->GetCurrent(1)->AnimationTime(); };
  constexpr Engine::Vector2 kInside{540, 960};  // the middle of the screen, on the area
  auto run = hold->Execute(source.Token());
  TestSupport::FingerScript fingers;
  fingers.Press(0, kInside).Hold(16, kDt).Release(0).Step(kDt);  // 16 held frames: 1 s
  // One of two seconds held is half the way: the wave stands at 0.25 s and the arm halfway between
  // x 1 and 3, at 2. The release frame adds nothing.
  EXPECT_FLOAT_EQ(hold->currentLerpTime, 1.0f);
  EXPECT_FLOAT_EQ(shownTime(), 0.25f);
  EXPECT_FLOAT_EQ(armX(), 2.0f);

  // No finger: the pose stays where the hold left it.
  StepFrames(20, kDt);
  // Over a second without a finger neither advances the animation nor ends the run, so the time
  // shown comes from holding and not from the clock.
  EXPECT_FALSE(run.IsCompleted());
  EXPECT_FLOAT_EQ(shownTime(), 0.25f);
  EXPECT_FLOAT_EQ(armX(), 2.0f);

  fingers.Press(0, kInside).Hold(16, kDt).Release(0).Step(kDt);  // 16 held frames: 1 s
  // Gives the run a further frame to notice that the full duration has been reached.
  StepFrames(1, kDt);
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  // The second hold continues from 1 s instead of starting over, which brings the wave to its end
  // and the arm to x 3.
  EXPECT_FLOAT_EQ(hold->currentLerpTime, 2.0f);
  EXPECT_FLOAT_EQ(shownTime(), 0.5f);
  EXPECT_FLOAT_EQ(armX(), 3.0f);
  // After completion a further hold changes nothing.
  fingers.Press(0, kInside).Hold(8, kDt).Release(0).Step(kDt);
  EXPECT_FLOAT_EQ(hold->currentLerpTime, 2.0f);
  EXPECT_FLOAT_EQ(shownTime(), 0.5f);
}

}  // namespace
