/*
 * Keeps the two folders in function-local statics, which the getters expose by reference and the
 * setters overwrite.
 */
#include "engine/core/paths.hpp"

namespace Engine {
namespace {
// The default is fixed at the first call, so changing the working directory later does not move
// it.
std::filesystem::path& DataFolderStorage() {
  static std::filesystem::path folder = std::filesystem::current_path() / "data";
  return folder;
}
std::filesystem::path& ContentRootStorage() {
  static std::filesystem::path folder = std::filesystem::current_path() / "content";
  return folder;
}
}  // namespace

const std::filesystem::path& Paths::DataFolder() { return DataFolderStorage(); }
void Paths::SetDataFolder(std::filesystem::path folder) { DataFolderStorage() = std::move(folder); }
const std::filesystem::path& Paths::ContentRoot() { return ContentRootStorage(); }
void Paths::SetContentRoot(std::filesystem::path folder) { ContentRootStorage() = std::move(folder); }

}  // namespace Engine
