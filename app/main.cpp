#include <CLI/CLI.hpp>

#include <iostream>

#include "engine/core/log.hpp"
#include "engine/core/paths.hpp"

int main(int argc, char** argv) {
  CLI::App cli{"Kel puzzle game"};
  std::string dataFolder = "data";
  std::string contentRoot = KEL_CONTENT_DIR;
  cli.add_option("--data", dataFolder, "Folder for saves and stored preferences");
  cli.add_option("--content", contentRoot, "Folder the game loads its content from");
  CLI11_PARSE(cli, argc, argv);
  Engine::Paths::SetDataFolder(dataFolder);
  Engine::Paths::SetContentRoot(contentRoot);
  Engine::Log::Info("Kel game: headless start");
  return 0;
}
