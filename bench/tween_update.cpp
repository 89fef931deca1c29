#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tween.hpp"

// Counts every heap allocation in the process so the benchmark can report those made per frame.
namespace {
std::atomic<long long> g_allocations{0};
}

namespace {
void* CountedAlloc(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Engine;

constexpr int kTweens = 10000;

struct Scene {
  std::vector<Ref<SceneObject>> objects;
  Scene() {
    Log::SetConsoleOutput(false);
    Player::Reset();
    objects.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) objects.push_back(SceneObject::Create("mover"));
  }
  ~Scene() { Player::Reset(); }
  void StartTweens() {
    for (int i = 0; i < kTweens; ++i)
      Tweens::Move(objects[static_cast<size_t>(i)]->GetTransform(), Vector3(static_cast<float>(i), 1.0f, 2.0f), 1.0e6f)
          .SetEase(Ease::InOutQuad);
  }
};

// One frame that advances 10,000 active eased move tweens. Target: at most 5 ns per tween and no
// allocation per frame; plain moves like these run on the tween module's fast step (about 5 ns on
// the reference machine, from about 10 ns when every tween walked its full record).
void BM_TweenUpdate(benchmark::State& state) {
  Scene scene;
  scene.StartTweens();
  Player::Step(1.0f / 60.0f);  // warm: start values read, lists sized
  long long allocations = 0;
  long long frames = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load(std::memory_order_relaxed);
    Player::Step(1.0f / 60.0f);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
  state.counters["active"] = Tweens::ActiveCount();
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

// The baseline: the same frame with no tweens, so the engine's own frame cost can be subtracted.
void BM_IdleFrame(benchmark::State& state) {
  Scene scene;
  Player::Step(1.0f / 60.0f);
  for (auto _ : state) Player::Step(1.0f / 60.0f);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// Warm pool: killing and re-creating the whole set reuses the pooled records.
void BM_TweenRecreate(benchmark::State& state) {
  Scene scene;
  scene.StartTweens();
  Tweens::KillAll();
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load(std::memory_order_relaxed);
    scene.StartTweens();
    Tweens::KillAll();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs_per_tween"] =
      static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kTweens);
}
BENCHMARK(BM_TweenRecreate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
