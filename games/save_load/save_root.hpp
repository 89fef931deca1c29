#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/date_time.hpp"
#include "engine/save_storage/binary_format.hpp"
#include "kel/save_load/save_contracts.hpp"

namespace Games::SaveLoad {

// The player's progress as the save file "Save0" stores it. The stored names and types below are
// the file's shape: renaming or retyping one makes every existing save unreadable.
struct PlayerSave {
  bool Vibration = true;
  bool Sound = true;
  bool Music = true;
  int CurrentLevel = 1;
  int LastCompleteLevel = 0;
  // Differs from the live record's start (1): a first start loads these values, not the live ones.
  int TopLevel = 3;
  int CurrentPremiumLevel = 1;
  int PremiumLevelTop = 1;
  int PremiumTopUnlock = 1;
  int LastCompletePremiumLevel = 0;
  int Hint = 0;
  bool Rated = false;
  bool IsReceiveReward = false;
  // Shared with the live record, not copied.
  std::shared_ptr<std::vector<int>> unlockLevels = std::make_shared<std::vector<int>>();
  // Written with their defaults only; kept so the stored shape stays the same.
  std::shared_ptr<std::vector<int>> unlockMaps = std::make_shared<std::vector<int>>();
  std::shared_ptr<std::vector<std::string>> bonusLevelComplete = std::make_shared<std::vector<std::string>>();
  std::string CurrentMap = "156";
  Engine::DateTime LastQuitTime = Engine::DateTime::MinValue();
  Engine::TimeSpan LastSessionGameplayTime = Engine::TimeSpan::Zero();
  Engine::DateTime FirstSessionTime = Engine::DateTime::MinValue();

  static void Describe(Engine::Schema<PlayerSave>& s);
};

// The top record of the save file. The reader knows its shape at compile time, so nothing in the
// file can name a type to create.
class SaveRoot final : public Kel::SaveLoad::ISaveRoot {
 public:
  std::shared_ptr<::Games::SaveLoad::PlayerSave> PlayerSave = std::make_shared<::Games::SaveLoad::PlayerSave>();

  int SaveRootVersion() const override { return 0; }
  // A file stored without the player record gets a default one; the record's own lists are taken
  // as stored.
  void FixNullSaveContainers() override;

  static void Describe(Engine::Schema<SaveRoot>& s);
};

enum class LevelState : int { Development = -1, Lock = 0, Unlock = 1, Select = 2, Playing = 3 };

// One level's state by id; part of the save vocabulary, though no record holds one yet.
struct LevelSave {
  std::string Id;
  LevelState State = LevelState::Lock;

  static void Describe(Engine::Schema<LevelSave>& s);
};

}  // namespace Games::SaveLoad

template <>
struct Engine::EnumNames<Games::SaveLoad::LevelState> {
  static constexpr std::pair<Games::SaveLoad::LevelState, std::string_view> Members[] = {
      {Games::SaveLoad::LevelState::Development, "Development"}, {Games::SaveLoad::LevelState::Lock, "Lock"},
      {Games::SaveLoad::LevelState::Unlock, "Unlock"},           {Games::SaveLoad::LevelState::Select, "Select"},
      {Games::SaveLoad::LevelState::Playing, "Playing"},
  };
};
