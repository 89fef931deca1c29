/*
 * Checks the helpers that query and change the animation on track 0 of a skeleton. Each test
 * writes a small skeleton file, spawns a component that loads it and compares what the helpers
 * return with the entry the animation state holds. The return values differ by helper:
 * ChangeAnimation returns true when it starts something, EnsureSetAnimation when the animation was
 * already current. With no component the helpers return neutral values.
 */
#include "games/framework/skeleton_animation_extension.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::LogLevel;
using Engine::Ref;
using Engine::SkeletonAnimation;
using Ext = Games::Framework::SkeletonAnimationExtension;

// The names overlap on purpose for the substring queries: "wa" is in all three, "av" only in
// "wave" and "s" only in "swap".
constexpr const char* kHero = R"({
  "bones": [{"name": "root"}],
  "animations": [{"name": "walk", "duration": 1}, {"name": "wave", "duration": 0.5}, {"name": "swap", "duration": 1}]
})";

class SkeletonAnimationExtensionTest : public GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    UseTempContentRoot();
    WriteContent("chars/hero.json", kHero);
  }
  static Ref<SkeletonAnimation> Spawn() {
    auto object = Engine::SceneObject::Create("hero");
    auto animation = object->AddComponent<SkeletonAnimation>();
    animation->SetSkeletonDataAsset(Engine::Assets::Load<Engine::SkeletonDataAsset>("chars/hero"));
    EXPECT_TRUE(animation->IsValid());
    return animation;
  }
};

TEST_F(SkeletonAnimationExtensionTest, TrackZeroQueriesAndChanges) {
  auto hero = Spawn();
  // Nothing on track 0.
  EXPECT_EQ(Ext::CurrentAnimationName(hero), "");
  EXPECT_TRUE(Ext::IsCurrentAnimationComplete(hero));
  EXPECT_FALSE(Ext::IsPlaying(hero, "walk"));

  EXPECT_TRUE(Ext::ChangeAnimation(hero, "wave", false, false));
  // Kept to tell a restart from a call that did nothing: the name is "wave" in both cases, but a
  // restart puts a new entry on the track.
  auto first = hero->GetAnimationState()->GetCurrent(0);
  EXPECT_TRUE(Ext::IsPlaying(hero, "wave"));
  EXPECT_FALSE(Ext::IsPlaying(hero, "Wave"));  // exact names
  EXPECT_EQ(Ext::CurrentAnimationName(hero), "wave");
  EXPECT_FALSE(Ext::IsCurrentAnimationComplete(hero));
  EXPECT_FALSE(Ext::ChangeAnimation(hero, "wave", false, false));  // already plays
  EXPECT_EQ(hero->GetAnimationState()->GetCurrent(0), first);
  EXPECT_TRUE(Ext::ChangeAnimation(hero, "wave", false, true));  // restart
  EXPECT_NE(hero->GetAnimationState()->GetCurrent(0), first);

  StepFrames(40);  // past the half second of "wave"
  EXPECT_TRUE(Ext::IsCurrentAnimationComplete(hero));

  // "wave" has finished but is still the current entry, so this counts as already set.
  EXPECT_TRUE(Ext::EnsureSetAnimation(hero, "wave", true, false));
  // False does not mean failure here: "walk" was not current, so it is started now, as the next
  // two checks show.
  EXPECT_FALSE(Ext::EnsureSetAnimation(hero, "walk", true, false));
  EXPECT_EQ(Ext::CurrentAnimationName(hero), "walk");
  EXPECT_TRUE(hero->GetAnimationState()->GetCurrent(0)->Loop());

  // A name the data lacks is logged and changes nothing.
  EXPECT_FALSE(Ext::ChangeAnimation(hero, "fly", false, false));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "has no animation 'fly'"));
  EXPECT_EQ(Ext::CurrentAnimationName(hero), "walk");

  EXPECT_EQ(Ext::GetAnimationNamesContainString(hero, "wa"), (std::vector<std::string>{"walk", "wave", "swap"}));
  EXPECT_EQ(Ext::GetAnimationNamesContainString(hero, "av"), (std::vector<std::string>{"wave"}));
  EXPECT_EQ(Ext::GetAnimationNameContainString(hero, "s"), std::optional<std::string>("swap"));
  EXPECT_EQ(Ext::GetAnimationNameContainString(hero, "zzz"), std::nullopt);
}

TEST_F(SkeletonAnimationExtensionTest, NoComponentIsSafeAndReloadReadsTheFileAgain) {
  const Ref<SkeletonAnimation> none;
  EXPECT_FALSE(Ext::IsPlaying(none, "walk"));
  EXPECT_FALSE(Ext::ChangeAnimation(none, "walk", true, true));
  EXPECT_FALSE(Ext::EnsureSetAnimation(none, "walk", true, false));
  // No component counts as complete, just like an empty track, so a caller polling for the end
  // does not wait for ever.
  EXPECT_TRUE(Ext::IsCurrentAnimationComplete(none));
  EXPECT_EQ(Ext::CurrentAnimationName(none), "");
  EXPECT_TRUE(Ext::GetAnimationNamesContainString(none, "").empty());
  Ext::Reload(none);

  auto hero = Spawn();
  ASSERT_TRUE(Ext::ChangeAnimation(hero, "walk", true, false));
  WriteContent("chars/hero.json", R"({"bones": [{"name": "root"}], "animations": [{"name": "jump", "duration": 1}]})");
  Ext::Reload(hero);
  EXPECT_EQ(Ext::CurrentAnimationName(hero), "");  // the state was rebuilt
  // An empty search text matches every name, so this lists the whole data and shows that none of
  // the old animations remain.
  EXPECT_EQ(Ext::GetAnimationNamesContainString(hero, ""), (std::vector<std::string>{"jump"}));
}

}  // namespace
}  // namespace GamesTests
