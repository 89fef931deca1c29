/*
 * Gives the save tests a small live state, two record layouts and the savers and loaders that move
 * data between them. A saver runs CopyOut, which fills a record from the TestContext; a loader
 * runs CopyIn, which writes a record back and notes the call. The version stands both in the
 * record and in the template argument V, and the four aliases at the end keep the two equal.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/save_storage/save_game.hpp"
#include "kel/save_load/base_game_loader.hpp"
#include "kel/save_load/base_game_saver.hpp"
#include "kel/save_load/convertible_save_manager.hpp"

namespace SaveLoadTests {

// Stands in for the application context: the live game state the strategies copy.
struct TestContext {
  int level = 0;
  std::vector<std::string> unlocked;
  int loads = 0;
  bool lastFirstLoad = false;
  int fixedRecords = 0;
};

struct PlayerSave : Kel::SaveLoad::ISaveRoot {
  int level = 0;
  std::shared_ptr<std::vector<std::string>> unlocked;
  int* fixCounter = nullptr;  // not stored

  int SaveRootVersion() const override { return 0; }
  void FixNullSaveContainers() override {
    if (!unlocked) unlocked = std::make_shared<std::vector<std::string>>();
    // The counter is optional: RecordBytes, for one, leaves it null.
    if (fixCounter) ++*fixCounter;
  }
  static void Describe(Engine::Schema<PlayerSave>& s) {
    s.Field("level", &PlayerSave::level).Field("unlocked", &PlayerSave::unlocked);
  }
};

// Version 1 adds a field.
struct PlayerSaveV1 : Kel::SaveLoad::ISaveRoot {
  int level = 0;
  int coins = 0;
  int SaveRootVersion() const override { return 1; }
  void FixNullSaveContainers() override {}
  static void Describe(Engine::Schema<PlayerSaveV1>& s) {
    s.Field("level", &PlayerSaveV1::level).Field("coins", &PlayerSaveV1::coins);
  }
};

template <class T>
struct CopyOut : Kel::SaveLoad::ISaveStrategy<T, TestContext> {
  void Save(int, T& root, TestContext& context) override {
    root.level = context.level;
    // PlayerSaveV1 has no such member, so the copy is dropped for it at compile time. The new
    // vector keeps later changes to the context out of the record.
    if constexpr (requires { root.unlocked; })
      root.unlocked = std::make_shared<std::vector<std::string>>(context.unlocked);
  }
};

template <class T>
struct CopyIn : Kel::SaveLoad::ILoadStrategy<T, TestContext> {
  void Load(int, T& root, TestContext& context, bool firstLoad) override {
    context.level = root.level;
    if constexpr (requires { root.unlocked; }) {
      // A null list leaves the context's own list as it was instead of emptying it.
      if (root.unlocked) context.unlocked = *root.unlocked;
    }
    ++context.loads;
    context.lastFirstLoad = firstLoad;
  }
};

template <class T, int V>
class Saver : public Kel::SaveLoad::BaseGameSaver<T, TestContext> {
 public:
  explicit Saver(TestContext& context) : Kel::SaveLoad::BaseGameSaver<T, TestContext>(context) {
    this->AddSaveStrategy(std::make_shared<CopyOut<T>>());
  }
  int SaveFileVersion() const override { return V; }
  Engine::SaveSettings SaveGameSettings() const override { return {}; }
};

template <class T, int V>
class Loader : public Kel::SaveLoad::BaseGameLoader<T, TestContext> {
 public:
  explicit Loader(TestContext& context) : Kel::SaveLoad::BaseGameLoader<T, TestContext>(context) {
    this->AddLoadStrategy(std::make_shared<CopyIn<T>>());
  }
  int SaveFileVersion() const override { return V; }
  // Refuses any raw input, and clears out so the caller keeps no root from before.
  bool LoadFromRaw(std::string_view, std::shared_ptr<Kel::SaveLoad::ISaveRoot>& out, bool) override {
    out.reset();
    return false;
  }
};

using Saver0 = Saver<PlayerSave, 0>;
using Loader0 = Loader<PlayerSave, 0>;
using Saver1 = Saver<PlayerSaveV1, 1>;
using Loader1 = Loader<PlayerSaveV1, 1>;

// Level 3 gives a record with level 3 and the single entry "L3".
inline Engine::Bytes RecordBytes(int level) {
  PlayerSave record;
  record.level = level;
  record.unlocked = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"L" + std::to_string(level)});
  return Engine::SaveFormat::Serialize(record);
}

}  // namespace SaveLoadTests
