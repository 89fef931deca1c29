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
  lastSaveSucceeded_ = false;
  if (savers_.empty()) {
    Log::Error("Game cannot be saved. There is no game saver. Require at least one");
    return;
  }
  const SaveStorage storage = SaveStorage::Default();
  const auto& saver = savers_.back();
  const int version = saver->SaveFileVersion();
  const std::string save = FileName(version);
  const std::string recovery = save + "-Recovery";

  // The game holds no stored progress when its load failed: writing now would put a fresh record
  // over a save that may read at the next start.
  if (loadState_ == LoadState::Failed && !failedSaveKept_) {
    Log::Error("Game not saved version " + Text(version) +
               ": the last load failed, and the stored save stays as it is until a load succeeds");
    return;
  }

  // A recovery file without its save is the only copy of an earlier save (a failed write whose
  // backup could not be moved back); it stays until a write succeeds.
  try {
    if (storage.Exists(save)) {
      if (storage.Exists(recovery)) storage.Delete(recovery);
      storage.Copy(save, recovery);
    }
  } catch (const Engine::IOException& e) {
    Log::Error(Describe(e));
    Log::Error(Detail::IsDiskFull(e) ? "Cannot create recovery data because of full disk. Please clean up storage!"
                                     : "Cannot create recovery data. Please contact us for support!");
  }

  if (saver->Save(save)) {
    lastSaveSucceeded_ = true;
    try {
      storage.Delete(recovery);
    } catch (const Engine::IOException& e) {
      // Harmless for the next load, which prefers a save to its older recovery copy.
      Log::Error("Saved game version " + Text(version) +
                 ", but its recovery copy could not be removed: " + Describe(e));
    }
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
  loadState_ = LoadState::Failed;
  failedSaveKept_ = false;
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
  const std::string save = FileName(loaders_.back()->SaveFileVersion());

  std::string imported;
  if (storage.Exists(ImportFile)) {
    Log::Info(std::string("server SaveGame: ") + ImportFile + " detected. try use loader version 0");
    if (Import(storage)) imported = FileName(0);
  }

  // Each retry follows setting one file aside, so the number of tries is bounded by the files.
  for (int tries = 0; tries < 2 * MaxUnreadableCopies; ++tries) {
    const Attempt attempt = LoadStored(storage);
    if (attempt.loaded) {
      loadState_ = LoadState::Loaded;
      RemoveStandIns(storage);
      return;
    }
    if (attempt.failedFile.empty()) return;  // a restore or a conversion write failed; all stays
    // An import that failed twice is set aside whatever the reason: the saves from before it are
    // the player's. A stored save that only failed to read stays where it is.
    if (attempt.failure != LoadFailureKind::Damaged && attempt.failedFile != imported) {
      Log::Error("Save " + attempt.failedFile + " could not be read; it is left as it is for the next start");
      return;
    }
    if (attempt.failedFile != save || attempt.failedFile == imported || HasStandIn(storage)) {
      if (!SetAside(storage, attempt.failedFile)) return;
      if (attempt.failedFile == imported) imported.clear();
      continue;
    }
    // The damaged save has nothing to stand in for it: it stays in place, and the game may save
    // over it once a copy of it is kept.
    failedSaveKept_ = KeepCopy(storage, attempt.failedFile);
    return;
  }
}

bool ConvertibleSaveManager::Import(const SaveStorage& storage) {
  const std::string save = FileName(loaders_.back()->SaveFileVersion());
  const std::string target = FileName(0);
  // Every save the import takes the place of is set aside, not deleted, so that it comes back
  // when the import fails to load.
  std::vector<Stand> aside{{save + "-backup", save}};
  if (target != save) aside.push_back({target + "-backup", target});
  std::vector<Stand> moved;
  try {
    for (const Stand& stand : aside) {
      if (!storage.Exists(stand.file)) continue;
      // A copy beside its save is older than the save, which a load prefers.
      if (storage.Exists(stand.copy)) storage.Delete(stand.copy);
      storage.Move(stand.file, stand.copy);
      moved.push_back(stand);
    }
    storage.Move(ImportFile, target);
    return true;
  } catch (const Engine::IOException& e) {
    Log::Exception(e);
    Detail::LogLoadFailureKind(e);
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  // Undo, so the saves load as they were; the import stays for the next start.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    try {
      if (!storage.Exists(it->file)) storage.Move(it->copy, it->file);
    } catch (const Engine::IOException& e) {
      Log::Error(Describe(e));
    }
  }
  return false;
}

std::vector<ConvertibleSaveManager::Stand> ConvertibleSaveManager::StandIns() const {
  // In order of preference: the backup holds the save from before the last write or import, the
  // recovery copy the same or older; a version-0 save set aside by an import when version 0 is
  // not the newest.
  const std::string save = FileName(loaders_.back()->SaveFileVersion());
  std::vector<Stand> stands{{save + "-backup", save}, {save + "-Recovery", save}};
  const std::string oldest = FileName(0);
  if (oldest != save) stands.push_back({oldest + "-backup", oldest});
  return stands;
}

