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
// No step deletes a file while it is the only copy of a save: a failed import or load puts the
// previous save back and reads it again, and a save that cannot be read at all is kept as
// "Save<v>-unreadable" before anything can overwrite it.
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
  bool LastLoadSucceeded() const { return lastLoadSucceeded_; }
  const Engine::Ref<Engine::Component>& Owner() const { return owner_; }

  static std::string FileName(int version);

 private:
  enum class LoadOutcome { Loaded, Failed };
  struct LoadFailure {
    std::string unreadableFile;  // the stored file that could not be read, if that was the cause
  };

  LoadOutcome LoadStored(const Engine::SaveStorage& storage, LoadFailure& failure);
  void Import(const Engine::SaveStorage& storage, const std::string& current, const std::string& backup);
  bool RestoreBackup(const Engine::SaveStorage& storage, const std::string& current, const std::string& backup);
  void KeepUnreadable(const Engine::SaveStorage& storage, const std::string& file);
  static void DeleteQuietly(const Engine::SaveStorage& storage, const std::string& file);

  Engine::Ref<Engine::Component> owner_;
  std::vector<std::shared_ptr<IGameSaver>> savers_;
  std::vector<std::shared_ptr<IGameLoader>> loaders_;
  bool disableAsync_ = false;
  bool lastLoadSucceeded_ = false;
  bool staleFilesRemoved_ = false;
};

}  // namespace Kel::SaveLoad
