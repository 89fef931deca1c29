#include "kel/save_load/convertible_save_manager.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/log.hpp"
#include "kel/save_load/save_log.hpp"

namespace Kel::SaveLoad {

namespace {

using Engine::Log;
using Engine::SaveStorage;

std::string Text(int value) { return std::to_string(value); }

std::string Describe(const Engine::IOException& e) { return std::string(e.what()) + "    " + e.StackTrace(); }

template <class List>
auto SortedByVersion(List& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->SaveFileVersion() < b->SaveFileVersion(); });
}

}  // namespace

ConvertibleSaveManager::ConvertibleSaveManager(Engine::Ref<Engine::Component> owner) : owner_(std::move(owner)) {}

std::string ConvertibleSaveManager::FileName(int version) { return SavePrefix + Text(version); }

bool ConvertibleSaveManager::NeedRecoverFromCorruptedSave() const {
  const auto names = SaveStorage::Default().ListFiles();
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& name) { return name.find("-Recovery") != std::string::npos; });
}

void ConvertibleSaveManager::AddSaveLoadStrategy(std::shared_ptr<IGameSaver> gameSaver,
                                                 std::shared_ptr<IGameLoader> gameLoader) {
  savers_.push_back(std::move(gameSaver));
  loaders_.push_back(std::move(gameLoader));
  SortedByVersion(savers_);
  SortedByVersion(loaders_);
}

void ConvertibleSaveManager::Save() {
  if (savers_.empty()) {
    Log::Error("Game cannot be saved. There is no game saver. Require at least one");
    return;
  }
  const SaveStorage storage = SaveStorage::Default();
  const auto& saver = savers_.back();
  const int version = saver->SaveFileVersion();
  const std::string save = FileName(version);
  const std::string recovery = save + "-Recovery";

  // A recovery file without its save is the only copy of an earlier save (a restore that could
  // not finish); it is neither replaced nor removed here.
  bool keepRecovery = false;
  try {
    if (storage.Exists(save)) {
      if (storage.Exists(recovery)) storage.Delete(recovery);
      storage.Copy(save, recovery);
    } else {
      keepRecovery = storage.Exists(recovery);
    }
  } catch (const Engine::IOException& e) {
    Log::Error(Describe(e));
    Log::Error(Detail::IsDiskFull(e) ? "Cannot create recovery data because of full disk. Please clean up storage!"
                                     : "Cannot create recovery data. Please contact us for support!");
  }

  if (saver->Save(save)) {
    if (!keepRecovery) DeleteQuietly(storage, recovery);
    Log::Info("Succeed in saving game successfully version " + Text(version));
  } else {
    Log::Info("Failed to save game version " + Text(version));
  }
}

void ConvertibleSaveManager::SaveAsync(std::function<void()> onComplete) {
  Save();
  if (onComplete) onComplete();
}

void ConvertibleSaveManager::Load() {
  lastLoadSucceeded_ = false;
  if (loaders_.empty()) {
    Log::Error("Game cannot be loaded. There is no game loader. Require at least one");
    return;
  }
  const SaveStorage storage = SaveStorage::Default();
  // Temporary files of a write that a crash cut short; nothing else is writing at start-up.
  if (!staleFilesRemoved_) {
    storage.RemoveStaleTemporaryFiles();
    staleFilesRemoved_ = true;
  }
  const int newest = loaders_.back()->SaveFileVersion();
  const std::string save = FileName(newest);
  const std::string backup = save + "-backup";
  const std::string recovery = save + "-Recovery";

  // An interrupted save: its recovery copy replaces the save. A rename needs no free space, and
  // when it fails nothing further happens, so the recovery file stays for the next start.
  try {
    if (storage.Exists(recovery)) {
      storage.Delete(save);
      storage.Move(recovery, save);
    }
  } catch (const Engine::IOException& e) {
    Log::Error(Describe(e));
    Detail::LogLoadFailureKind(e);
    return;
  }

  if (storage.Exists(ImportFile)) {
    Log::Info(std::string("server SaveGame: ") + ImportFile + " detected. try use loader version 0");
    Import(storage, save, backup);
  }

  LoadFailure failure;
  LoadOutcome outcome = LoadStored(storage, failure);
  if (outcome == LoadOutcome::Failed && RestoreBackup(storage, save, backup)) {
    // The save from before the import (or before an interrupted write) is back: read it, so the
    // game holds it and the next save does not overwrite it with a fresh record.
    failure = {};
    outcome = LoadStored(storage, failure);
  }
  if (outcome == LoadOutcome::Failed && !failure.unreadableFile.empty()) KeepUnreadable(storage, failure.unreadableFile);
  lastLoadSucceeded_ = outcome == LoadOutcome::Loaded;
}

