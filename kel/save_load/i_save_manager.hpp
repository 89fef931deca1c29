#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kel/save_load/save_contracts.hpp"

namespace Kel::SaveLoad {

// Keeps the player's save in versioned files with recovery and backup copies.
class ISaveManager {
 public:
  virtual ~ISaveManager() = default;
  virtual void SetDisableAsync(bool value) = 0;
  virtual bool DisableAsync() const = 0;
  // True when a "-Recovery" file is present: the last save was interrupted.
  virtual bool NeedRecoverFromCorruptedSave() const = 0;
  virtual void AddSaveLoadStrategy(std::shared_ptr<IGameSaver> gameSaver, std::shared_ptr<IGameLoader> gameLoader) = 0;
  virtual void Save() = 0;
  virtual void SaveAsync(std::function<void()> onComplete) = 0;
  virtual void Load() = 0;
  virtual void LoadAsync(std::function<void()> onComplete) = 0;
  virtual std::shared_ptr<IGameSaver> GetSaver(int version) const = 0;
  virtual std::shared_ptr<IGameLoader> GetLoader(int version) const = 0;
  virtual std::string GetRawFileContent() const = 0;
  virtual void ParseRootToSaveFile(const ISaveRoot& saveRoot, int version) = 0;
};

}  // namespace Kel::SaveLoad
