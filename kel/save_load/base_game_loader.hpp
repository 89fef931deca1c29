#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/save_storage/save_game.hpp"
#include "kel/save_load/save_contracts.hpp"
#include "kel/save_load/save_log.hpp"

namespace Kel::SaveLoad {

// Reads records of type T and hands them to its load strategies with the context K. The game
// derives one per save-format version.
template <class T, class K>
class BaseGameLoader : public IGameLoader {
  static_assert(std::is_base_of_v<ISaveRoot, T> && std::is_default_constructible_v<T>,
                "a save record implements ISaveRoot and has a constructor without arguments");

 public:
  using Strategy = ILoadStrategy<T, K>;

  explicit BaseGameLoader(K& context) : context_(context) {}

  void AddLoadStrategy(std::shared_ptr<Strategy> loadStrategy) {
    if (!loadStrategy) return;
    if (std::find(loadStrategies_.begin(), loadStrategies_.end(), loadStrategy) != loadStrategies_.end()) {
      const Strategy& added = *loadStrategy;
      Engine::Log::Error("Load strategy has already been added " + Detail::TypeName(typeid(added)));
      return;
    }
    loadStrategies_.push_back(std::move(loadStrategy));
  }

  bool Load(const std::string& fileName) override {
    return Detail::ReadGuarded(fileName, lastFailure_, [&] {
      const Engine::SaveSettings settings = SaveGameSettings();
      auto record = std::make_unique<T>();
      // Reading straight away answers "is there a save" too, without a separate check.
      const bool exists = Engine::SaveGame::TryLoad<T>(fileName, *record, settings);
      if (exists) record->FixNullSaveContainers();
      for (const auto& strategy : std::vector(loadStrategies_))
        strategy->Load(SaveFileVersion(), *record, context_, !exists);
    });
  }

  // The whole file as UTF-8 text (deciphered first when the settings name a cipher). Failures
  // throw to the caller.
  std::string GetRawFileText(const std::string& filename) override {
    Engine::SaveSettings settings = SaveGameSettings();
    settings.identifier = filename;
    const Engine::Bytes bytes = Engine::SaveGame::ReadRaw(settings);
    return std::string(bytes.begin(), bytes.end());
  }

  Engine::SaveSettings SaveGameSettings() const override { return {}; }
  LoadFailureKind LastLoadFailure() const override { return lastFailure_; }
  int SaveFileVersion() const override = 0;
  bool LoadFromRaw(std::string_view rawData, std::shared_ptr<ISaveRoot>& outSaveRoot,
                   bool useLoadStrategy) override = 0;

 protected:
  K& Context() const { return context_; }
  const std::vector<std::shared_ptr<Strategy>>& LoadStrategies() const { return loadStrategies_; }

 private:
  K& context_;
  std::vector<std::shared_ptr<Strategy>> loadStrategies_;
  LoadFailureKind lastFailure_ = LoadFailureKind::ReadError;
};

}  // namespace Kel::SaveLoad
