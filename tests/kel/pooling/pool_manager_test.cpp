#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "kel/pooling/auto_destroy_pool.hpp"
#include "kel/pooling/internal_pool_service.hpp"
#include "kel/pooling/object_pool.hpp"
#include "tests/kel/pooling/pool_test_support.hpp"

namespace {

using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using Kel::Pooling::ObjectPool;
using Kel::Pooling::PoolManager;
using PoolTests::Marker;
using PoolTests::PoolTest;

struct ProbeCase {
  int size;
  std::vector<int> releaseAfter;  // spawn number after which the first item is given back (-1: never)
  int spawns;
  std::vector<int> expected;  // item handed out per spawn (its creation number)
};

class ObjectPoolProbeTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ObjectPoolProbeTest, CyclicProbeFromTheLastIndex) {
  const ProbeCase& c = GetParam();
  int made = 0;
  ObjectPool<int> pool([&] { return made++; }, c.size);
  std::vector<int> got;
  for (int i = 0; i < c.spawns; ++i) {
    got.push_back(pool.GetItem());
    for (int r : c.releaseAfter)
      if (r == i) pool.ReleaseItem(got.front());
  }
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectPoolProbeTest,
                         ::testing::Values(ProbeCase{3, {}, 4, {1, 2, 0, 3}},   // item 0 last, then the pool grows
                                           ProbeCase{1, {}, 2, {0, 1}},         // a single item is handed out first
                                           ProbeCase{0, {}, 2, {0, 1}},         // an empty pool grows on demand
                                           ProbeCase{3, {0}, 4, {1, 2, 0, 1}},  // item 1 back after the first spawn
                                           ProbeCase{2, {1}, 3, {1, 0, 1}}));

TEST(ObjectPoolTest, ReleaseOfAForeignItemWarnsAndChangesNothing) {
  auto log = std::make_shared<Engine::CaptureLogSink>();
  Engine::Log::AddCaptureSink(log);
  int made = 0;
  ObjectPool<int> pool([&] { return made++; }, 2);
  pool.GetItem();
  EXPECT_FALSE(pool.ReleaseItem(7));
  EXPECT_EQ(pool.CountUsedItems(), 1);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "This object pool does not contain the item provided: "));
  Engine::Log::RemoveSink(log);
}

