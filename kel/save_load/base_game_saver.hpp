/*
 * Turns game state into a save file. Each strategy in turn fills in part of one fresh record from
 * the shared context, and the finished record is written through a helper that wraps the write
 * with a backup. A second path writes a record the caller already has and runs no strategies. A
 * derived class supplies the version number and the storage settings.
 */
#pragma once
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/save_storage/save_game.hpp"
#include "kel/save_load/save_contracts.hpp"
#include "kel/save_load/save_log.hpp"

namespace Kel::SaveLoad {

// Writes records of type T (an ISaveRoot with a stored form) built by its save strategies from
// the context K. The game derives one per save-format version.
template <class T, class K>
class BaseGameSaver : public IGameSaver {
  static_assert(std::is_base_of_v<ISaveRoot, T> && std::is_default_constructible_v<T>,
                "a save record implements ISaveRoot and has a constructor without arguments");

 public:
  using Strategy = ISaveStrategy<T, K>;

  explicit BaseGameSaver(K& context) : context_(context) {}

  void AddSaveStrategy(std::shared_ptr<Strategy> saveStrategy) {
    if (!saveStrategy) return;
    // Compares pointers, so two separate instances of the same strategy class are both accepted.
    if (std::find(saveStrategies_.begin(), saveStrategies_.end(), saveStrategy) != saveStrategies_.end()) {
      const Strategy& added = *saveStrategy;
      Engine::Log::Error("Save strategy has already been added " + Detail::TypeName(typeid(added)));
      return;
    }
    saveStrategies_.push_back(std::move(saveStrategy));
  }

  bool Save(const std::string& fileName) override {
    const Engine::SaveSettings settings = SaveGameSettings();
    return Detail::WriteWithBackup(Engine::SaveStorage::For(settings), fileName, [&] {
      auto record = std::make_unique<T>();
      // Strategies run in the order they were added, so a later one can overwrite what an earlier
      // one set. The loop walks a copy of the list, so a strategy that adds another does not
      // invalidate it; the addition counts from the next save.
      for (const auto& strategy : std::vector(saveStrategies_)) strategy->Save(SaveFileVersion(), *record, context_);
      Engine::SaveGame::Save(fileName, *record, settings);
    });
  }

  bool Save(const ISaveRoot& saveRoot, const std::string& fileName) override {
    const auto* record = dynamic_cast<const T*>(&saveRoot);
    // Thrown before the storage is touched, so a wrong record type reaches the caller as an
    // exception, not as a false result.
    if (!record) throw std::invalid_argument("BaseGameSaver::Save: the record is not a " + Detail::TypeName(typeid(T)));
    const Engine::SaveSettings settings = SaveGameSettings();
    return Detail::WriteWithBackup(Engine::SaveStorage::For(settings), fileName,
                                   [&] { Engine::SaveGame::Save(fileName, *record, settings); });
  }

  int SaveFileVersion() const override = 0;
  virtual Engine::SaveSettings SaveGameSettings() const = 0;

 protected:
  K& Context() const { return context_; }
  const std::vector<std::shared_ptr<Strategy>>& SaveStrategies() const { return saveStrategies_; }

 private:
  // Held by reference and not owned: the context must outlive this saver.
  K& context_;
  std::vector<std::shared_ptr<Strategy>> saveStrategies_;
};

}  // namespace Kel::SaveLoad
