#include <CLI/CLI.hpp>

#include "app/headless_host.hpp"

int main(int argc, char** argv) {
  CLI::App cli{"Kel puzzle game. Without a display it runs headless on a simulated clock."};
  App::HostOptions options;
  options.contentRoot = KEL_CONTENT_DIR;
  std::string dataFolder = options.dataFolder.string();
  std::string contentRoot = options.contentRoot.string();
  cli.add_option("--data", dataFolder, "Folder for saves and stored preferences")->capture_default_str();
  cli.add_option("--content", contentRoot, "Folder the game loads its content from")->capture_default_str();
  cli.add_option("--scene", options.scene, "Scene to start in")->capture_default_str();
  cli.add_option("--frames", options.frames, "Frames to run before quitting")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the final frame to this file");
  cli.add_option("--sdk-settings", options.sdkSettings,
                 "Settings file of the SDK keys and ad-unit ids (else $KEL_SDK_SETTINGS; see config/README.md)");
  cli.add_option("--sdk-scenario", options.sdkScenario,
                 "Scenario of SDK outcomes under content/sdk/scenarios/ (e.g. ads_demo)");
  cli.add_flag("--quiet", options.quiet, "Switch the engine log off, as release builds do");
  CLI11_PARSE(cli, argc, argv);
  options.dataFolder = dataFolder;
  options.contentRoot = contentRoot;
  return App::RunHeadless(options);
}