// Making a copy may run code that spawns from the same pool (an item whose creation spawns its
// own parts); the pool must not hold on to its list across that call.
TEST_F(PoolTest, AnItemMadeWhileTheFactorySpawnsFromTheSamePoolKeepsEveryItemApart) {
  ObjectPool<Ref<SceneObject>>* self = nullptr;
  int nested = 0;
  ObjectPool<Ref<SceneObject>> pool(
      [&] {
        auto item = SceneObject::Create("Item");
        if (nested > 0) {
          --nested;
          self->GetItem();
          self->GetItem();
        }
        return item;
      },
      1);
  self = &pool;
  Ref<SceneObject> first = pool.Containers()[0].item;
  Engine::Object::DestroyImmediate(first);  // the idle item is refilled on the next spawn
  nested = 1;
  Ref<SceneObject> item = pool.GetItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(pool.CountUsedItems(), 3);
  ASSERT_EQ(pool.Count(), 3);
  std::vector<Engine::Object*> seen;
  for (const auto& container : pool.Containers()) {
    EXPECT_TRUE(container.Used());
    ASSERT_TRUE(container.item);
    EXPECT_TRUE(pool.IsHandedOut(container.item));
    seen.push_back(container.item.Get());
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_TRUE(pool.ReleaseItem(item));
}

TEST_F(PoolTest, PreloadMakesSwitchedOffCopiesUnderTheRootAndSpawnsHandThemOutInProbeOrder) {
  auto source = MakeTemplate("Dialog");
  PoolManager::WarmPool(source, 3);
  PoolManager::WarmPool(source, 10);  // already pooled: the second amount is ignored
  auto* pool = keeper->FindPool(source.get());
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->Count(), 3);
  std::vector<Ref<SceneObject>> items;
  for (const auto& c : pool->Containers()) {
    items.push_back(c.item);
    EXPECT_FALSE(c.item->ActiveSelf());
    EXPECT_EQ(c.item->GetTransform().Parent(), &rootObject->GetTransform());
  }
  EXPECT_EQ(Marker::awakes, 3);

  std::vector<Ref<SceneObject>> spawned;
  for (int i = 0; i < 4; ++i)
    spawned.push_back(PoolManager::SpawnObject(source, Engine::Vector3(1, 2, 3), {1, 0, 0, 0}));
  EXPECT_EQ(spawned[0], items[1]);
  EXPECT_EQ(spawned[1], items[2]);
  EXPECT_EQ(spawned[2], items[0]);
  EXPECT_EQ(pool->Count(), 4);  // the fourth is newly made
  for (auto& s : spawned) {
    EXPECT_TRUE(s->ActiveSelf());
    EXPECT_TRUE(keeper->IsHandedOut(s));
    EXPECT_EQ(s->GetTransform().Position(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(s->GetTransform().Parent(), &rootObject->GetTransform());
  }
}

TEST_F(PoolTest, DespawnReturnsToThePoolAndTheNextSpawnReusesIt) {
  auto source = MakeTemplate("Fx");
  PoolManager::WarmPool(source, 1);
  auto first = PoolManager::SpawnObject(source);
  int awakes = Marker::awakes;
  PoolManager::ReleaseObject(first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->GetTransform().Parent(), &rootObject->GetTransform());
  EXPECT_EQ(PoolManager::SpawnObject(source), first);
  EXPECT_EQ(Marker::awakes, awakes);  // reused, not copied
}

// What a despawn does with objects the pools did not hand out.
struct ForeignCase {
  const char* name;
  int kind;
  bool destroyed;
  bool warned;
};

class PoolForeignDespawnTest : public PoolTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(PoolForeignDespawnTest, Despawn) {
  const ForeignCase& c = GetParam();
  auto pooled = MakeTemplate("Pooled");
  auto plain = MakeTemplate("Plain");
  PoolManager::WarmPool(pooled, 2);
  Ref<SceneObject> target;
  switch (c.kind) {
    case 0:
      target = PoolManager::SpawnObject(plain);
      break;  // never pooled
    case 1:
      target = SceneObject::Create("Loose");
      break;  // not made by a pool at all
    case 2:   // handed out before a reset
      target = PoolManager::SpawnObject(pooled);
      PoolManager::ResetPool();
      break;
    case 3:  // despawned twice
      target = PoolManager::SpawnObject(pooled);
      PoolManager::ReleaseObject(target);
      break;
    case 4:  // a plain copy despawned already, its destroy pending until the frame ends
      target = PoolManager::SpawnObject(plain);
      PoolManager::ReleaseObject(target);
      break;
  }
  ASSERT_TRUE(target);
  LogCapture().Clear();
  PoolManager::ReleaseObject(target);
  StepFrames(1);
  EXPECT_EQ(!target, c.destroyed);
  EXPECT_EQ(LogCapture().Contains(LogLevel::Warning, "was already despawned"), c.warned);
  EXPECT_TRUE(LogCapture().Messages(LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PoolForeignDespawnTest,
                         ::testing::Values(ForeignCase{"PlainCopy", 0, true, false},
                                           ForeignCase{"SceneObject", 1, true, false},
                                           ForeignCase{"HandedOutBeforeReset", 2, true, false},
                                           ForeignCase{"SecondDespawnKeepsThePoolItem", 3, false, true},
                                           ForeignCase{"SecondDespawnOfAPendingPlainCopy", 4, true, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PoolTest, ResetDestroysNothingAndLaterSpawnsArePlainCopies) {
  auto source = MakeTemplate("Dialog");
  PoolManager::WarmPool(source, 2);
  auto handed = PoolManager::SpawnObject(source);
  PoolManager::ResetPool();
  StepFrames(1);
  EXPECT_TRUE(handed);
  EXPECT_EQ(rootObject->GetTransform().ChildCount(), 2);  // idle and handed-out copies stay
  EXPECT_EQ(keeper->PoolCount(), 0u);
  auto plain = PoolManager::SpawnObject(source);
  EXPECT_FALSE(keeper->IsHandedOut(plain));
  EXPECT_TRUE(plain->ActiveSelf());  // the template was switched off by the pool; the copy is on
  PoolManager::WarmPool(source, 1);  // a new pool
  EXPECT_EQ(keeper->FindPool(source.get())->Count(), 1);
}

TEST_F(PoolTest, PooledCopyDestroyedFromOutsideIsReplacedNotHandedOutDead) {
  auto source = MakeTemplate("Fx");
  PoolManager::WarmPool(source, 1);
  auto a = PoolManager::SpawnObject(source);
  Engine::Object::DestroyImmediate(a);  // handed out, then destroyed by someone else
  auto b = PoolManager::SpawnObject(source);
  ASSERT_TRUE(b);
  EXPECT_TRUE(keeper->IsHandedOut(b));
  auto* pool = keeper->FindPool(source.get());
  EXPECT_EQ(pool->Count(), 1);  // the dead item's container was taken back, not leaked
  EXPECT_EQ(pool->CountUsedItems(), 1);
  PoolManager::ReleaseObject(b);
  EXPECT_EQ(pool->CountUsedItems(), 0);
}

// Runs a test's action once from its next OnEnable or OnDisable.
class Reentrant : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  static inline std::function<void(Reentrant&)> onEnable, onDisable;

 protected:
  void OnEnable() override {
    if (auto action = std::exchange(onEnable, nullptr)) action(*this);
  }
  void OnDisable() override {
    if (auto action = std::exchange(onDisable, nullptr)) action(*this);
  }
};

class PoolReentryTest : public PoolTest {
 protected:
  void SetUp() override {
    PoolTest::SetUp();
    Engine::TypeRegistry::Instance().Register<Reentrant>("Tests.Reentrant");
    source = MakeTemplate("Fx", R"(, {"type": "Tests.Reentrant"})");
    PoolManager::WarmPool(source, 1);
  }
  void TearDown() override {
    Reentrant::onEnable = nullptr;
    Reentrant::onDisable = nullptr;
    PoolTest::TearDown();
  }
  std::shared_ptr<Engine::Template> source;
};

TEST_F(PoolReentryTest, ResetFromTheDespawnsOnDisableLeavesTheCopyOutOfEveryPool) {
  auto item = PoolManager::SpawnObject(source);
  Reentrant::onDisable = [](Reentrant&) { PoolManager::ResetPool(); };  // drops the pool being despawned to
  PoolManager::ReleaseObject(item);
  EXPECT_TRUE(item);
  EXPECT_FALSE(item->ActiveSelf());
  EXPECT_FALSE(keeper->IsHandedOut(item));
  EXPECT_EQ(keeper->PoolCount(), 0u);
}

TEST_F(PoolReentryTest, CopyDestroyedAtOnceByItsOwnOnEnableIsNotHandedOut) {
  int spawned = 0;
  PoolManager::OnSpawnEvent().Add([&](Ref<SceneObject>) { ++spawned; });
  Reentrant::onEnable = [](Reentrant& r) { Engine::Object::DestroyImmediate(r.SceneObjectRef()); };
  auto dead = PoolManager::SpawnObject(source);
  EXPECT_FALSE(dead);
  EXPECT_EQ(spawned, 0);
  auto next = PoolManager::SpawnObject(source);  // the container is refilled with a fresh copy
  ASSERT_TRUE(next);
  EXPECT_TRUE(keeper->IsHandedOut(next));
  EXPECT_EQ(keeper->FindPool(source.get())->Count(), 1);
  EXPECT_TRUE(LogCapture().Messages(LogLevel::Error).empty());
}

// The keeper holds no count of its own across a spawn or despawn; a callback that destroys it at
// once must still leave the rest of the call on valid memory (the sanitizer build reads it).
TEST_F(PoolReentryTest, KeeperDestroyedAtOnceFromASpawnOrDespawnCallbackEndsTheCallSafely) {
  const Ref<SceneObject> keeperObject = keeper->SceneObjectRef();
  auto item = PoolManager::SpawnObject(source);
  Reentrant::onDisable = [keeperObject](Reentrant&) { Engine::Object::DestroyImmediate(keeperObject); };
  PoolManager::ReleaseObject(item);
  EXPECT_FALSE(keeper);
  EXPECT_TRUE(item);  // the copy is another object: despawned, not destroyed
  EXPECT_FALSE(item->ActiveSelf());

  auto keeperAgain = SceneObject::Create("Pools2")->AddComponent<PoolManager>();
  PoolManager::WarmPool(source, 1);
  const Ref<SceneObject> secondObject = keeperAgain->SceneObjectRef();
  Reentrant::onEnable = [secondObject](Reentrant&) { Engine::Object::DestroyImmediate(secondObject); };
  auto spawned = PoolManager::SpawnObject(source);
  EXPECT_FALSE(keeperAgain);
  ASSERT_TRUE(spawned);
  EXPECT_TRUE(spawned->ActiveSelf());
  EXPECT_FALSE(PoolManager::SpawnObject(source));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[PoolManager] No PoolManager in the scene"));
}

// Refilling a dead copy's container makes a copy, whose warming event may drop every pool: the
// spawn that was refilling must not go on in the pool it was taken from.
TEST_F(PoolTest, AWarmingHandlerThatResetsThePoolsDuringARefillLeavesTheSpawnSafe) {
  auto source = MakeTemplate("Fx");
  PoolManager::WarmPool(source, 1);
  auto first = PoolManager::SpawnObject(source);
  Engine::Object::DestroyImmediate(first);  // its container is refilled by the next spawn
  bool reset = false;
  PoolManager::OnWarmingEvent().Add([&](Ref<SceneObject>) {
    if (!std::exchange(reset, true)) PoolManager::ResetPool();
  });
  auto next = PoolManager::SpawnObject(source);
  EXPECT_TRUE(reset);
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->ActiveSelf());
  EXPECT_EQ(keeper->PoolCount(), 0u);  // the reset stands
  EXPECT_FALSE(keeper->IsHandedOut(next));
}

// A pool whose maker fails hands out nothing dead: the spawn falls back to a plain copy.
TEST_F(PoolTest, APoolWhoseMakerFailsSpawnsPlainCopies) {
  auto source = MakeTemplate("Fx");
  PoolManager::WarmPool(source, 1, [] { return Ref<SceneObject>{}; });
  auto copy = PoolManager::SpawnObject(source);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->ActiveSelf());
  EXPECT_FALSE(keeper->IsHandedOut(copy));
}

TEST_F(PoolTest, ServiceSpawnOfAComponentAndEvents) {
  Kel::Pooling::InternalPoolService service;
  auto source = MakeTemplate("Fx");
  int warmed = 0, spawned = 0, despawned = 0;
  PoolManager::OnWarmingEvent().Add([&](Ref<SceneObject>) { ++warmed; });
  PoolManager::OnSpawnEvent().Add([&](Ref<SceneObject>) { ++spawned; });
  PoolManager::OnDespawnEvent().Add([&](Ref<SceneObject> go) {
    EXPECT_TRUE(go->ActiveSelf());  // still on when the event is raised
    ++despawned;
  });
  service.Preload(source, 2);
  auto marker = service.Spawn<Marker>(source);
  EXPECT_TRUE(marker);
  auto none = service.Spawn<PoolManager>(source);  // no such component: none, but spawned
  EXPECT_FALSE(none);
  EXPECT_EQ(keeper->FindPool(source.get())->CountUsedItems(), 2);
  service.Despawn(marker->SceneObjectRef());
  service.Despawn(service.Spawn(MakeTemplate("Plain")));  // plain copy: spawn event, no despawn event
  EXPECT_EQ(warmed, 2);
  EXPECT_EQ(spawned, 3);
  EXPECT_EQ(despawned, 1);

  keeper->PrintStatus();
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Info, "Object Pool for Prefab: Fx In Use: 1 Total 2"));
}

TEST_F(PoolTest, MissingKeeperIsLoggedNotACrash) {
  Engine::Object::DestroyImmediate(keeper->SceneObjectRef());
  EXPECT_FALSE(PoolManager::SpawnObject(MakeTemplate("Fx")));
  EXPECT_TRUE(LogCapture().Contains(LogLevel::Error, "[PoolManager] No PoolManager in the scene"));
}

TEST_F(PoolTest, AutoDestroyPoolDestroysAnIdleCopyAfterItsLiveTimeUnlessSpawnedAgain) {
  auto source = MakeTemplate("Fx", R"(, {"type": "Kel.Pooling.AutoDestroyPool", "fields": {"liveTime": 1.0}})");
  PoolManager::WarmPool(source, 1);
  auto item = PoolManager::SpawnObject(source);
  PoolManager::ReleaseObject(item);
  StepSeconds(0.5);
  EXPECT_EQ(PoolManager::SpawnObject(source), item);  // within the live time: timer cancelled
  PoolManager::ReleaseObject(item);
  StepSeconds(0.9);
  EXPECT_TRUE(item);
  StepSeconds(0.3);
  EXPECT_FALSE(item);
  // The next spawn gets a fresh pooled copy in the freed container.
  auto fresh = PoolManager::SpawnObject(source);
  EXPECT_TRUE(fresh);
  EXPECT_TRUE(keeper->IsHandedOut(fresh));
  EXPECT_EQ(keeper->FindPool(source.get())->Count(), 1);
}

}  // namespace
