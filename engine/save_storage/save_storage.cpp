/*
 * Every identifier passed to a storage method goes through PathOf, which refuses bad names before
 * the disk is touched and joins the rest to the base folder. The work is then done by FileSystem,
 * and a failed result becomes an IOException in Throw. The two folder scans use std::filesystem
 * with error codes instead, so they do not throw when the folder is missing. IsWriterTemporary
 * ties the parts together: the names it matches are refused as identifiers, hidden from listings
 * and deleted by the clean-up.
 */
#include "engine/save_storage/save_storage.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/core/paths.hpp"

namespace Engine {
namespace fs = std::filesystem;

namespace {

class SaveFormatCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "engine.saveformat"; }
  std::string message(int value) const override {
    switch (static_cast<SaveFormatError>(value)) {
      case SaveFormatError::Truncated:
        return "save data ends too early";
      case SaveFormatError::Malformed:
        return "save data is malformed";
      case SaveFormatError::LimitExceeded:
        return "save data exceeds a limit";
    }
    // Reached when the number matches no enumerator, which can happen because an error_code may
    // carry any int.
    return "unknown save format error";
  }
};

// Call it only with a failed result. It never returns, so callers need no return statement after
// it.
[[noreturn]] void Throw(const IOResult& result, const char* operation) {
  throw IOException(result.Error(), result.Message(), operation);
}

// The atomic writer names its temporary files "<name>.<pid>-<n>.tmp".
bool IsWriterTemporary(std::string_view name) {
  // For "save.dat.412-3.tmp" the stem is "save.dat.412-3", the text after its last dot is "412-3",
  // and both sides of the dash are digits, so it matches. "notes.tmp" fails because its stem has
  // no dot, and "a.1-2-3.tmp" because "2-3" is not all digits.
  constexpr std::string_view suffix = ".tmp";
  // The length test comes first so that the subtraction cannot wrap around; it also rejects the
  // bare name ".tmp".
  if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) return false;
  const std::string_view stem = name.substr(0, name.size() - suffix.size());
  const size_t dot = stem.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view tag = stem.substr(dot + 1);
  const size_t dash = tag.find('-');
  // all_of is true for an empty range, so a missing number on either side of the dash has to be
  // refused here.
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == tag.size()) return false;
  auto digits = [](std::string_view text) {
    // The cast is needed because isdigit is undefined for negative char values, which non-ASCII
    // names can contain.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  return digits(tag.substr(0, dash)) && digits(tag.substr(dash + 1));
}

}  // namespace

// Error codes compare their categories by address, so all of them must refer to this one static
// object.
const std::error_category& SaveFormatCategory() {
  static SaveFormatCategoryImpl category;
  return category;
}

std::error_code make_error_code(SaveFormatError error) { return {static_cast<int>(error), SaveFormatCategory()}; }

// The data folder is looked up on each call, not remembered. A path that is set but empty still
// counts as set.
fs::path SaveSettings::BasePathOrDefault() const { return basePath ? *basePath : Paths::DataFolder(); }

SaveStorage::SaveStorage(fs::path baseFolder) : base_(std::move(baseFolder)) {}

SaveStorage SaveStorage::Default() { return SaveStorage(Paths::DataFolder()); }

