// Drawing a 540x960 frame of a level-like screen (a background, 64 tiles in a grid, a score bar
// with images and text labels) with the software renderer, and presenting it through the SDL2
// window backend (the dummy video driver: upload, letterboxed copy, present to memory). Beside
// it, clearing a frame of that size: the floor any drawing pays.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/headless_host.hpp"
#include "engine/core/application.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font_rasterizer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#ifdef KEL_HAS_SDL_BACKEND
#include "app/backends/sdl/sdl_window.hpp"
#endif

namespace {

using namespace Engine;

// Half the 1080x1920 screen that BuildLevelScreen reports, so the frame keeps the same 9:16 shape.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Paints a chequerboard of 8-pixel squares: pixel (0,0) gives an even sum and takes b, pixel (8,0)
// an odd one and takes a. Passing the size as pixels per unit makes a 32 and a 64 pixel sprite
// equally wide, so the object's scale alone sets its size in the world.
std::shared_ptr<Sprite> SolidSprite(int size, Color32 a, Color32 b) {
  auto texture = Texture2D::Create(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) texture->SetPixel32(x, y, ((x / 8 + y / 8) % 2) ? a : b);
  return Sprite::Create(texture, static_cast<float>(size));  // one unit wide
}

// Starts with a reset, so whatever an earlier benchmark left in the scene is not drawn. The device
// size is set before the canvas is created, since the UI positions below are written for
// 1080x1920.
void BuildLevelScreen() {
  Player::Reset();
  DeviceFacts facts = Application::Device();
  facts.screenWidth = 1080;
  facts.screenHeight = 1920;
  Application::SetDevice(facts);

  auto camObj = SceneObject::Create("Main Camera");
  camObj->SetTag("MainCamera");
  camObj->GetTransform().SetPosition({0, 0, -10});
  auto cam = camObj->AddComponent<Camera>();
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5);

  auto background = SceneObject::Create("Background");
  background->GetTransform().SetLocalScale({6.0f, 10.0f, 1.0f});
  background->AddComponent<SpriteRenderer>()->SetSprite(
      SolidSprite(64, Color32(30, 40, 70, 255), Color32(35, 45, 80, 255)));
  auto tile = SolidSprite(32, Color32(200, 80, 60, 255), Color32(220, 120, 60, 255));
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      auto cell = SceneObject::Create("Tile");
      // Columns run from x -2.45 to 2.45 and rows from y -3.0 to 1.9. Tiles 0.6 wide at a pitch of
      // 0.7 leave gaps of 0.1 where the background shows.
      cell->GetTransform().SetPosition(
          {-2.45f + 0.7f * static_cast<float>(c), -3.0f + 0.7f * static_cast<float>(r), 0});
      cell->GetTransform().SetLocalScale({0.6f, 0.6f, 1.0f});
      auto sr = cell->AddComponent<SpriteRenderer>();
      sr->SetSprite(tile);
      sr->SetSortingOrder(1);
    }
  }

  auto canvas = SceneObject::CreateUI("Canvas");
  canvas->AddComponent<Canvas>();
  // Both anchors sit at the same point, so the size delta is the element's whole size and not a
  // margin around a stretched parent.
  auto add = [&](const std::string& name, Vector2 position, Vector2 size) {
    auto object = SceneObject::CreateUI(name, &canvas->GetTransform());
    auto& rect = static_cast<RectTransform&>(object->GetTransform());
    rect.SetAnchorMin(Vector2(0.0f));
    rect.SetAnchorMax(Vector2(0.0f));
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
  };
  add("Bar", {540, 1800}, {1080, 240})->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.15f, 0.9f);
  for (int i = 0; i < 3; ++i)
    add("Star", {700.0f + 110.0f * static_cast<float>(i), 1800}, {90, 90})->AddComponent<Image>();
  const char* labels[] = {"Level 12", "Score 48,250", "Moves 17", "Pause"};
  // The y values come out as 1860, 1800, 160 and 100: two labels within the bar and two near the
  // opposite edge of the screen.
  for (int i = 0; i < 4; ++i) {
    auto text =
        add("Label", {300.0f, 1860.0f - 60.0f * static_cast<float>(i % 2) - (i > 1 ? 1700.0f : 0.0f)}, {520, 60})
            ->AddComponent<Text>();
    text->text = labels[i];
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleLeft;
  }
  // Steps one frame so the new objects have been through an update before they are drawn. The
  // timed loops never step, so each iteration draws the same still screen.
  Player::Step(1.0f / 60.0f);
}

void BM_ClearFrame(benchmark::State& state) {
  auto texture = Texture2D::Create(kWidth, kHeight);
  for (auto _ : state) {
    texture->Fill(Color32(0, 0, 0, 255));
    benchmark::DoNotOptimize(texture->GetPixels32().data());
  }
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond);

void BM_DrawFrame(benchmark::State& state) {
  BuildLevelScreen();
  // There is no return here: once an error is set the loop below runs no iterations, and control
  // still reaches the reset at the end.
  if (!Fonts::Regular()) state.SkipWithError("no system font: text would not be drawn");
  const Rect view = App::MainCameraView();
  // Into one kept texture, as the window host renders.
  auto image = Texture2D::Create(kWidth, kHeight);
  for (auto _ : state) {
    SoftwareRenderer::RenderFrame(*image, view, SoftwareRenderer::Options{});
    benchmark::DoNotOptimize(image->GetPixels32().data());
  }
  Player::Reset();
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

#ifdef KEL_HAS_SDL_BACKEND
void BM_DrawAndPresentFrame(benchmark::State& state) {
  // Has to come before the window opens, when SDL picks its driver. The last argument 0 keeps a
  // driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  App::SdlWindow window;
  std::string error;
  if (!window.Open("bench", kWidth, kHeight, error)) {
    state.SkipWithError(("no SDL window: " + error).c_str());
    return;
  }
  BuildLevelScreen();
  if (!Fonts::Regular()) state.SkipWithError("no system font: text would not be drawn");
  const Rect view = App::MainCameraView();
  std::shared_ptr<Texture2D> image;
  for (auto _ : state) {
    // The box is asked for in every iteration, as a host with a resizable window would, so its
    // cost is part of the figure. The texture is made in the first iteration and again only if the
    // box changes size.
    const App::Letterbox box = window.DrawableLetterbox(1080, 1920);
    if (!image || image->Width() != box.width || image->Height() != box.height)
      image = Texture2D::Create(box.width, box.height);
    SoftwareRenderer::RenderFrame(*image, view, SoftwareRenderer::Options{});
    window.Draw(*image, box);
    window.Show();
  }
  Player::Reset();
}
BENCHMARK(BM_DrawAndPresentFrame)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
