/*
 * Drives a skeleton's animation state frame by frame and checks which events fire, what time each
 * entry shows and how the bones and slots end up. Each test spawns an animated object, sets
 * animations on numbered tracks, optionally attaches a listener, then steps frames and reads the
 * results. The expected numbers rest on a frame step of 0.0625 seconds and on "walk" lasting one
 * second with a step key at 0.25 and a clap key at 0.75, so changing that data changes nearly
 * every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation_state.hpp"
#include "engine/core/time.hpp"
#include "tests/engine/animation/skeleton_fixture.hpp"

namespace {

using namespace Engine;
using AnimationTests::SkeletonTest;

// Copied out while the event is being handled. The track time keeps growing over loops while the
// key time stays inside one pass: the second step is heard at track time 1.25 with key time 0.25.
struct Heard {
  std::string name;
  float trackTime;
  float keyTime;
};

class AnimationStateTest : public SkeletonTest {
 protected:
  // Records every event the component's state fires.
  void Listen(const Ref<SkeletonAnimation>& animation) {
    // The listener captures the fixture, so several listened objects would add to the same list in
    // firing order.
    animation->GetAnimationState()->OnEvent() += [this](TrackEntry& entry, const SkeletonEvent& e) {
      heard.push_back({e.Data().name, entry.TrackTime(), e.Time()});
    };
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Heard& h : heard) out.push_back(h.name);
    return out;
  }
  std::vector<Heard> heard;
};

TEST_F(AnimationStateTest, KeyedEventsFireAtTheirTimesAcrossLoopWraps) {
  auto hero = Spawn();
  Listen(hero);
  auto entry = hero->GetAnimationState()->SetAnimation(0, "walk", true);
  StepFrames(4, kDt);  // track time 0.25: the step key is met exactly
  ASSERT_EQ(Names(), std::vector<std::string>{"step"});
  EXPECT_FLOAT_EQ(heard[0].trackTime, 0.25f);
  StepFrames(28, kDt);  // to 2.0: clap, then the second pass
  EXPECT_EQ(Names(), (std::vector<std::string>{"step", "clap", "step", "clap"}));
  EXPECT_FLOAT_EQ(heard[1].trackTime, 0.75f);
  EXPECT_FLOAT_EQ(heard[2].trackTime, 1.25f);
  EXPECT_FLOAT_EQ(heard[2].keyTime, 0.25f);
  // Track time 2.0 is exactly two passes of one second, and a looping entry shows that as the
  // start of a pass, 0, not as its end, 1.
  EXPECT_FLOAT_EQ(entry->AnimationTime(), 0.0f);
  // The arm follows its keys: at animation time 0.5 it is half way from x 1 to x 3.
  StepFrames(8, kDt);
  EXPECT_FLOAT_EQ(hero->GetSkeleton()->FindBone("arm")->LocalPosition().x, 2.0f);
}

TEST_F(AnimationStateTest, OneLongFrameFiresEveryPassItCrosses) {
  auto hero = Spawn();
  Listen(hero);
  hero->GetAnimationState()->SetAnimation(0, "walk", true);
  StepFrames(1, 0.01f);
  // Raised before the long frame so that its 2.5 seconds reach the animation uncut. Track time
  // goes from 0.01 to 2.51 and crosses keys at 0.25, 0.75, 1.25, 1.75 and 2.25, which gives the
  // five events.
  Time::SetMaximumDeltaTime(10.0f);
  StepFrames(1, 2.5f);
  EXPECT_EQ(Names(), (std::vector<std::string>{"step", "clap", "step", "clap", "step"}));

  // Not looping, the same frame fires each key once and holds the end.
  heard.clear();
  auto once = hero->GetAnimationState()->SetAnimation(0, "walk", false);
  StepFrames(1, 2.5f);
  EXPECT_EQ(Names(), (std::vector<std::string>{"step", "clap"}));
  EXPECT_FLOAT_EQ(once->AnimationTime(), 1.0f);
}

TEST_F(AnimationStateTest, EntryIsCompleteAfterOnePass) {
  auto hero = Spawn();
  auto state = hero->GetAnimationState();
  EXPECT_FALSE(state->GetCurrent(0));
  auto once = state->SetAnimation(0, "wave", false);
  auto looping = state->SetAnimation(1, "walk", true);
  EXPECT_EQ(state->GetCurrent(0), once);
  EXPECT_FLOAT_EQ(once->Duration(), 0.5f);
  // Seven frames make 0.4375, just short of the half second "wave" lasts; the eighth lands exactly
  // on 0.5, and reaching the end counts as complete.
  StepFrames(7, kDt);
  EXPECT_FALSE(once->IsComplete());
  StepFrames(1, kDt);
  EXPECT_TRUE(once->IsComplete());
  EXPECT_FALSE(looping->IsComplete());
  // Sixteen frames in total, so the looping "walk" has just reached 1.0, the end of its first
  // pass.
  StepFrames(8, kDt);
  EXPECT_TRUE(looping->IsComplete());  // a looping entry completes at its first pass and stays so
  StepFrames(3, kDt);
  EXPECT_TRUE(looping->IsComplete());
  EXPECT_TRUE(once->IsComplete());
  EXPECT_FLOAT_EQ(hero->GetSkeleton()->FindBone("arm")->Rotation(), 90.0f);  // held at its end

  // An unknown animation name and a negative track index are both rejected by an exception.
  EXPECT_THROW(state->SetAnimation(0, "run", false), std::invalid_argument);
  EXPECT_THROW(state->SetAnimation(-1, "walk", false), std::invalid_argument);
}

TEST_F(AnimationStateTest, FrozenEntryShowsItsTimeAndFiresNothing) {
  auto hero = Spawn();
  Listen(hero);
  auto entry = hero->GetAnimationState()->SetAnimation(0, "walk", false);
  const float t = 0.25f * entry->Duration();  // exactly the step key
  entry->SetTimeScale(0.0f);
  entry->SetMixDuration(0.0f);
  // With a time scale of 0 the track time never moves, so the start offset alone decides which
  // moment of the animation is shown.
  entry->SetAnimationStart(t);
  // Marks everything up to 0.25 as already played. The span from last time to current time is then
  // empty, and the step key lying exactly on it stays silent.
  entry->SetAnimationLast(t);
  StepFrames(10, kDt);
  EXPECT_TRUE(heard.empty());
  EXPECT_FLOAT_EQ(entry->AnimationTime(), t);
  EXPECT_FLOAT_EQ(entry->AnimationLast(), t);
  // A quarter of the way from x 1 to x 3 is 1.5: a frozen entry still poses the bones.
  EXPECT_FLOAT_EQ(hero->GetSkeleton()->FindBone("arm")->LocalPosition().x, 1.5f);
  EXPECT_FALSE(entry->IsComplete());
  entry->SetAnimationLast(std::numeric_limits<float>::quiet_NaN());  // refused, logged
  EXPECT_FLOAT_EQ(entry->AnimationLast(), t);
}

TEST_F(AnimationStateTest, TimeScalesOfComponentStateAndEntryMultiply) {
  auto hero = Spawn();
  Listen(hero);
  auto state = hero->GetAnimationState();
  auto entry = state->SetAnimation(0, "walk", true);
  hero->SetTimeScale(2.0f);
  StepFrames(2, kDt);  // 2 x 2 x 0.0625
  EXPECT_EQ(Names(), std::vector<std::string>{"step"});
  // One zero factor stops the track whatever the other two are, so twenty frames leave it at 0.25.
  state->SetTimeScale(0.0f);
  StepFrames(20, kDt);
  EXPECT_FLOAT_EQ(entry->TrackTime(), 0.25f);
  state->SetTimeScale(1.0f);
  entry->SetTimeScale(0.5f);
  StepFrames(4, kDt);  // 4 x 2 x 0.5 x 0.0625
  // The four frames add 0.25 to the 0.25 reached before the pause; the component's scale of 2 is
  // still in force.
  EXPECT_FLOAT_EQ(entry->TrackTime(), 0.5f);
}

TEST_F(AnimationStateTest, LocalBoneUpdateComesAfterThePoseAndBeforeWorldValues) {
  auto hero = Spawn();
  hero->GetAnimationState()->SetAnimation(0, "walk", true);
  auto arm = hero->GetSkeleton()->FindBone("arm");
  int calls = 0;
  hero->OnUpdateLocal() += [&](SkeletonAnimation& animated) {
    ++calls;
    EXPECT_EQ(&animated, hero.Get());
    // Has to be written again on each update, because the animation poses the arm anew before this
    // handler runs.
    arm->SetLocalPosition({-4, 7});  // overrides the animation's key
  };
  StepFrames(3, kDt);
  EXPECT_EQ(calls, 3);
  // After three frames the key alone would put the arm's local x at 1.375, so finding the
  // handler's value here shows that world values are computed after it.
  EXPECT_EQ(arm->WorldPosition(), Vector2(-4, 7));
}

TEST_F(AnimationStateTest, HandlerMayDestroyItsOwnObjectOrReplaceTheEntry) {
  auto hero = Spawn();
  auto state = hero->GetAnimationState();
  state->SetAnimation(0, "walk", true);
  int raised = 0;
  // Taken before any event fires, since the component reference reads as empty once the object is
  // destroyed. The handler uses it for both events, so the second call meets an object that is
  // already gone.
  const Ref<SceneObject> object = hero->SceneObjectRef();
  state->OnEvent() += [&](TrackEntry& entry, const SkeletonEvent& e) {
    ++raised;
    EXPECT_EQ(e.Data().name, "step");
    EXPECT_EQ(entry.Animation().Name(), "walk");
    SceneObject::DestroyImmediate(object);
  };
  state->OnEvent() += [&](TrackEntry& entry, const SkeletonEvent&) {
    EXPECT_EQ(entry.Animation().Name(), "walk");  // the entry outlives the destroyed component
    ++raised;
  };
  hero->GetAnimationState()->SetAnimation(1, "walk", false);  // two events in one frame
  StepFrames(4, kDt);
  EXPECT_FALSE(hero);
  // Two tracks each meet the step key in the fourth frame and two handlers hear each event, making
  // 4. The destruction during the first call does not cut short the events already due.
  EXPECT_EQ(raised, 4);
  StepFrames(4, kDt);
  EXPECT_EQ(raised, 4);

  // A handler that sets another animation on its track replaces the entry it was called with.
  auto other = Spawn("other");
  auto otherState = other->GetAnimationState();
  auto first = otherState->SetAnimation(0, "walk", true);
  otherState->OnEvent() +=
      [&](TrackEntry& entry, const SkeletonEvent&) { otherState->SetAnimation(entry.TrackIndex(), "wave", false); };
  // The step key at 0.25 fires in the fourth frame, and the handler swaps the track's entry while
  // that event is still being delivered.
  StepFrames(4, kDt);
  EXPECT_NE(otherState->GetCurrent(0), first);
  EXPECT_EQ(otherState->GetCurrent(0)->Animation().Name(), "wave");
}

TEST_F(AnimationStateTest, SlotKeysSwapAttachmentsAndASkinChangeRestoresThem) {
  auto hero = Spawn();
  auto skeleton = hero->GetSkeleton();
  skeleton->SetSkin("a");
  // The skin is chosen first so that the setup pose finds the hat's attachment in it.
  skeleton->SetSlotsToSetupPose();
  auto hat = skeleton->FindSlot("hat");
  ASSERT_TRUE(hat->GetAttachment());
  auto state = hero->GetAnimationState();
  state->SetAnimation(0, "swap", false);
  StepFrames(8, kDt);
  EXPECT_FALSE(hat->GetAttachment());  // keyed off at 0.5
  // Puts the hat back without touching the track, where "swap" is still set and past its key.
  skeleton->SetSlotsToSetupPose();
  EXPECT_TRUE(hat->GetAttachment());
  state->Apply(*skeleton);  // what the running animation keys comes back at once
  EXPECT_FALSE(hat->GetAttachment());
}

}  // namespace
