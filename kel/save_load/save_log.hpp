#pragma once
#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

#include "engine/save_storage/save_storage.hpp"
#include "kel/save_load/save_contracts.hpp"

// Shared pieces of the savers, loaders and the save manager: the disk-full test and the log
// lines of their failure paths.
namespace Kel::SaveLoad::Detail {

// True when a failed file operation ran out of space. Stands in for the framework's disk utility
// until that lands; only this function needs to change then.
bool IsDiskFull(const std::exception& error);

// The readable name of a dynamic type, for log lines.
std::string TypeName(const std::type_info& type);

// The two error lines of a failed load: "Cannot load data because of full disk. Please clean up
// storage!" or "Cannot load data. Please contact us for support!" for the second.
void LogLoadFailureKind(const std::exception& error);

}  // namespace Kel::SaveLoad::Detail

namespace Kel::SaveLoad::Detail {

// The file dance of a saver around `write`, which makes and stores the record under `fileName`:
// a "-backup" copy of the old file first, removed after the write. An I/O failure logs two error
// lines, puts the old file back and returns false; any other exception passes with the backup
// left in place.
bool WriteWithBackup(const Engine::SaveStorage& storage, const std::string& fileName,
                     const std::function<void()>& write);

// Runs `read`; an I/O failure (read error, damaged or truncated file) logs "Load Save Game Failed "
// with the name and the kind of failure, sets `failure` to which of the two it was, and gives false.
bool ReadGuarded(const std::string& fileName, LoadFailureKind& failure, const std::function<void()>& read);

}  // namespace Kel::SaveLoad::Detail
