#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/save_storage/save_storage.hpp"
#include "kel/save_load/i_save_manager.hpp"

namespace Kel::SaveLoad {

// The save manager: drives one saver/loader pair per save-format version over the files
// "Save<v>", "Save<v>-Recovery" (copy taken before each write), "Save<v>-backup" (the old save
// while it is replaced or an import is tried) and "Save0-new" (a save delivered from outside),
// and converts an old save step by step to the newest version.
//
// No step deletes a file while it is the only copy of a save:
// - a save beside its "-Recovery" or "-backup" copy is at least as new as the copy, so the copies
//   stand in for the save only when it is missing or damaged;
// - a file that does not form a record is set aside as "<file>-unreadable" (then "-unreadable-2"
//   and on, never overwriting one) before a copy takes its place or a save replaces it; a broken
//   import is set aside the same way and the saves from before it come back;
// - a file that could not be read (twice in a row) is not judged damaged: it stays where it is,
//   and Save refuses to replace it until a later load succeeds.
class ConvertibleSaveManager final : public ISaveManager {
 public:
  static constexpr const char* SavePrefix = "Save";
  static constexpr const char* ImportFile = "Save0-new";

  explicit ConvertibleSaveManager(Engine::Ref<Engine::Component> owner = {});

  void SetDisableAsync(bool value) override { disableAsync_ = value; }
  bool DisableAsync() const override { return disableAsync_; }
  bool NeedRecoverFromCorruptedSave() const override;
  void AddSaveLoadStrategy(std::shared_ptr<IGameSaver> gameSaver, std::shared_ptr<IGameLoader> gameLoader) override;
  void Save() override;
  void SaveAsync(std::function<void()> onComplete) override;
  void Load() override;
  // Runs Load at once, logs an exception that escapes it instead of passing it on, then calls
  // `onComplete` (when given) in every case.
  void LoadAsync(std::function<void()> onComplete) override;
  std::shared_ptr<IGameSaver> GetSaver(int version) const override;
  std::shared_ptr<IGameLoader> GetLoader(int version) const override;
  std::string GetRawFileContent() const override;
  void ParseRootToSaveFile(const ISaveRoot& saveRoot, int version) override;

  // Whether the last Load handed a save (stored or fresh) to the game.
  bool LastLoadSucceeded() const { return loadState_ == LoadState::Loaded; }
  // Whether the last Save wrote the game's state.
  bool LastSaveSucceeded() const { return lastSaveSucceeded_; }
  const Engine::Ref<Engine::Component>& Owner() const { return owner_; }

  static std::string FileName(int version);
  // How many unreadable copies of one file are kept at most.
  static constexpr int MaxUnreadableCopies = 10;

 private:
  enum class LoadState { NotLoaded, Loaded, Failed };
  struct Attempt {
    bool loaded = false;
    std::string failedFile;  // the stored file whose read failed, when that was the cause
    LoadFailureKind failure = LoadFailureKind::ReadError;
  };
  // A file and the copy that stands in for it when it is missing.
  struct Stand {
    std::string copy;
    std::string file;
  };

  Attempt LoadStored(const Engine::SaveStorage& storage);
  bool Import(const Engine::SaveStorage& storage);
  std::vector<Stand> StandIns() const;
  bool HasStandIn(const Engine::SaveStorage& storage) const;
  bool RestoreStandIn(const Engine::SaveStorage& storage) const;
  void RemoveStandIns(const Engine::SaveStorage& storage) const;
  static bool SetAside(const Engine::SaveStorage& storage, const std::string& file);
  static bool KeepCopy(const Engine::SaveStorage& storage, const std::string& file);
  static std::string UnreadableName(const std::string& file, int number);
  static void DeleteQuietly(const Engine::SaveStorage& storage, const std::string& file);

  Engine::Ref<Engine::Component> owner_;
  std::vector<std::shared_ptr<IGameSaver>> savers_;
  std::vector<std::shared_ptr<IGameLoader>> loaders_;
  bool disableAsync_ = false;
  LoadState loadState_ = LoadState::NotLoaded;
  // After a failed load: the save that could not be loaded is kept as an unreadable copy, so a
  // save may replace it.
  bool failedSaveKept_ = false;
  bool lastSaveSucceeded_ = false;
  bool staleFilesRemoved_ = false;
};

}  // namespace Kel::SaveLoad
