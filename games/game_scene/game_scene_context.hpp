#pragma once
#include <memory>

#include "engine/core/object.hpp"
#include "engine/tasks/task.hpp"
#include "games/ads/ad_adapters.hpp"
#include "games/game_data/game_data.hpp"
#include "games/remote_level/level_repository.hpp"
#include "kel/save_load/i_save_manager.hpp"
#include "quova/assets/asset_loader.hpp"
#include "quova/configs/config_provider.hpp"
#include "quova/events/async_bus/async_message_bus.hpp"
#include "visualflow/services/audio_service.hpp"
#include "visualflow/services/dialog_manager.hpp"

namespace Games {

// The game context's services that the game scene uses. Any of them may be missing: a missing
// service is logged where it is needed and its step is skipped, never a crash. The publisher and
// the dialog manager are borrowed and must outlive the scene (the context survives scene loads).
struct GameSceneServices {
  std::shared_ptr<Games::GameData> GameData;
  std::shared_ptr<Kel::SaveLoad::ISaveManager> SaveManager;
  std::shared_ptr<VisualFlow::Services::IAudioService> AudioService;
  std::shared_ptr<Quova::Configs::IConfigProvider> Config;
  std::shared_ptr<const RemoteLevel::ILevelRepository> LevelRepository;
  std::shared_ptr<const RemoteLevel::ILevelRepository> PremiumLevelRepository;
  std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader> GlobalAssetLoader;
  Quova::Events::AsyncBus::IAsyncPublisher* EventPublisher = nullptr;
  std::shared_ptr<Ads::IAdAdapter> Ads;
  std::shared_ptr<Ads::ICollapsible> CollapsibleBanner;
  Engine::Ref<VisualFlow::Services::DialogManager> DialogManager;
};

// Implemented by the game context: the scene reads its services from the framework's context
// through this when it is entered.
class IGameSceneContext {
 public:
  virtual ~IGameSceneContext() = default;
  virtual GameSceneServices SceneServices() const = 0;
};

// Implemented by the game presenter (the game scene's scene presenter): the boot sequence behind
// the splash screen, which ends with the screen presenters built and registered.
class IGameScenePresenter {
 public:
  virtual ~IGameScenePresenter() = default;
  virtual Engine::Task<> StartLoadingScene() = 0;
};

}  // namespace Games
