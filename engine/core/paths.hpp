#pragma once
#include <filesystem>

namespace Engine {

// Where the game reads content and writes its data. The host (command line or test harness) sets
// both before the game starts; nothing in the game hard-codes a location.
class Paths {
 public:
  static const std::filesystem::path& DataFolder();
  static void SetDataFolder(std::filesystem::path folder);
  static const std::filesystem::path& ContentRoot();
  static void SetContentRoot(std::filesystem::path folder);
};

}  // namespace Engine
