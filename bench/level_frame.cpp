// Frames of a scene built like a level (bench/level_scene.hpp), timed one by one: the median and
// 99th percentile of all frames, the median of the frames a finger is down in against the others,
// and the heap allocations per frame once the scene is warm (every tile dragged, tweens restarted,
// the pile at rest). A second run stirs the pile with two moving tiles, the worst case of a level
// whose movers cross its bodies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/alloc_counter.hpp"
#include "bench/level_scene.hpp"

namespace {

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// `stir` sends two of the moving tiles through the pile, so it never rests (see level_scene.hpp).
void LevelFrames(benchmark::State& state, bool stir) {
  // Every tile dragged twice over: a moving tile can stand where the finger lands, so one pass
  // does not always reach every tile, and the selection's lists grow until each has been picked.
  constexpr int kWarmFrames = 3000;
  constexpr int kFrames = 5400;
  for (auto _ : state) {
    Engine::Player::Reset();
    LevelScene::Scene scene;
    scene.stirPile = stir;
    scene.Build();
    for (int i = 0; i < kWarmFrames; ++i) scene.Step();
    std::vector<double> all, finger, other;
    all.reserve(kFrames);
    finger.reserve(kFrames);
    other.reserve(kFrames);
    const long before = BenchSupport::Allocations();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const bool down = scene.Step();
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      all.push_back(us);
      (down ? finger : other).push_back(us);
    }
    const long allocs = BenchSupport::Allocations() - before;
    const double fingerMedian = Percentile(finger, 0.5), otherMedian = Percentile(other, 0.5);
    state.counters["median_us"] = Percentile(all, 0.5);
    state.counters["p99_us"] = Percentile(all, 0.99);
    state.counters["finger_median_us"] = fingerMedian;
    state.counters["other_median_us"] = otherMedian;
    state.counters["finger_ratio"] = otherMedian > 0 ? fingerMedian / otherMedian : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / kFrames;
    state.counters["task_steps"] = static_cast<double>(scene.taskSteps);
    state.counters["awake_bodies"] = scene.AwakeBodies();
    scene.Teardown();
    Engine::Player::Reset();
  }
}
void BM_LevelFrame(benchmark::State& state) { LevelFrames(state, false); }
void BM_LevelFrameStirredPile(benchmark::State& state) { LevelFrames(state, true); }
BENCHMARK(BM_LevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameStirredPile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
