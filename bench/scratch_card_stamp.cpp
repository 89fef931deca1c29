// One brush stamp painted into a 512 x 512 scratch-card mask plus the progress recomputation that
// follows it, beside a plain loop that sums the mask's bytes (what a full recount must at least do).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scratch_card/erase_progress.hpp"
#include "engine/scratch_card/scratch_card.hpp"

namespace {

struct Card {
  Engine::Ref<Engine::ScratchCard> card;
  Engine::Ref<Engine::EraseProgress> progress;
};

Card MakeCard() {
  Engine::Player::Reset();
  auto obj = Engine::SceneObject::Create("card");
  auto renderer = obj->AddComponent<Engine::SpriteRenderer>();
  renderer->SetSprite(Engine::Sprite::Create(Engine::Texture2D::Create(512, 512), 100.0f));
  Card c{obj->AddComponent<Engine::ScratchCard>(), obj->AddComponent<Engine::EraseProgress>()};
  c.card->Init();
  c.progress->UpdateProgress();
  return c;
}

// The default brush (a 64-pixel disc). The mode alternates, so every stamp really changes its
// pixels (a stamp over pixels already rubbed would take the cheaper no-change path).
void BM_StampAndProgress512(benchmark::State& state) {
  Card c = MakeCard();
  bool erase = true;
  for (auto _ : state) {
    c.card->SetMode(erase ? Engine::ScratchMode::Erase : Engine::ScratchMode::Restore);
    erase = !erase;
    c.card->ScratchAt({256.0f, 256.0f});
    c.progress->UpdateProgress();
    benchmark::DoNotOptimize(c.progress->GetProgress());
  }
  Engine::Player::Reset();
}
BENCHMARK(BM_StampAndProgress512);

void BM_BaselineSumMaskBytes512(benchmark::State& state) {
  Card c = MakeCard();
  const auto values = c.card->Mask().Values();
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::uint8_t v : values) sum += v;
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
  Engine::Player::Reset();
}
BENCHMARK(BM_BaselineSumMaskBytes512);

}  // namespace

BENCHMARK_MAIN();
