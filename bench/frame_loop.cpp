// One frame of 1,000 objects, each with one updating component, beside a plain loop of virtual
// calls on the same components; and the heap allocations an idle frame makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.hpp"

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"

// Outside an anonymous namespace so the compiler cannot devirtualize the baseline's calls.
namespace BenchFrame {

class Spinner : public Engine::Component {
 public:
  // The baseline calls this directly; the frame calls Update. Same body, same objects.
  virtual void Tick() { angle += 0.5f; }
  float angle = 0.0f;

 protected:
  void Update() override { angle += 0.5f; }
};

}  // namespace BenchFrame

namespace {
using BenchFrame::Spinner;

std::vector<Spinner*> Populate(int count) {
  Engine::Player::Reset();
  std::vector<Spinner*> spinners;
  for (int i = 0; i < count; ++i) spinners.push_back(Engine::SceneObject::Create("o")->AddComponent<Spinner>().Get());
  // Two frames: Start runs, and steps a component lacks drop out of the frame lists.
  Engine::Player::Step(1.0f / 60.0f);
  Engine::Player::Step(1.0f / 60.0f);
  return spinners;
}

void BM_FrameOf1000Components(benchmark::State& state) {
  Populate(1000);
  for (auto _ : state) Engine::Player::Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 1000);
  Engine::Player::Reset();
}
BENCHMARK(BM_FrameOf1000Components);

void BM_Baseline1000VirtualCalls(benchmark::State& state) {
  auto spinners = Populate(1000);
  for (auto _ : state) {
    for (Spinner* s : spinners) s->Tick();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  Engine::Player::Reset();
}
BENCHMARK(BM_Baseline1000VirtualCalls);

void BM_IdleFrameAllocations(benchmark::State& state) {
  Populate(1000);
  long before = BenchSupport::Allocations();
  long frames = 0;
  for (auto _ : state) {
    Engine::Player::Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames);
  Engine::Player::Reset();
}
BENCHMARK(BM_IdleFrameAllocations);

}  // namespace

BENCHMARK_MAIN();
