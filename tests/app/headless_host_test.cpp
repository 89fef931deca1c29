/*
 * Runs the game without a window inside the test process and judges each run by its return code, 0
 * for success and 1 for failure, together with the files and log lines it leaves. Each test takes
 * fresh options from the fixture, writes the scene or scenario files it needs under the data
 * folder, then starts the host. The files must be on disk before the run starts, and options
 * changed between two runs in one test carry over to the second.
 */
#include <filesystem>
#include <fstream>

#include "app/headless_host.hpp"
#include "app/level_runs.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

class HeadlessHostTest : public TestSupport::QuovaTest {
 protected:
  // Creates the scenes folder as well as filling in the options, because an output file stream
  // does not create missing folders and the scene files the tests write there would be lost.
  App::HostOptions Options() {
    App::HostOptions options;
    options.dataFolder = DataFolder();
    options.contentRoot = DataFolder() / "content";
    options.frames = 30;
    options.quiet = true;
    std::filesystem::create_directories(options.contentRoot / "scenes");
    return options;
  }
};

TEST_F(HeadlessHostTest, RunsTheSceneAndWritesTheScreenshot) {
  auto options = Options();
  // The scene option keeps its default here, and boot.json is the one scene file in the folder.
  std::ofstream(options.contentRoot / "scenes" / "boot.json") << R"([{"name": "Boot"}])";
  options.screenshot = (DataFolder() / "shot.png").string();
  EXPECT_EQ(App::RunHeadless(options), 0);
  EXPECT_TRUE(std::filesystem::exists(options.screenshot));
}

TEST_F(HeadlessHostTest, ALevelRunWritesItsScreenshotAndFailsWhenItCannot) {
  auto options = Options();
  // Replaces the temporary content folder, so the level run reads its scene from KEL_CONTENT_DIR
  // while its output still goes to the data folder.
  options.contentRoot = KEL_CONTENT_DIR;
  options.scene = "level_stage";
  options.screenshot = (DataFolder() / "level.png").string();
  EXPECT_EQ(App::RunLevelHeadless(options, 1), 0);
  EXPECT_TRUE(std::filesystem::exists(options.screenshot));
  // Won, but the picture asked for is missing: not a success.
  options.screenshot = (DataFolder() / "no" / "such" / "folder" / "level.png").string();
  EXPECT_EQ(App::RunLevelHeadless(options, 1), 1);
}

TEST_F(HeadlessHostTest, MissingSceneEndsWithAnError) {
  auto options = Options();
  options.scene = "nowhere";
  EXPECT_EQ(App::RunHeadless(options), 1);
}

TEST_F(HeadlessHostTest, TheNamedSdkScenarioScriptsTheStandInsAndABadOneEndsTheRun) {
  auto options = Options();
  std::ofstream(options.contentRoot / "scenes" / "boot.json") << R"([{"name": "Boot"}])";
  std::filesystem::create_directories(options.contentRoot / "sdk" / "scenarios");
  std::ofstream(options.contentRoot / "sdk" / "scenarios" / "push.json") << R"({"push": {"tokenAfterFrames": 2}})";
  options.sdkScenario = "push";
  EXPECT_EQ(App::RunHeadless(options), 0);
  // The scenario asks for the token after 2 frames, well inside the 30 that Options sets.
  EXPECT_TRUE(LogCapture().Contains("[Sdk] callback Push.TokenReceived"));

  options.sdkScenario = "absent";
  EXPECT_EQ(App::RunHeadless(options), 1);
  // Clears the bad scenario name, so the next failure can come from the settings file alone.
  options.sdkScenario.clear();
  options.sdkSettings = (DataFolder() / "no-settings.json").string();
  EXPECT_EQ(App::RunHeadless(options), 1);
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Error, "no-settings.json"));
}

}  // namespace

namespace {

// The boot scene's game context and boot component run the whole start-up headless, on the
// editor road by default and on the device road through the platform option; an unknown
// platform ends the run before it starts.
TEST_F(HeadlessHostTest, TheGameBootsHeadlessOnEitherRoad) {
  auto options = Options();
  std::ofstream(options.contentRoot / "scenes" / "boot.json") << R"([
    {"name": "GameContext", "components": [{"type": "Games.GameContext"}]},
    {"name": "Game", "components": [{"type": "Games.GamePresenter"}, {"type": "Games.GameBoot"}]}])";
  // 720 frames in place of the usual 30, to leave the start-up room to reach its final log line.
  options.frames = 60 * 12;
  for (const char* platform : {"editor", "android"}) {
    SCOPED_TRACE(platform);
    options.platform = platform;
    EXPECT_EQ(App::RunHeadless(options), 0);
    EXPECT_TRUE(LogCapture().Contains("[GameBoot] Start-up complete"));
  }
  EXPECT_TRUE(LogCapture().Contains("[Sdk] Mediation.InitializeSdk"));
  options.platform = "console";
  EXPECT_EQ(App::RunHeadless(options), 1);
}

}  // namespace
