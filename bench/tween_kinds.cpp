// One frame of 2,000 tweens of one kind, against the same frame of 2,000 plain root moves in the
// same run: every kind a level uses (moves, child moves, rotations, yoyo scales, UI anchor moves,
// fades and colours through getter/setter pairs, plain values, paths, sequences). Each reports
// ns_per_tween and allocs_per_frame; TweensEnding counts the allocations of frames in which
// tweens complete and their OnComplete restarts them, as a level's one-shots do.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.hpp"
#include "engine/core/log.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

namespace {

using namespace Engine;

constexpr int kTweens = 2000;
constexpr float kLong = 1.0e6f;  // never ends within a run

enum class Kind {
  RootMove,
  ChildMove,
  LocalMove,
  Rotate,
  // Rotations that never sit next to one on their road, as a mixed level's do: every other tween
  // a root move, every other rotation on another curve, and one rotation in every 20 tweens (the
  // others root moves: none has another within the window its gather looks at). Their figure is
  // per tween of the mix.
  RotateAmongMoves,
  RotateCurvesAlternating,
  RotateLone,
  ScaleYoyo,
  AnchorYoyo,
  Fade,
  Colour,
  Value,
  Path,
  Sequence
};

struct Scene {
  std::vector<Ref<SceneObject>> objects;
  std::vector<Ref<Image>> images;
  std::vector<float> values;
  Ref<SceneObject> parent;
  explicit Scene(Kind kind) {
    Log::SetConsoleOutput(false);
    Player::Reset();
    objects.reserve(kTweens);
    values.assign(kTweens, 0.0f);
    if (kind == Kind::AnchorYoyo || kind == Kind::Fade || kind == Kind::Colour) {
      auto canvas = SceneObject::CreateUI("Canvas");
      canvas->AddComponent<Canvas>();
      objects.push_back(canvas);
      for (int i = 0; i < kTweens; ++i) {
        auto image = SceneObject::CreateUI("Image", &canvas->GetTransform());
        images.push_back(image->AddComponent<Image>());
        objects.push_back(image);
      }
    } else {
      parent = SceneObject::Create("parent");
      const bool child = kind == Kind::ChildMove || kind == Kind::LocalMove;
      for (int i = 0; i < kTweens; ++i)
        objects.push_back(SceneObject::Create("mover", child ? &parent->GetTransform() : nullptr));
    }
    for (int i = 0; i < kTweens; ++i) Start(kind, i);
  }
  ~Scene() { Player::Reset(); }

  Transform& T(int i) { return objects[static_cast<size_t>(i)]->GetTransform(); }

  void Start(Kind kind, int i) {
    const float f = static_cast<float>(i);
    switch (kind) {
      case Kind::RootMove:
      case Kind::ChildMove:
        Tweens::Move(T(i), Vector3(f, 1.0f, 2.0f), kLong).SetEase(Ease::InOutQuad);
        break;
      case Kind::LocalMove:
        Tweens::LocalMove(T(i), Vector3(f, 1.0f, 2.0f), kLong).SetEase(Ease::InOutQuad);
        break;
      case Kind::Rotate:
        Tweens::Rotate(T(i), Vector3(0.0f, 0.0f, 90.0f), kLong).SetEase(Ease::InOutQuad);
        break;
      case Kind::RotateAmongMoves:
        Start(i % 2 ? Kind::RootMove : Kind::Rotate, i);
        break;
      case Kind::RotateLone:
        Start(i % 20 ? Kind::RootMove : Kind::Rotate, i);
        break;
      case Kind::RotateCurvesAlternating:
        Tweens::Rotate(T(i), Vector3(0.0f, 0.0f, 90.0f), kLong).SetEase(i % 2 ? Ease::OutQuad : Ease::InOutQuad);
        break;
      case Kind::ScaleYoyo:
        Tweens::Scale(T(i), 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);
        break;
      case Kind::AnchorYoyo: {
        auto& rect = static_cast<RectTransform&>(images[static_cast<size_t>(i)]->GetTransform());
        Tweens::AnchorPos(rect, {f, 100.0f}, 0.6f).SetLoops(-1, LoopType::Yoyo);
        break;
      }
      case Kind::Fade: {
        Image* img = images[static_cast<size_t>(i)].Get();
        Tween::To([img] { return img->color.a; }, [img](float a) { img->color.a = a; }, 0.0f, kLong);
        break;
      }
      case Kind::Colour: {
        Image* img = images[static_cast<size_t>(i)].Get();
        Tween::To([img] { return Vector4(img->color.r, img->color.g, img->color.b, img->color.a); },
                  [img](Vector4 c) { img->color = Color(c.x, c.y, c.z, c.w); }, Vector4(1.0f, 0.0f, 0.0f, 0.5f), kLong);
        break;
      }
      case Kind::Value: {
        float* v = &values[static_cast<size_t>(i)];
        Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, kLong);
        break;
      }
      case Kind::Path:
        Tweens::Path(T(i), {Vector3(1, 1, 0), Vector3(2, 0, 0), Vector3(3, 1, 0)}, kLong);
        break;
      case Kind::Sequence:
        Tweens::NewSequence().Append(Tweens::Move(T(i), Vector3(f, 1.0f, 2.0f), kLong));
        break;
    }
  }
};

