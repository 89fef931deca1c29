#pragma once
#include <memory>
#include <string>

#include "engine/animation/skeleton_animation.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace AnimationTests {

// A small character: a root and an arm bone, a body and a hat slot, a default skin and two
// outfits sharing the hat key, two events and three animations.
inline constexpr const char* kHero = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "hat", "bone": "arm", "attachment": "hat"}],
  "skins": [{"name": "default", "attachments": {"body": {"body": {"sprite": "art/red"}}}},
            {"name": "a", "attachments": {"body": {"body": {}}, "hat": {"hat": {"x": 0.5}}}},
            {"name": "b", "bones": ["arm"], "attachments": {"hat": {"hat": {"x": 2}}, "body": {"shirt": {}}}}],
  "events": [{"name": "step"}, {"name": "clap"}],
  "animations": [
    {"name": "walk", "duration": 1, "events": [{"time": 0.75, "name": "clap"}, {"time": 0.25, "name": "step"}],
     "bones": {"arm": [{"time": 0, "x": 1}, {"time": 1, "x": 3}]}},
    {"name": "wave", "duration": 0.5, "bones": {"arm": [{"time": 0, "rotation": 0}, {"time": 0.5, "rotation": 90}]}},
    {"name": "swap", "duration": 1, "slots": {"hat": [{"time": 0.5, "attachment": null}]}}]
})";

class SkeletonTest : public TestSupport::EngineTest {
 protected:
  static constexpr float kDt = 0.0625f;  // exact in binary, so key times are met exactly

  void SetUp() override {
    EngineTest::SetUp();
    UseTempContentRoot();
    WriteContent("chars/hero.json", kHero);
  }

  std::shared_ptr<Engine::SkeletonDataAsset> LoadHero() {
    auto asset = Engine::Assets::Load<Engine::SkeletonDataAsset>("chars/hero");
    EXPECT_TRUE(asset && asset->GetSkeletonData());
    return asset;
  }

  Engine::Ref<Engine::SkeletonAnimation> Spawn(const std::string& name = "hero") {
    auto object = Engine::SceneObject::Create(name);
    auto animation = object->AddComponent<Engine::SkeletonAnimation>();
    animation->SetSkeletonDataAsset(LoadHero());
    EXPECT_TRUE(animation->IsValid());
    return animation;
  }
};

}  // namespace AnimationTests
