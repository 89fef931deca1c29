/*
 * Moves the player's progress between the live game state and the record that the save file
 * stores. PlayerSaver copies the live fields out; PlayerLoader copies them back and then applies
 * the sound and vibration settings to the services. GameSaver and GameLoader each register one of
 * these strategies, and InitSave joins the two in a manager and loads at once. A field added to
 * one direction must be added to the other too, or it will not survive a restart.
 */
#include "games/save_load/game_save_strategies.hpp"

#include "engine/core/log.hpp"

namespace Games::SaveLoad {

using Framework::CurrencyType;

void PlayerSaver::Save(int, SaveRoot& saveRoot, GameSaveContext& context) {
  // A root without a player record gets a default one, so the reference below always has an object
  // behind it.
  if (!saveRoot.PlayerSave) saveRoot.PlayerSave = std::make_shared<PlayerSave>();
  PlayerSave& save = *saveRoot.PlayerSave;
  if (!context.GameData) {
    Engine::Log::Error("[PlayerSaver] no player record; the save holds the defaults");
    return;
  }
  const GameData& data = *context.GameData;
  save.Music = data.Music;
  save.Sound = data.Sound;
  save.Vibration = data.Vibration;
  save.CurrentLevel = data.CurrentLevelOrder();
  save.LastCompleteLevel = data.LastCompletedLevelOrder();
  save.TopLevel = data.LevelTop();
  save.CurrentPremiumLevel = data.CurrentPremiumLevelOrder();
  save.LastCompletePremiumLevel = data.LastCompletedPremiumLevelOrder();
  save.PremiumLevelTop = data.PremiumLevelTop();
  save.PremiumTopUnlock = data.PremiumTopUnlock();
  // Without a repository or a hint entry, Hint keeps the value already in the record, which is 0
  // for a new one.
  if (context.CurrencyRepository) {
    if (auto hint = context.CurrencyRepository->GetCurrency(CurrencyType::Hint)) save.Hint = hint->TotalAmount();
  }
  save.Rated = data.Rated();
  save.IsReceiveReward = data.IsReceiveReward;
  // A null live list leaves the record's own list in place, so this step never puts a null into
  // the record.
  if (data.GetUnlockLevels()) save.unlockLevels = data.GetUnlockLevels();
  save.LastQuitTime = data.LastQuitTime;
  // The two sides use different names for this value. The loader writes it back to
  // CurrentSessionGameplayTime, so the live field resumes from the saved time.
  save.LastSessionGameplayTime = data.CurrentSessionGameplayTime;
  save.FirstSessionTime = data.FirstSessionTime;
}

void PlayerLoader::Load(int, SaveRoot& saveRoot, GameSaveContext& context, bool firstLoad) {
  if (!saveRoot.PlayerSave) saveRoot.PlayerSave = std::make_shared<PlayerSave>();
  const PlayerSave& save = *saveRoot.PlayerSave;
  if (!context.GameData) {
    Engine::Log::Error("[PlayerLoader] no player record to load the save into");
    return;
  }
  GameData& data = *context.GameData;
  data.Music = save.Music;
  data.Sound = save.Sound;
  data.Vibration = save.Vibration;
  data.SetLevelTop(save.TopLevel);
  data.SetCurrentLevelOrder(save.CurrentLevel);
  data.SetLastCompletedLevelOrder(save.LastCompleteLevel);
  data.SetCurrentPremiumLevelOrder(save.CurrentPremiumLevel);
  data.SetLastCompletedPremiumLevelOrder(save.LastCompletePremiumLevel);
  data.SetPremiumLevelTop(save.PremiumLevelTop);
  data.SetPremiumTopUnlock(save.PremiumTopUnlock);
  if (context.CurrencyRepository)
    context.CurrencyRepository->SetAmount(CurrencyType::Hint, static_cast<float>(save.Hint));
  if (context.AudioService) {
    // Only an on/off switch is stored, so a bus comes back at 100 or at 0 and no volume in between
    // is restored.
    context.AudioService->SetMusicVol(save.Music ? 100.0f : 0.0f);
    context.AudioService->SetSoundVol(save.Sound ? 100.0f : 0.0f);
  }
  if (context.VibrationService) context.VibrationService->SetEnable(save.Vibration);
  data.SetRated(save.Rated);
  data.IsReceiveReward = save.IsReceiveReward;
  // A file may store the list as absent; the live record never holds a null list.
  data.SetUnlockLevel(save.unlockLevels ? save.unlockLevels : std::make_shared<std::vector<int>>());
  data.LastQuitTime = save.LastQuitTime;
  data.CurrentSessionGameplayTime = save.LastSessionGameplayTime;
  data.FirstSessionTime = save.FirstSessionTime;
  // Must come after the copying above, because it replaces two of the copied values. If the first
  // level has order 5, the current level becomes 5 instead of the record's default 1, while the
  // other fields keep what the record gave them, such as 3 for the top level.
  if (firstLoad) {
    const auto first = context.LevelRepository ? context.LevelRepository->First() : nullptr;
    if (first)
      data.SetCurrentLevelOrder(first->Order());
    else
      Engine::Log::Error("[PlayerLoader] the level catalogue is empty; the current level stays " +
                         std::to_string(data.CurrentLevelOrder()));
    data.FirstSessionTime = Engine::DateTime::Now();
  }
}

GameSaver::GameSaver(GameSaveContext& context) : BaseGameSaver(context) {
  AddSaveStrategy(std::make_shared<PlayerSaver>());
}

GameLoader::GameLoader(GameSaveContext& context) : BaseGameLoader(context) {
  AddLoadStrategy(std::make_shared<PlayerLoader>());
}

// Clears the output as well, so a caller that passed in an older root does not go on using it.
bool GameLoader::LoadFromRaw(std::string_view, std::shared_ptr<Kel::SaveLoad::ISaveRoot>& outSaveRoot, bool) {
  outSaveRoot = nullptr;
  return false;
}

std::shared_ptr<Kel::SaveLoad::ConvertibleSaveManager> GameSaveSetup::InitSave(GameSaveContext& context,
                                                                               Engine::Ref<Engine::Component> owner) {
  auto manager = std::make_shared<Kel::SaveLoad::ConvertibleSaveManager>(std::move(owner));
  manager->AddSaveLoadStrategy(std::make_shared<GameSaver>(context), std::make_shared<GameLoader>(context));
  // Comes after the strategies are added, since this load needs them, and before
  // LastLoadSucceeded, which reports its result.
  manager->Load();
  if (!manager->LastLoadSucceeded()) {
    // The stored progress stays on disk (the manager never writes over it before a copy is kept);
    // the run goes on from a fresh record rather than from whatever the live state held.
    Engine::Log::Error("[GameSave] the save could not be loaded; playing on from the default progress");
    SaveRoot fresh;
    // Calls the strategy directly instead of going through the manager, so only the live state
    // changes. Passing true for firstLoad also picks the starting level and stamps the first
    // session time.
    PlayerLoader().Load(0, fresh, context, true);
  }
  return manager;
}

}  // namespace Games::SaveLoad