bool ConvertibleSaveManager::HasStandIn(const SaveStorage& storage) const {
  for (const Stand& stand : StandIns())
    if (storage.Exists(stand.copy)) return true;
  return false;
}

bool ConvertibleSaveManager::RestoreStandIn(const SaveStorage& storage) const {
  for (const Stand& stand : StandIns()) {
    if (!storage.Exists(stand.copy)) continue;
    // A rename needs no free space; when it fails the copy stays for the next start.
    try {
      storage.Move(stand.copy, stand.file);
      return true;
    } catch (const Engine::IOException& e) {
      Log::Error(Describe(e));
      Detail::LogLoadFailureKind(e);
      return false;
    }
  }
  return false;
}

void ConvertibleSaveManager::RemoveStandIns(const SaveStorage& storage) const {
  for (const Stand& stand : StandIns())
    if (storage.Exists(stand.copy)) DeleteQuietly(storage, stand.copy);
}

ConvertibleSaveManager::Attempt ConvertibleSaveManager::LoadStored(const SaveStorage& storage) {
  const auto Loaded = [] {
    Attempt attempt;
    attempt.loaded = true;
    return attempt;
  };
  const int newest = loaders_.back()->SaveFileVersion();
  const std::string save = FileName(newest);

  auto oldestStored = [&] {
    size_t i = 0;
    while (i < loaders_.size() && !storage.Exists(FileName(loaders_[i]->SaveFileVersion()))) ++i;
    return i;
  };
  size_t index = oldestStored();
  if (index == loaders_.size() && HasStandIn(storage)) {
    // No save but a copy of one: a write, an import or a restore was cut short. The copy is the
    // save; never start afresh over it.
    if (!RestoreStandIn(storage)) return {};
    index = oldestStored();
  }

  if (index == loaders_.size()) {
    if (loaders_.back()->Load(save)) {
      Log::Info("Create save game version " + Text(newest));
      return Loaded();
    }
    Log::Error("Failed to create save game version " + Text(newest));
    return {};
  }

  for (; index < loaders_.size(); ++index) {
    const auto& loader = loaders_[index];
    const std::string file = FileName(loader->SaveFileVersion());
    // A read error may pass, so it is tried once more before the file counts as unreadable.
    if (!loader->Load(file) && (loader->LastLoadFailure() == LoadFailureKind::Damaged || !loader->Load(file))) {
      Log::Error("Failed to load from save version " + Text(loader->SaveFileVersion()));
      return {false, file, loader->LastLoadFailure()};
    }
    if (index + 1 < savers_.size()) {
      const auto& writer = savers_[index + 1];
      if (!writer->Save(FileName(writer->SaveFileVersion()))) {
        Log::Error("Failed to update save from save version " + Text(loader->SaveFileVersion()) + " to " +
                   Text(writer->SaveFileVersion()));
        return {};
      }
      Log::Info("Convert save from " + Text(loader->SaveFileVersion()) + " to " + Text(writer->SaveFileVersion()));
      DeleteQuietly(storage, file);
    }
  }
  return Loaded();
}

std::string ConvertibleSaveManager::UnreadableName(const std::string& file, int number) {
  return file + "-unreadable" + (number == 1 ? std::string() : "-" + Text(number));
}

bool ConvertibleSaveManager::SetAside(const SaveStorage& storage, const std::string& file) {
  try {
    for (int number = 1; number <= MaxUnreadableCopies; ++number) {
      const std::string kept = UnreadableName(file, number);
      if (storage.Exists(kept)) continue;
      storage.Move(file, kept);
      Log::Error("Save " + file + " cannot be read; kept as " + kept);
      return true;
    }
    Log::Error("Save " + file + " cannot be read and is left in place: " + Text(MaxUnreadableCopies) +
               " unreadable copies are kept already");
  } catch (const Engine::IOException& e) {
    Log::Error(Describe(e));
  }
  return false;
}

bool ConvertibleSaveManager::KeepCopy(const SaveStorage& storage, const std::string& file) {
  try {
    const Engine::Bytes bytes = storage.ReadAllBytes(file);
    for (int number = 1; number <= MaxUnreadableCopies; ++number) {
      const std::string kept = UnreadableName(file, number);
      if (storage.Exists(kept)) {
        // The same damaged save seen at an earlier start.
        if (storage.ReadAllBytes(kept) != bytes) continue;
        Log::Error("Save " + file + " cannot be read; it is kept already as " + kept);
        return true;
      }
      storage.Copy(file, kept);
      Log::Error("Save " + file + " cannot be read; kept as " + kept);
      return true;
    }
    Log::Error("Save " + file + " cannot be read and no copy of it can be kept: " + Text(MaxUnreadableCopies) +
               " unreadable copies are kept already");
  } catch (const Engine::IOException& e) {
    Log::Error("Save " + file + " cannot be read and no copy of it could be kept: " + Describe(e));
  }
  return false;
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
