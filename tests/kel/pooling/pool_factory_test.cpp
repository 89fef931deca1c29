/*
 * Tests the spawn and despawn helpers together with the effect that despawns itself after a set
 * time. The fixture registers a pool service before each test and clears the locator afterwards. A
 * source warmed with WarmPool gets its objects back for reuse, while objects from other sources
 * are destroyed on despawn. Delays and series run on stepped frames, so the tests advance time in
 * fixed amounts.
 */
#include "kel/pooling/pool_factory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "kel/pooling/internal_pool_service.hpp"
#include "kel/pooling/particle_auto_destruct.hpp"
#include "kel/services/service_locator.hpp"
#include "tests/kel/pooling/pool_test_support.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Kel::Pooling::ParticleAutoDestruct;
using Kel::Pooling::PoolFactory;
using Kel::Pooling::PoolManager;
using PoolTests::PoolTest;

class PoolFactoryTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(
        std::make_shared<Kel::Pooling::InternalPoolService>());
  }
  void TearDown() override {
    Kel::Services::ServiceLocator::Clear();
    PoolTest::TearDown();
  }
};

TEST_F(PoolFactoryTest, DespawnAllChildrenGoesFromTheLastToTheFirst) {
  auto parent = SceneObject::Create("Parent");
  // Plain children stand ahead of the pooled ones; they raise no despawn event and so do not
  // appear in the recorded order.
  for (const char* name : {"A", "B", "C"}) SceneObject::Create(name, &parent->GetTransform());
  std::vector<std::string> order;
  PoolManager::OnDespawnEvent().Add([&](Ref<SceneObject> go) { order.push_back(go->Name()); });
  // Pooled children, so the despawn event shows the order.
  auto source = MakeTemplate("Item");
  PoolFactory::WarmPool(source, 3);
  for (int i = 0; i < 3; ++i) {
    auto item = PoolFactory::Spawn(source, &parent->GetTransform());
    // Names the copies X, Y and Z in the order they were added, so the recorded Z, Y, X shows the
    // walk from the end.
    item->SetName(std::string(1, static_cast<char>('X' + i)));
  }
  PoolFactory::DespawnAllChildren(&parent->GetTransform());
  StepFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"Z", "Y", "X"}));
  EXPECT_EQ(parent->GetTransform().ChildCount(), 0);  // plain children destroyed, pooled ones back under the root
  PoolFactory::Despawn(Ref<SceneObject>{});           // absent: ignored
  PoolFactory::Despawn(static_cast<Engine::Transform*>(nullptr));
}

TEST_F(PoolFactoryTest, ContinuousSpawnSpacesTheSeriesAndEndsOnce) {
  auto source = MakeTemplate("Coin");
  std::vector<std::pair<int, double>> spawned;
  int ended = 0;
  // The callbacks write to locals by reference, so the series has to finish before the test
  // returns.
  PoolFactory::ContinuousSpawn(source, Engine::Vector3(0.0f), {1, 0, 0, 0}, 3, 0.5f,
                               [&](Ref<SceneObject>, int n) { spawned.emplace_back(n, Engine::Time::Elapsed()); },
                               [&] { ++ended; });
  ASSERT_EQ(spawned.size(), 1u);  // the first in the same frame as the call
  // The last spawn is due at 1.0 second; the second beyond it would expose a fourth spawn or
  // another end call.
  StepSeconds(2.0, 0.1f);
  ASSERT_EQ(spawned.size(), 3u);
  EXPECT_EQ(ended, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(spawned[static_cast<size_t>(i)].first, i);
    // Spawns fall on frames of 0.1 seconds, so each may come up to one frame late.
    EXPECT_NEAR(spawned[static_cast<size_t>(i)].second, 0.5 * i, 0.11);
  }
}

TEST_F(PoolFactoryTest, DelayedDespawnWaitsGameTime) {
  auto go = PoolFactory::Spawn(MakeTemplate("Fx"));
  PoolFactory::Despawn(go, 1.0f);
  StepSeconds(0.9);
  EXPECT_TRUE(go);
  StepSeconds(0.2);
  // The source was never warmed, so despawning destroys the object and the reference turns false.
  EXPECT_FALSE(go);
  EXPECT_EQ(PoolFactory::GetPool(MakeTemplate("Fx")), nullptr);
}

TEST_F(PoolFactoryTest, SpawnLocalSetsTheLocalPoseUnderTheParent) {
  auto parent = SceneObject::Create("Parent");
  parent->GetTransform().SetPosition(Engine::Vector3(10, 0, 0));
  auto go = PoolFactory::SpawnLocal(MakeTemplate("Fx"), &parent->GetTransform(), Engine::Vector3(1, 2, 0), {1, 0, 0, 0});
  EXPECT_EQ(go->GetTransform().Parent(), &parent->GetTransform());
  // The local offset is added to the parent's place: 10 + 1 = 11.
  EXPECT_EQ(go->GetTransform().Position(), Engine::Vector3(11, 2, 0));
}

// Each frame lasts 0.1 seconds, so for a duration of 2 the 15 frames stop at 1.5 seconds and the
// 25 frames reach 2.5.
struct ParticleCase {
  const char* name;
  float duration;
  bool unscaled;
  float timeScale;
  int frames;
  bool despawned;
};

class ParticleAutoDestructTest : public PoolFactoryTest, public ::testing::WithParamInterface<ParticleCase> {};

TEST_P(ParticleAutoDestructTest, DespawnsAfterItsDuration) {
  const ParticleCase& c = GetParam();
  auto go = SceneObject::Create("Effect");
  auto effect = go->AddComponent<ParticleAutoDestruct>();
  effect->duration = c.duration;
  effect->unscaledTime = c.unscaled;
  // A scale of 0 stops game time, so only an effect that counts unscaled time can still run out.
  Engine::Time::SetTimeScale(c.timeScale);
  StepFrames(c.frames, 0.1f);
  EXPECT_EQ(!go, c.despawned);
}

// The case names become part of the test names, where gtest allows no spaces and no duplicates.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleAutoDestructTest,
                         ::testing::Values(ParticleCase{"ZeroDurationFirstFrame", 0.0f, false, 1.0f, 2, true},
                                           ParticleCase{"BeforeDuration", 2.0f, false, 1.0f, 15, false},
                                           ParticleCase{"AfterDuration", 2.0f, false, 1.0f, 25, true},
                                           ParticleCase{"PausedGameTime", 2.0f, false, 0.0f, 40, false},
                                           ParticleCase{"UnscaledIgnoresPause", 2.0f, true, 0.0f, 25, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PoolFactoryTest, PooledEffectReturnsToItsPoolAndPlaysInFullWhenReused) {
  // The extra JSON adds the effect component to the template, so each copy starts with a duration
  // of 1 second.
  auto source = MakeTemplate("Burst", R"(, {"type": "Kel.Pooling.ParticleAutoDestruct", "fields": {"_duration": 1.0}})");
  PoolFactory::WarmPool(source, 1);
  auto go = PoolFactory::Spawn(source);
  StepSeconds(1.05, 0.1f);
  EXPECT_TRUE(go);
  EXPECT_FALSE(go->ActiveSelf());  // back in the pool, not destroyed
  // The pool holds a single object, so the second spawn must return the same one. Its counter has
  // to be back at 0, or the reused effect would end early.
  EXPECT_EQ(PoolFactory::Spawn(source), go);
  EXPECT_EQ(go->GetComponent<ParticleAutoDestruct>()->Counter(), 0.0f);
}

}  // namespace
