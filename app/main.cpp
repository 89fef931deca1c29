/*
 * Turns the command line into host and window options, then picks one way to run. Autoplay comes
 * first and does not open a window; otherwise a window is tried unless --headless is given, and a
 * missing backend, a missing display or a window that cannot open leads on to a headless run. That
 * run plays a single level when --level was given and the plain game otherwise. The chosen run's
 * result is the exit code, while a malformed --click ends the program with 2.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/headless_host.hpp"
#include "app/level_runs.hpp"
#include "app/window_host.hpp"

namespace {

// "x,y,frame" in window coordinates.
bool ParseClick(const std::string& text, App::ScriptedClick& click) {
  // All three fields must convert: "120,300,45" is a click at (120, 300) on frame 45, while
  // "120,300" converts only two and is refused, as is a negative frame.
  return std::sscanf(text.c_str(), "%f,%f,%d", &click.x, &click.y, &click.frame) == 3 && click.frame >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{
      "Kel puzzle game. Opens a window when a display is there; without one (or with --headless) it runs "
      "headless on a simulated clock."};
  App::HostOptions options;
  App::WindowOptions window;
  options.contentRoot = KEL_CONTENT_DIR;
  // The two folders are parsed as plain strings, seeded here so the help text shows their
  // defaults, and copied back into the options after parsing.
  std::string dataFolder = options.dataFolder.string();
  std::string contentRoot = options.contentRoot.string();
  bool headless = false;
  std::vector<std::string> clicks;
  cli.add_option("--data", dataFolder, "Folder for saves and stored preferences")->capture_default_str();
  cli.add_option("--content", contentRoot, "Folder the game loads its content from")->capture_default_str();
  cli.add_option("--scene", options.scene, "Scene to start in")->capture_default_str();
  auto* frames = cli.add_option("--frames", options.frames,
                                "Frames to run before quitting (the window runs until closed unless given)")
                     ->capture_default_str()
                     ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the final frame to this file");
  cli.add_option("--sdk-settings", options.sdkSettings,
                 "Settings file of the SDK keys and ad-unit ids (else $KEL_SDK_SETTINGS; see config/README.md)");
  cli.add_option("--sdk-scenario", options.sdkScenario,
                 "Scenario of SDK outcomes under content/sdk/scenarios/ (e.g. ads_demo)");
  cli.add_option("--platform", options.platform,
                 "Platform the game runs as: editor (no ad SDKs), desktop, android or ios (the SDK stand-ins' "
                 "device road)")
      ->capture_default_str()
      ->check(CLI::IsMember({"editor", "desktop", "android", "ios"}));
  cli.add_flag("--quiet", options.quiet, "Switch the engine log off, as release builds do");
  bool autoplay = false;
  cli.add_option("--level", options.level,
                 "Play bundled level N: in the window with the mouse, headless with its finger script")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--autoplay", autoplay, "Play every bundled level in order with its finger script (headless)");
  cli.add_flag("--headless", headless, "Run without a window even when a display is there");
  cli.add_option("--width", window.width, "Window width in pixels")->capture_default_str()->check(CLI::PositiveNumber);
  cli.add_option("--height", window.height, "Window height in pixels")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cli.add_option("--font", options.fonts, "Font file for text, tried before the installed fonts (repeatable)");
  cli.add_option("--click", clicks, "Test mode: a left click at x,y (window pixels) sent at a frame: x,y,frame");
  // Returns from main by itself on --help or a parse error, so the lines below see only arguments
  // that passed their checks.
  CLI11_PARSE(cli, argc, argv);
  options.dataFolder = dataFolder;
  options.contentRoot = contentRoot;
  for (const auto& text : clicks) {
    App::ScriptedClick click;
    if (!ParseClick(text, click)) {
      std::fprintf(stderr, "--click expects x,y,frame, not '%s'\n", text.c_str());
      return 2;
    }
    window.clicks.push_back(click);
  }
  // Asks whether --frames was given, not what it holds, since options.frames has a value either
  // way; giving the default number explicitly still limits the window's run.
  window.untilClosed = frames->count() == 0;

  // A level played on its own starts from an empty stage instead of the game's boot.
  if ((autoplay || options.level > 0) && options.scene == "boot") options.scene = "level_stage";
  // Tested before --level, so autoplay wins when both are given.
  if (autoplay) return App::RunAutoplay(options);
  if (!headless && !App::WindowBackendBuilt()) {
    std::printf("This build has no window backend (SDL2 was not found); running headless.\n");
  } else if (!headless && !App::DisplayAvailable()) {
    std::printf("No display (DISPLAY and WAYLAND_DISPLAY unset); running headless.\n");
  } else if (!headless) {
    // An empty result means no window could be opened, and control falls through to the headless
    // runs below.
    if (auto code = App::RunWindowed(options, window)) return *code;
  }
  if (options.level > 0) return App::RunLevelHeadless(options, options.level);
  return App::RunHeadless(options);
}
