/*
 * Ties the members of the save records to the names they are stored under, and repairs a root that
 * was read without its player record. SaveRoot holds PlayerSave as its one field, so the two
 * descriptions together define the whole stored tree.
 */
#include "games/save_load/save_root.hpp"

namespace Games::SaveLoad {

// A member without an entry here is not part of the stored shape and would start from its default
// after each load. The string is the stored name, so a member can be renamed in code as long as
// its string stays.
void PlayerSave::Describe(Engine::Schema<PlayerSave>& s) {
  s.Field("Vibration", &PlayerSave::Vibration)
      .Field("Sound", &PlayerSave::Sound)
      .Field("Music", &PlayerSave::Music)
      .Field("CurrentLevel", &PlayerSave::CurrentLevel)
      .Field("LastCompleteLevel", &PlayerSave::LastCompleteLevel)
      .Field("TopLevel", &PlayerSave::TopLevel)
      .Field("CurrentPremiumLevel", &PlayerSave::CurrentPremiumLevel)
      .Field("PremiumLevelTop", &PlayerSave::PremiumLevelTop)
      .Field("PremiumTopUnlock", &PlayerSave::PremiumTopUnlock)
      .Field("LastCompletePremiumLevel", &PlayerSave::LastCompletePremiumLevel)
      .Field("Hint", &PlayerSave::Hint)
      .Field("Rated", &PlayerSave::Rated)
      .Field("IsReceiveReward", &PlayerSave::IsReceiveReward)
      .Field("unlockLevels", &PlayerSave::unlockLevels)
      .Field("unlockMaps", &PlayerSave::unlockMaps)
      .Field("bonusLevelComplete", &PlayerSave::bonusLevelComplete)
      .Field("CurrentMap", &PlayerSave::CurrentMap)
      .Field("LastQuitTime", &PlayerSave::LastQuitTime)
      .Field("LastSessionGameplayTime", &PlayerSave::LastSessionGameplayTime)
      .Field("FirstSessionTime", &PlayerSave::FirstSessionTime);
}

void SaveRoot::FixNullSaveContainers() {
  // The type needs its full name because the member PlayerSave hides it inside this class.
  if (!PlayerSave) PlayerSave = std::make_shared<::Games::SaveLoad::PlayerSave>();
}

void SaveRoot::Describe(Engine::Schema<SaveRoot>& s) { s.Field("PlayerSave", &SaveRoot::PlayerSave); }

void LevelSave::Describe(Engine::Schema<LevelSave>& s) {
  s.Field("Id", &LevelSave::Id).Field("State", &LevelSave::State);
}

}  // namespace Games::SaveLoad
