#include "kel/save_load/save_log.hpp"

#include <cstdlib>
#include <memory>

#include "engine/core/log.hpp"
#include "kel/util/type_name.hpp"
#include "kel/utils/disk_util.hpp"

namespace Kel::SaveLoad::Detail {

bool IsDiskFull(const std::exception& error) { return Utils::DiskUtil::IsDiskFull(error); }

std::string TypeName(const std::type_info& type) { return Util::FullTypeName(type); }

void LogLoadFailureKind(const std::exception& error) {
  Engine::Log::Error(IsDiskFull(error) ? "Cannot load data because of full disk. Please clean up storage!"
                                       : "Cannot load data. Please contact us for support!");
}

}  // namespace Kel::SaveLoad::Detail

namespace Kel::SaveLoad::Detail {

namespace {

// After a failed write: the old content goes back under `fileName` from the backup by a rename,
// which needs no free space (the usual reason for the failure). Only a backup this write made, or
// one standing in for a missing file, is the old content: a stale backup left beside the file is
// older than it. Without such a backup, a file that existed before is the only copy and stays.
void RestoreAfterFailedWrite(const Engine::SaveStorage& storage, const std::string& fileName, const std::string& backup,
                             bool existedBefore, bool madeBackup) {
  try {
    if ((madeBackup || !existedBefore) && storage.Exists(backup)) {
      storage.Delete(fileName);
      storage.Move(backup, fileName);
    } else if (!existedBefore) {
      storage.Delete(fileName);
    }
  } catch (const Engine::IOException& e) {
    Engine::Log::Error("Save Failed " + fileName + " cannot restore the previous save: " + e.what());
  }
}

}  // namespace

bool WriteWithBackup(const Engine::SaveStorage& storage, const std::string& fileName,
                     const std::function<void()>& write) {
  const std::string backup = fileName + "-backup";
  bool existed = false;
  bool madeBackup = false;
  try {
    existed = storage.Exists(fileName);
    if (existed) {
      if (storage.Exists(backup)) storage.Delete(backup);
      storage.Copy(fileName, backup);
      madeBackup = true;
    }
    write();
  } catch (const Engine::IOException& e) {
    Engine::Log::Error("Save Failed " + fileName + " " + e.what() + " " + e.StackTrace());
    Engine::Log::Error(IsDiskFull(e) ? "Cannot save data because of full disk. Please clean up storage!"
                                     : "Cannot save data. The disk is not full. Please contact us for support!");
    RestoreAfterFailedWrite(storage, fileName, backup, existed, madeBackup);
    return false;
  }
  // The new content is in place; a backup left beside it is stale, and a load prefers the save.
  try {
    if (storage.Exists(backup)) storage.Delete(backup);
  } catch (const Engine::IOException& e) {
    Engine::Log::Error("Saved " + fileName + ", but its backup copy could not be removed: " + e.what());
  }
  return true;
}

bool ReadGuarded(const std::string& fileName, LoadFailureKind& failure, const std::function<void()>& read) {
  try {
    read();
    return true;
  } catch (const Engine::IOException& e) {
    // Bytes that do not read as a record stay so at every try; any other failure may pass.
    failure =
        dynamic_cast<const Engine::SaveFormatException*>(&e) ? LoadFailureKind::Damaged : LoadFailureKind::ReadError;
    Engine::Log::Error("Load Save Game Failed " + fileName);
    LogLoadFailureKind(e);
    return false;
  }
}

}  // namespace Kel::SaveLoad::Detail
