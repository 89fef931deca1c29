#pragma once
#include <memory>

#include "games/framework/currency_repository.hpp"
#include "games/game_data/game_data.hpp"
#include "games/remote_level/level_repository.hpp"
#include "visualflow/services/audio_service.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace Games::SaveLoad {

// What the save strategies read and fill: the game context's live state, handed over by the
// context that owns it. It must outlive the save manager built over it.
struct GameSaveContext {
  std::shared_ptr<Games::GameData> GameData;
  std::shared_ptr<Framework::CurrencyRepository> CurrencyRepository;
  std::shared_ptr<RemoteLevel::ILevelRepository> LevelRepository;
  std::shared_ptr<VisualFlow::Services::IAudioService> AudioService;
  std::shared_ptr<VisualFlow::Services::IVibrationService> VibrationService;
};

}  // namespace Games::SaveLoad
