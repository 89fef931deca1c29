#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/window_host.hpp"
#include "engine/render/font_rasterizer.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// A toggle with a yellow mark in the middle of a blue box, and a white title above it.
const char* kScene = R"([
  {"name": "Main Camera", "components": [{"type": "Engine.Camera", "fields": {"orthographic": true}}]},
  {"name": "Screen", "rectTransform": {},
   "components": [{"type": "Engine.Canvas"}, {"type": "Engine.GraphicRaycaster"}],
   "children": [
     {"name": "Box", "rectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [400, 400]},
      "components": [
        {"type": "Engine.Image", "fields": {"color": "#2040A0"}},
        {"type": "Engine.Toggle", "fields": {"graphic": "mark", "transition": "None"}}],
      "children": [
        {"name": "Mark", "rectTransform": {"anchorMin": [0.25, 0.25], "anchorMax": [0.75, 0.75]},
         "components": [{"type": "Engine.Image", "id": "mark", "fields": {"color": "#F0D020", "raycastTarget": false}}]}]},
     {"name": "Title", "rectTransform": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [0, 500],
        "sizeDelta": [0, 200]},
      "components": [{"type": "Engine.Text", "fields": {"text": "Kel", "fontSize": 120, "alignment": "MiddleCenter",
        "raycastTarget": false}}]}
   ]}
])";

class WindowHostIntegration : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps.sh installs xvfb); the window test is skipped";
    if (!App::WindowBackendBuilt()) GTEST_SKIP() << "built without SDL2: there is no window to test";
    std::filesystem::create_directories(DataFolder() / "content" / "scenes");
    std::ofstream(DataFolder() / "content" / "scenes" / "click.json") << kScene;
  }

  // Runs the game in a virtual X display for a bounded number of frames and loads its screenshot.
  std::shared_ptr<Engine::Texture2D> Run(const std::string& extra, const std::string& name) {
    const auto shot = DataFolder() / (name + ".png");
    // Leak checks are off for the child only: the X and GL client libraries keep allocations
    // to the end of the process on purpose.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 timeout 60 xvfb-run -a -s '-screen 0 800x1000x24' '" +
                                std::string(KEL_GAME_BINARY) + "' --quiet --frames 30 --content '" +
                                (DataFolder() / "content").string() + "' --data '" + (DataFolder() / "data").string() +
                                "' --scene click --screenshot '" + shot.string() + "' " + extra + " > '" +
                                (DataFolder() / (name + ".log")).string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(DataFolder() / (name + ".log"));
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Kel window"), std::string::npos) << "the game did not open a window:\n" << log;
    std::ifstream in(shot, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = Engine::Texture2D::Create(1, 1);
    EXPECT_TRUE(image->LoadImage(bytes)) << log;
    return image;
  }
  // Window pixel (top-left origin) of a screenshot whose rows count from the bottom.
  static Engine::Color32 At(const Engine::Texture2D& image, int x, int y) {
    return image.GetPixel32(x, image.Height() - 1 - y);
  }
};

TEST_F(WindowHostIntegration, AClickOnTheToggleHidesItsMarkInTheWindow) {
  const Engine::Color32 yellow(0xF0, 0xD0, 0x20, 255), blue(0x20, 0x40, 0xA0, 255), black(0, 0, 0, 255);
  // A window wider than the phone shape: the game is letterboxed at x 135..405, so the click
  // only lands on the mark when input goes through the same mapping as the picture.
  auto before = Run("--width 540 --height 480", "before");
  ASSERT_EQ(before->Width(), 540);
  ASSERT_EQ(before->Height(), 480);
  EXPECT_EQ(At(*before, 270, 240), yellow);  // the mark, centre of the screen
  EXPECT_EQ(At(*before, 270, 195), blue);    // the box around it
  EXPECT_EQ(At(*before, 60, 240), black);    // the bar

  auto after = Run("--width 540 --height 480 --click 280,230,5", "after");
  EXPECT_EQ(At(*after, 270, 240), blue);  // the toggle went off: its mark is hidden
  EXPECT_EQ(At(*after, 270, 195), blue);
  EXPECT_EQ(At(*after, 60, 240), black);

  // The title is drawn with the system font: white ink in its band above the box.
  if (Engine::Fonts::Regular()) {
    int ink = 0;
    for (int y = 60; y < 170; ++y)
      for (int x = 135; x < 405; ++x) ink += At(*after, x, y) == Engine::Color32(255, 255, 255, 255) ? 1 : 0;
    EXPECT_GT(ink, 50);
  }
}

// A level started from the command line is played through the game scene with the mouse: a
// click on the star wins level 1, and the window closes when the level ends.
TEST_F(WindowHostIntegration, ALevelFromTheCommandLineIsPlayedThroughTheSceneAndEndsTheRun) {
  const auto logPath = DataFolder() / "level.log";
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 timeout 60 xvfb-run -a -s '-screen 0 800x1000x24' '" + std::string(KEL_GAME_BINARY) +
      "' --quiet --frames 600 --data '" + (DataFolder() / "data").string() +
      "' --width 540 --height 960 --level 1 --click 360,357,60 > '" + logPath.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream logFile(logPath);
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("Level 1 L01: play it with the mouse."), std::string::npos) << log;
  EXPECT_NE(log.find("Level L01 won."), std::string::npos) << log;
  EXPECT_EQ(log.find("Ran 600 frames"), std::string::npos) << "the run went on after the level ended:\n" << log;
}

}  // namespace