bool SaveStorage::IsValidIdentifier(std::string_view identifier) {
  if (identifier.empty() || identifier == "." || identifier.find("..") != std::string_view::npos) return false;
  // A name of the atomic writer's temporary files would be removed as a leftover at start-up.
  if (IsWriterTemporary(identifier)) return false;
  // With every separator refused no name can be absolute, so no path object is needed to tell.
  return identifier.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

fs::path SaveStorage::PathOf(std::string_view identifier) const {
  if (!IsValidIdentifier(identifier))
    throw IOException(std::make_error_code(std::errc::invalid_argument),
                      "refused save identifier '" + std::string(identifier) + "'", "Engine::SaveStorage::PathOf");
  return base_ / fs::path(identifier);
}

bool SaveStorage::Exists(std::string_view identifier) const { return FileSystem::Exists(PathOf(identifier)); }

void SaveStorage::Delete(std::string_view identifier) const {
  if (auto result = FileSystem::Delete(PathOf(identifier)); !result) Throw(result, "Engine::SaveStorage::Delete");
}

void SaveStorage::Copy(std::string_view from, std::string_view to) const {
  // Both names are checked before the existence test, so a refused target name throws even when
  // the source is absent.
  const fs::path source = PathOf(from);
  const fs::path target = PathOf(to);
  if (!FileSystem::Exists(source)) return;
  // The atomic write below replaces what it finds, so an occupied target must be refused first.
  // Copying an existing file onto itself fails here too.
  if (FileSystem::Exists(target))
    throw IOException(std::make_error_code(std::errc::file_exists), "copy to " + target.string() + ": file exists",
                      "Engine::SaveStorage::Copy");
  // Read and write atomically rather than a plain file copy: a copy cut short by a crash must not
  // leave a partial safety copy that a later start would take for a save.
  auto bytes = FileSystem::ReadAllBytes(source);
  if (!bytes) Throw(bytes, "Engine::SaveStorage::Copy");
  if (auto result = FileSystem::WriteAllBytesAtomic(target, bytes.Value()); !result)
    Throw(result, "Engine::SaveStorage::Copy");
}

void SaveStorage::Move(std::string_view from, std::string_view to) const {
  const fs::path source = PathOf(from);
  const fs::path target = PathOf(to);
  if (!FileSystem::Exists(source)) return;
  if (auto result = FileSystem::Move(source, target); !result) Throw(result, "Engine::SaveStorage::Move");
}

std::vector<std::string> SaveStorage::ListFiles() const {
  std::vector<std::string> names;
  std::error_code error;
  // A missing or unreadable folder sets the error and gives an empty list; an error midway ends
  // the scan with the names found so far.
  for (fs::directory_iterator it(base_, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (!IsWriterTemporary(name)) names.push_back(std::move(name));
  }
  // Directory order is unspecified, so sorting gives callers a repeatable result.
  std::sort(names.begin(), names.end());
  return names;
}

void SaveStorage::WriteAllBytes(std::string_view identifier, std::span<const std::uint8_t> bytes) const {
  // Resolved before the folder is created, so a refused name leaves nothing behind on disk.
  const fs::path target = PathOf(identifier);
  if (!FileSystem::Exists(base_)) {
    if (auto result = FileSystem::CreateDirectories(base_); !result) Throw(result, "Engine::SaveStorage::Write");
  }
  if (auto result = FileSystem::WriteAllBytesAtomic(target, bytes); !result)
    Throw(result, "Engine::SaveStorage::Write");
}

std::optional<Bytes> SaveStorage::TryReadAllBytes(std::string_view identifier) const {
  auto bytes = FileSystem::ReadAllBytes(PathOf(identifier));
  if (!bytes) {
    // Comparing with std::errc goes through the portable error condition, so a platform's own code
    // for a missing file matches as well. Other failures still throw.
    if (bytes.Error() == std::errc::no_such_file_or_directory) return std::nullopt;
    Throw(bytes, "Engine::SaveStorage::Read");
  }
  return std::move(bytes).Value();
}

Bytes SaveStorage::ReadAllBytes(std::string_view identifier) const {
  auto bytes = FileSystem::ReadAllBytes(PathOf(identifier));
  if (!bytes) Throw(bytes, "Engine::SaveStorage::Read");
  return std::move(bytes).Value();
}

void SaveStorage::RemoveStaleTemporaryFiles() const {
  std::error_code error;
  for (fs::directory_iterator it(base_, error), end; !error && it != end; it.increment(error)) {
    // Only the name is tested and the process number in it is not compared, so a temporary file of
    // a write in progress would be deleted too.
    if (IsWriterTemporary(it->path().filename().string())) {
      std::error_code ignored;
      // A file that cannot be removed is skipped and stays for a later call.
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace Engine