void BM_Kind(benchmark::State& state, Kind kind) {
  Scene scene(kind);
  Player::Step(1.0f / 60.0f);  // warm: start values read, lists sized
  Player::Step(1.0f / 60.0f);
  long frames = 0;
  const long before = BenchSupport::Allocations();
  for (auto _ : state) {
    Player::Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(kTweens) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK_CAPTURE(BM_Kind, RootMove, Kind::RootMove)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, ChildMove, Kind::ChildMove)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, LocalMove, Kind::LocalMove)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, Rotate, Kind::Rotate)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, RotateAmongMoves, Kind::RotateAmongMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, RotateLone, Kind::RotateLone)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, RotateCurvesAlternating, Kind::RotateCurvesAlternating)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, ScaleYoyo, Kind::ScaleYoyo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, AnchorYoyo, Kind::AnchorYoyo)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, Fade, Kind::Fade)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, Colour, Kind::Colour)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, Value, Kind::Value)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, Path, Kind::Path)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Kind, Sequence, Kind::Sequence)->Unit(benchmark::kMicrosecond);

// The same objects with no tweens: the frame's own cost, for reading the figures above.
void BM_NoTweens(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Player::Reset();
  std::vector<Ref<SceneObject>> objects;
  for (int i = 0; i < kTweens; ++i) objects.push_back(SceneObject::Create("still"));
  Player::Step(1.0f / 60.0f);
  for (auto _ : state) Player::Step(1.0f / 60.0f);
  Player::Reset();
}
BENCHMARK(BM_NoTweens)->Unit(benchmark::kMicrosecond);

// Frames in which one-shot tweens end and restart themselves from OnComplete (each lasts 3
// frames, a third of them end every frame): allocations per ending tween, once warm.
struct OneShots {
  std::vector<Ref<SceneObject>> objects;
  long ended = 0;
  void Restart(Transform& t, int i) {
    Tweens::Move(t, Vector3(static_cast<float>(i % 7), 1.0f, 0.0f), 3.0f / 60.0f - 1e-4f).OnComplete([this, &t, i] {
      ++ended;
      Restart(t, i + 1);
    });
  }
};
void BM_TweensEnding(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  Player::Reset();
  OneShots s;
  for (int i = 0; i < kTweens; ++i) s.objects.push_back(SceneObject::Create("oneshot"));
  for (int i = 0; i < kTweens; ++i) {
    s.Restart(s.objects[static_cast<size_t>(i)]->GetTransform(), i);
    if (i % 3 == 0) Player::Step(1.0f / 60.0f);  // stagger the ends
  }
  for (int i = 0; i < 10; ++i) Player::Step(1.0f / 60.0f);
  const long before = BenchSupport::Allocations();
  const long endedBefore = s.ended;
  for (auto _ : state) Player::Step(1.0f / 60.0f);
  const long ended = s.ended - endedBefore;
  state.counters["ended_per_frame"] = static_cast<double>(ended) / static_cast<double>(state.iterations());
  state.counters["allocs_per_end"] =
      static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(ended ? ended : 1);
  Player::Reset();
}
BENCHMARK(BM_TweensEnding)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
