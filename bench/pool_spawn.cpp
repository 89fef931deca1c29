// Spawning and despawning from a warm pool beside copying and destroying the same template: the
// pool should be at least ten times faster, since it only re-places and switches a ready copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "kel/pooling/pool_manager.hpp"
#include "kel/pooling/register_pooling_types.hpp"

namespace BenchPool {

// A component with a few fields, as a dialog's parts have.
class Panel : public Engine::Component {
 public:
  bool WantsFrameSteps() const override { return false; }
  float alpha = 1.0f;
  int order = 0;
  std::string title = "Title";
  Engine::Vector3 offset{0.0f};
};

}  // namespace BenchPool

namespace {

std::shared_ptr<Engine::Template> Setup() {
  Engine::Player::Reset();
  Engine::RegisterEngineTypes();
  Kel::Pooling::RegisterPoolingTypes(Engine::TypeRegistry::Instance());
  Engine::TypeRegistry::Instance()
      .Register<BenchPool::Panel>("Bench.Panel")
      .Field("alpha", &BenchPool::Panel::alpha)
      .Field("order", &BenchPool::Panel::order)
      .Field("title", &BenchPool::Panel::title)
      .Field("offset", &BenchPool::Panel::offset);
  Engine::SceneObject::Create("Pools")->AddComponent<Kel::Pooling::PoolManager>();
  // A root with four children, each with two panels.
  std::string children;
  for (int i = 0; i < 4; ++i) {
    if (i) children += ",";
    children += R"({"name": "Part)" + std::to_string(i) +
                R"(", "components": [{"type": "Bench.Panel", "fields": {"alpha": 0.5, "order": 3, "title": "Hello"}},
                                      {"type": "Bench.Panel", "fields": {"offset": [1, 2, 3]}}]})";
  }
  std::string text = R"({"name": "Dialog", "components": [{"type": "Bench.Panel"}], "children": [)" + children + "]}";
  std::string error;
  auto source = Engine::Template::Parse(Engine::Json::parse(text), "bench_dialog.json", error);
  if (!source) throw std::runtime_error(error);
  return source;
}

void BM_PoolSpawnDespawn(benchmark::State& state) {
  auto source = Setup();
  Kel::Pooling::PoolManager::WarmPool(source, 4);
  const Engine::Quaternion noRotation(1.0f, 0.0f, 0.0f, 0.0f);
  for (auto _ : state) {
    auto go = Kel::Pooling::PoolManager::SpawnObject(source, Engine::Vector3(1.0f, 2.0f, 0.0f), noRotation);
    benchmark::DoNotOptimize(go);
    Kel::Pooling::PoolManager::ReleaseObject(go);
  }
  Engine::Player::Reset();
}
BENCHMARK(BM_PoolSpawnDespawn);

void BM_InstantiateDestroy(benchmark::State& state) {
  auto source = Setup();
  const Engine::Quaternion noRotation(1.0f, 0.0f, 0.0f, 0.0f);
  for (auto _ : state) {
    auto go = Engine::Instantiate(*source, Engine::Vector3(1.0f, 2.0f, 0.0f), noRotation);
    benchmark::DoNotOptimize(go);
    Engine::Object::DestroyImmediate(go);
  }
  Engine::Player::Reset();
}
BENCHMARK(BM_InstantiateDestroy);

// The same with a frame stepped after the spawn and after the despawn, as a game does: whatever the
// pool or the scene defers to the frame (Awake/Start/OnEnable bookkeeping, frame lists, deferred
// destroys) is paid inside the loop on both sides.
void BM_PoolSpawnDespawnStepped(benchmark::State& state) {
  auto source = Setup();
  Kel::Pooling::PoolManager::WarmPool(source, 4);
  const Engine::Quaternion noRotation(1.0f, 0.0f, 0.0f, 0.0f);
  Engine::Player::Step(1.0f / 60.0f);
  for (auto _ : state) {
    auto go = Kel::Pooling::PoolManager::SpawnObject(source, Engine::Vector3(1.0f, 2.0f, 0.0f), noRotation);
    Engine::Player::Step(1.0f / 60.0f);
    Kel::Pooling::PoolManager::ReleaseObject(go);
    Engine::Player::Step(1.0f / 60.0f);
  }
  Engine::Player::Reset();
}
BENCHMARK(BM_PoolSpawnDespawnStepped);

void BM_InstantiateDestroyStepped(benchmark::State& state) {
  auto source = Setup();
  const Engine::Quaternion noRotation(1.0f, 0.0f, 0.0f, 0.0f);
  Engine::Player::Step(1.0f / 60.0f);
  for (auto _ : state) {
    auto go = Engine::Instantiate(*source, Engine::Vector3(1.0f, 2.0f, 0.0f), noRotation);
    Engine::Player::Step(1.0f / 60.0f);
    Engine::Object::Destroy(go);
    Engine::Player::Step(1.0f / 60.0f);
  }
  Engine::Player::Reset();
}
BENCHMARK(BM_InstantiateDestroyStepped);

// Two empty frames: the stepped figures above minus this are the spawn's and the copy's share.
void BM_TwoEmptyFrames(benchmark::State& state) {
  auto source = Setup();
  Engine::Player::Step(1.0f / 60.0f);
  for (auto _ : state) {
    Engine::Player::Step(1.0f / 60.0f);
    Engine::Player::Step(1.0f / 60.0f);
  }
  Engine::Player::Reset();
}
BENCHMARK(BM_TwoEmptyFrames);

}  // namespace

BENCHMARK_MAIN();
