// Instantiating a 200-object level template from the cache, beside building the same tree in code.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"

namespace {

using namespace Engine;

// Both benchmarks fill these same five fields with the same values, so they differ in how the tree
// is made and not in what it holds.
class Tile : public Component {
 public:
  int column = 0;
  int row = 0;
  float weight = 1.0f;
  std::string kind;
  Ref<SceneObject> board;
  bool WantsFrameSteps() const override { return false; }
};

constexpr int kColumns = 20;
constexpr int kRows = 10;  // 200 tiles under one board object

// Builds one root with the id "board" and 200 children. Each tile's "board" field holds that id,
// so loading has a reference to resolve as well as plain values. Row 3, column 7 gives position
// [7,3,0], column 7 and row 3, as the hand-built tree does.
std::string LevelJson() {
  std::string json = R"({"name": "Level", "id": "board", "children": [)";
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      if (r || c) json += ",";
      json += R"({"name": "Tile", "transform": {"position": [)" + std::to_string(c) + "," + std::to_string(r) +
              R"(, 0]}, "components": [{"type": "Bench.Tile", "fields": {"column": )" + std::to_string(c) +
              R"(, "row": )" + std::to_string(r) + R"(, "weight": 2.5, "kind": "stone", "board": "board"}}]})";
    }
  return json + "]}";
}

// Both benchmarks call this, and the library may enter each of them several times, so the static
// flag keeps the registration and the file write to one run. Tile has to be registered before the
// template is used, because the JSON names its type and fields as strings.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::SetConsoleOutput(false);
  RegisterEngineTypes();
  TypeRegistry::Instance()
      .Register<Tile>("Bench.Tile")
      .Base<Component>()
      .Field("column", &Tile::column)
      .Field("row", &Tile::row)
      .Field("weight", &Tile::weight)
      .Field("kind", &Tile::kind)
      .Field("board", &Tile::board);
  auto root = std::filesystem::temp_directory_path() / "kel-bench-content";
  std::filesystem::create_directories(root / "levels");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // anything loads the file.
  std::ofstream(root / "levels" / "level.json") << LevelJson();
  Paths::SetContentRoot(root);
  Player::Reset();
}

void BM_InstantiateTemplate(benchmark::State& state) {
  Setup();
  auto level = Template::Load("levels/level");
  if (!level) {
    state.SkipWithError("level template did not load");
    return;
  }
  for (auto _ : state) {
    auto copy = Instantiate(*level);
    benchmark::DoNotOptimize(copy);
    // Destruction is inside the timed loop here and in the hand-built case, so both figures
    // include it and copies don't pile up between iterations.
    Object::DestroyImmediate(copy);
  }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

void BM_BuildByHand(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    // Created inactive and switched on only after all tiles are filled in, so the tree becomes
    // active as a whole.
    auto board = SceneObject::Create("Level", nullptr, false);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        auto tile = SceneObject::Create("Tile", &board->GetTransform(), true);
        tile->GetTransform().SetLocalPosition(Vector3(static_cast<float>(c), static_cast<float>(r), 0.0f));
        auto t = tile->AddComponent<Tile>();
        t->column = c;
        t->row = r;
        t->weight = 2.5f;
        t->kind = "stone";
        t->board = board;
      }
    board->SetActive(true);
    benchmark::DoNotOptimize(board);
    Object::DestroyImmediate(board);
  }
}
BENCHMARK(BM_BuildByHand)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