void ConvertibleSaveManager::Import(const SaveStorage& storage, const std::string& current, const std::string& backup) {
  try {
    // Without a current save an existing backup already is the previous save and must stay.
    if (storage.Exists(current)) {
      if (storage.Exists(backup)) storage.Delete(backup);
      storage.Move(current, backup);
    }
    const std::string target = FileName(0);
    if (storage.Exists(target)) storage.Delete(target);
    storage.Move(ImportFile, target);
  } catch (const Engine::IOException& e) {
    Log::Exception(e);
    Detail::LogLoadFailureKind(e);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
}

ConvertibleSaveManager::LoadOutcome ConvertibleSaveManager::LoadStored(const SaveStorage& storage, LoadFailure& failure) {
  const int newest = loaders_.back()->SaveFileVersion();
  const std::string save = FileName(newest);
  const std::string backup = save + "-backup";

  auto oldestStored = [&] {
    size_t i = 0;
    while (i < loaders_.size() && !storage.Exists(FileName(loaders_[i]->SaveFileVersion()))) ++i;
    return i;
  };
  size_t index = oldestStored();
  if (index == loaders_.size() && storage.Exists(backup)) {
    // No save but a backup: an import or a restore was cut short. The backup is the save; never
    // start afresh over it.
    if (!RestoreBackup(storage, save, backup)) return LoadOutcome::Failed;
    index = oldestStored();
  }

  if (index == loaders_.size()) {
    if (loaders_.back()->Load(save)) {
      Log::Info("Create save game version " + Text(newest));
      // The recovery file was consumed before this step, so only the backup can remain.
      DeleteQuietly(storage, backup);
      return LoadOutcome::Loaded;
    }
    Log::Error("Failed to create save game version " + Text(newest));
    return LoadOutcome::Failed;
  }

  for (; index < loaders_.size(); ++index) {
    const auto& loader = loaders_[index];
    const std::string file = FileName(loader->SaveFileVersion());
    if (!loader->Load(file)) {
      Log::Error("Failed to load from save version " + Text(loader->SaveFileVersion()));
      failure.unreadableFile = file;
      return LoadOutcome::Failed;
    }
    if (index + 1 < savers_.size()) {
      const auto& writer = savers_[index + 1];
      if (!writer->Save(FileName(writer->SaveFileVersion()))) {
        Log::Error("Failed to update save from save version " + Text(loader->SaveFileVersion()) + " to " +
                   Text(writer->SaveFileVersion()));
        return LoadOutcome::Failed;
      }
      Log::Info("Convert save from " + Text(loader->SaveFileVersion()) + " to " + Text(writer->SaveFileVersion()));
      DeleteQuietly(storage, file);
    }
  }
  DeleteQuietly(storage, backup);
  return LoadOutcome::Loaded;
}

bool ConvertibleSaveManager::RestoreBackup(const SaveStorage& storage, const std::string& current, const std::string& backup) {
  try {
    if (!storage.Exists(backup)) return false;
    storage.Delete(current);
    storage.Move(backup, current);
    return true;
  } catch (const Engine::IOException& e) {
    Log::Error(Describe(e));
    Detail::LogLoadFailureKind(e);
    return false;
  }
}

void ConvertibleSaveManager::KeepUnreadable(const SaveStorage& storage, const std::string& file) {
  const std::string kept = file + "-unreadable";
  try {
    if (!storage.Exists(file)) return;
    if (storage.Exists(kept)) {
      Log::Error("Save " + file + " cannot be read; an earlier unreadable save is already kept as " + kept);
      return;
    }
    storage.Copy(file, kept);
    Log::Error("Save " + file + " cannot be read; kept as " + kept);
  } catch (const Engine::IOException& e) {
    Log::Error(Describe(e));
  }
}

void ConvertibleSaveManager::DeleteQuietly(const SaveStorage& storage, const std::string& file) {
  try {
    storage.Delete(file);
  } catch (const Engine::IOException& e) {
    Log::Error(Describe(e));
  }
}

void ConvertibleSaveManager::LoadAsync(std::function<void()> onComplete) {
  try {
    Load();
  } catch (const std::exception& e) {
    try {
      std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
      Log::Error(inner.what());
    } catch (...) {
      Log::Error(Log::Describe(std::current_exception()));
    }
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::current_exception());
  }
  if (onComplete) onComplete();
}

std::shared_ptr<IGameSaver> ConvertibleSaveManager::GetSaver(int version) const {
  if (version < 0 || static_cast<size_t>(version) >= savers_.size()) return nullptr;
  return savers_[static_cast<size_t>(version)];
}

std::shared_ptr<IGameLoader> ConvertibleSaveManager::GetLoader(int version) const {
  if (version < 0 || static_cast<size_t>(version) >= loaders_.size()) return nullptr;
  return loaders_[static_cast<size_t>(version)];
}

std::string ConvertibleSaveManager::GetRawFileContent() const {
  const SaveStorage storage = SaveStorage::Default();
  for (const auto& loader : loaders_) {
    const std::string file = FileName(loader->SaveFileVersion());
    if (storage.Exists(file)) return loader->GetRawFileText(file);
  }
  return {};
}

void ConvertibleSaveManager::ParseRootToSaveFile(const ISaveRoot& saveRoot, int version) {
  std::shared_ptr<IGameLoader> loader;
  for (const auto& l : loaders_)
    if (l->SaveFileVersion() == version) loader = l;
  if (!loader) {
    Log::Error("gameLoader " + Text(version) + " not exist. Cannot parse raw string into save file");
    return;
  }
  std::shared_ptr<IGameSaver> saver;
  for (const auto& s : savers_)
    if (s->SaveFileVersion() == version) saver = s;
  if (!saver) {
    Log::Error("gameSaver " + Text(version) + " not exist. Cannot save file");
    return;
  }
  if (!saver->Save(saveRoot, FileName(version) + "-new"))
    Log::Error("failed to save rootSave with " + Text(version) + ". ");
}

}  // namespace Kel::SaveLoad
