#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/registry/type_registry.hpp"
#include "engine/sdk/attribution/attribution.hpp"
#include "engine/sdk/mediation/mediation_sdk.hpp"
#include "engine/sdk/update/app_update.hpp"
#include "engine/tasks/task.hpp"
#include "games/ads/ad_adapters.hpp"
#include "games/framework/currency_consumer.hpp"
#include "games/framework/currency_repository.hpp"
#include "games/game_data/game_data.hpp"
#include "games/game_scene/game_scene_context.hpp"
#include "games/level_data/level_config.hpp"
#include "games/level_data/level_repo_database.hpp"
#include "games/plugins/game_context_view.hpp"
#include "games/remote_level/level_repository.hpp"
#include "games/save_load/game_save_context.hpp"
#include "games/screens/screen_presenters.hpp"
#include "games/session_management/game_session.hpp"
#include "games/tracking/tracking_contracts.hpp"
#include "kel/save_load/convertible_save_manager.hpp"
#include "kel/scene_management/base_context.hpp"
#include "kel/sheet/rsd_asset.hpp"
#include "quova/actions/async/bus/i_command_bus.hpp"
#include "quova/assets/asset_loader.hpp"
#include "quova/configs/config_provider.hpp"
#include "quova/network/internet_monitor.hpp"
#include "quova/network/ping_internet_monitor.hpp"
#include "visualflow/services/dialog_manager.hpp"
#include "visualflow/services/vibration_service.hpp"

namespace Games {

// How long start-up waits for the mediation SDK and for the second mobile-ads SDK to report
// their own initialisation before it goes on without them (logged).
inline constexpr double kAdSdkInitTimeoutSeconds = 10.0;

// The game's application context: lives for the whole run, owns every game service, exposes each
// as a property and runs start-up in three layers: PreInitialize (when the component is created),
// Initialize (awaited before the first scene), and the boot behind the splash screen, which
// awaits CheckForUpdate, InitConfigService and InitServices in that order. IsInitialized is set
// at the very end of InitServices and nowhere else; until then the base context forwards no pause
// or focus and the game's plugins wait.
//
// The outside services start on one of two roads chosen by the platform flag: inside the editor
// (the headless default) no update check, the debug ad container and the null collapsible
// banner; on a device the SDK stand-ins of engine/sdk. Identifiers of the player reach an SDK
// only once the consent result is known, and only when it allows it.
//
// Template fields: "gameSheetData" and "localizeData" (the sheet assets, e.g. "data/game_sheet"
// and "data/localization"), "dialogManager" (a dialog manager of the same template), and the base
// context's "_startingScene" and "_sceneData". With a starting scene the framework enters that
// scene's controller (the game scene), whose entry runs the boot; without one a GameBoot does.
class GameContext : public Kel::SceneManagement::BaseContext,
                    public Screens::IBootContext,
                    public IGameContextView,
                    public IGameSceneContext {
 public:
  GameContext();
  ~GameContext() override;

  // ---- set before the component wakes (by the template's owner, a host or a test) ----
  // The game's sheets (the level sheets) and the localization sheets; either may stay null.
  void SetSheetAssets(std::shared_ptr<Kel::Sheet::RSDAsset> gameSheetData,
                      std::shared_ptr<Kel::Sheet::RSDAsset> localizeData);
  // The scene's dialog manager; without one PreInitialize adds the logging manager to this object.
  void SetDialogManagerRef(Engine::Ref<VisualFlow::Services::DialogManager> manager);

  // ---- the boot steps, awaited one after another by the splash presenter ----
  Engine::Task<> CheckForUpdate() override;
  Engine::Task<> InitConfigService() override;
  Engine::Task<> InitServices() override;
  // Completes the base context's initialisation where no starting scene is set, so a host that
  // boots without a scene controller still gets the scene table, preloader and memory.
  Engine::Task<> InitializeWithoutScene();
  // True when the template names a starting scene: the framework then enters it, and the scene's
  // own entry runs the boot.
  bool EntersStartingScene() const { return !_startingScene.Name().empty(); }

  // What the game scene reads, taken from the properties when asked: ask after the boot, since
  // the catalogues, the save, the configuration and the ads exist only from then on.
  GameSceneServices SceneServices() const override;

  // ---- properties ----
  bool IsInitialized() const override { return BaseContext::IsInitialized(); }
  Quova::Events::AsyncBus::IAsyncSubscriber* EventSubscriber() const override { return eventSubscriber_; }
  Quova::Events::AsyncBus::IAsyncPublisher* EventPublisher() const { return eventPublisher_; }
  std::shared_ptr<VisualFlow::Services::IAudioService> AudioService() const override { return audioService_; }
  std::shared_ptr<::Games::GameData> GameData() const override { return gameData_; }
  std::shared_ptr<Quova::Configs::IConfigProvider> Config() const override { return config_; }

  const std::shared_ptr<SessionManagement::IGameSession>& GameSession() const { return gameSession_; }
  const std::shared_ptr<LevelConfig>& RateConfig() const { return rateConfig_; }
  const std::shared_ptr<LevelConfig>& HintLevelConfig() const { return hintLevelConfig_; }
  const std::shared_ptr<LevelConfig>& ShowAdLevelConfig() const { return showAdLevelConfig_; }
  const std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader>& GlobalAssetLoader() const {
    return globalAssetLoader_;
  }
  const std::shared_ptr<Quova::Actions::Async::Bus::ICommandBus>& CommandBus() const { return commandBus_; }
  const std::shared_ptr<VisualFlow::Services::IVibrationService>& VibrationService() const { return vibrationService_; }
  const Engine::Ref<VisualFlow::Services::DialogManager>& DialogManager() const { return dialogManager_; }
  const std::shared_ptr<Tracking::IAnalyticTracker>& Tracker() const { return tracker_; }
  const std::shared_ptr<Ads::ICollapsible>& CollapsibleBanner() const { return collapsibleBanner_; }
  const std::shared_ptr<Ads::IAdAdapter>& Ads() const { return ads_; }
  const std::shared_ptr<Framework::CurrencyRepository>& CurrencyRepository() const { return currencyRepository_; }
  const std::shared_ptr<Framework::ICurrencyConsumer>& CurrencyConsumer() const { return currencyConsumer_; }
  const std::shared_ptr<ILevelRepoDatabase>& LevelRepoDatabase() const { return levelRepoDatabase_; }
  const std::shared_ptr<RemoteLevel::ILevelRepository>& LevelRepository() const { return levelRepository_; }
  const std::shared_ptr<RemoteLevel::ILevelRepository>& PremiumLevelRepository() const {
    return premiumLevelRepository_;
  }
  const std::shared_ptr<Kel::SaveLoad::ConvertibleSaveManager>& SaveManager() const { return saveManager_; }
  // Set only by InitInternetMonitor, which start-up does not run.
  Quova::Network::Monitors::IInternetMonitor* InternetMonitor() const;
  bool IsSecondaryConsentUpdateCompleted() const { return isSecondaryConsentUpdateCompleted_; }
  // Whether the consent result allows handing the player's identifiers to the SDKs (false until
  // the consent step has finished).
  bool HasUserConsent() const { return hasUserConsent_; }
  bool IsUsingHindiLanguage() const { return isUsingHindiLanguage_; }
  // The interstitial cool-down, the float "ads_interval" read once by the ads step (40 s before).
  float InterstitialCooldownSeconds() const { return interstitialCooldownSeconds_; }
  // True when GameData().LevelTop is at least "required_internet_level" (default 5).
  bool CanMonitorInternet() const;

  // The connectivity monitor with its require-internet dialog; start-up does not run it.
  void InitInternetMonitor();

  // The stored preference an age question writes: 1 when the player is under the age of consent,
  // 0 when not. Without it the consent request is tagged as under age, the restrictive reading.
  static constexpr const char* kUnderAgeOfConsentKey = "UnderAgeOfConsent";
  // Whether this build asks the SDKs for verbose logging (debug builds only).
  static bool VerboseSdkLogging();
  // The MREC's position (density-independent units) for a screen and an MREC size.
  struct MrecPosition {
    int x = 0;
    int y = 0;
  };
  static MrecPosition CalculateMrecPos(float screenWidthPx, float screenHeightPx, float density, float mrecWidth,
                                       float mrecHeight);

 protected:
  void PreInitialize() override;
  Engine::Task<> Initialize() override;
  void OnPause(bool pause) override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend void RegisterGameContextTypes(Engine::TypeRegistry& registry);
  struct ServiceState;

  // PreInitialize's own steps.
  void InitGameData();
  void InitEventBus();
  void InitCommandBus();
  void InitAudioService();
  void InitPoolService();
  void InitLocalizeService();
  void InitVibrationService();
  void InitDialog();

  // InitServices' outside-service steps (game_context_services.cpp).
  void InitAttribution();
  void InitAnalyticService();
  Engine::Task<> InitSecondaryConsent();
  void ApplyConsentToIdentifiers();
  Engine::Task<> InitSecondaryAds();
  Engine::Task<> InitAdsService();
  void InitRemoteMessage();
  void InitCurrencies();
  void InitLevelsAndSave();
  Engine::Task<> RunImmediateUpdate(std::shared_ptr<Engine::Sdk::IAppUpdateManager> manager,
                                    Engine::Sdk::AppUpdateInfo info);
  void NetworkStateChanged(Quova::Network::Monitors::InternetState state);
  static void AdsImpressionHandler(const Ads::ImpressionData& impression);
  void PlaceMrec();

  // Runs one outside-service step; an error is logged and start-up goes on without the service.
  template <class Step>
  void Guarded(const char* name, Step&& step);

  std::shared_ptr<Kel::Sheet::RSDAsset> gameSheetData_;
  std::shared_ptr<Kel::Sheet::RSDAsset> localizeData_;
  Engine::Ref<VisualFlow::Services::DialogManager> dialogManager_;
  std::shared_ptr<Quova::Games::AssetManagement::IAssetRequestFactory> addressableRequestFactory_;
  std::shared_ptr<Framework::CurrencyRepository> currencyRepository_;
  std::shared_ptr<RemoteLevel::ILevelRepository> levelRepository_;
  std::shared_ptr<RemoteLevel::ILevelRepository> premiumLevelRepository_;
  std::shared_ptr<SessionManagement::IGameSession> gameSession_;
  std::shared_ptr<Kel::SaveLoad::ConvertibleSaveManager> saveManager_;
  std::shared_ptr<Framework::ICurrencyConsumer> currencyConsumer_;
  std::shared_ptr<Quova::Games::AssetManagement::IAssetLoader> globalAssetLoader_;
  std::shared_ptr<Quova::Configs::IConfigProvider> config_;
  std::shared_ptr<::Games::GameData> gameData_;
  std::shared_ptr<VisualFlow::Services::IAudioService> audioService_;
  std::shared_ptr<Ads::IAdAdapter> ads_;
  std::shared_ptr<Tracking::IAnalyticTracker> tracker_;
  std::shared_ptr<LevelConfig> rateConfig_;
  std::shared_ptr<LevelConfig> hintLevelConfig_;
  std::shared_ptr<LevelConfig> showAdLevelConfig_;
  std::shared_ptr<VisualFlow::Services::IVibrationService> vibrationService_;
  std::shared_ptr<ILevelRepoDatabase> levelRepoDatabase_;
  Engine::Ref<Quova::Network::Monitors::PingInternetMonitor> internetMonitor_;
  std::shared_ptr<Kel::Sheet::IRSDSerializer> sheetSerializer_;
  bool isUsingHindiLanguage_ = false;
  std::shared_ptr<Quova::Actions::Async::Bus::ICommandBus> commandBus_;
  Quova::Events::AsyncBus::IAsyncPublisher* eventPublisher_ = nullptr;
  Quova::Events::AsyncBus::IAsyncSubscriber* eventSubscriber_ = nullptr;
  std::shared_ptr<Ads::ICollapsible> collapsibleBanner_;
  bool keepWaitingUpdateNewVer_ = true;
  bool isSecondaryConsentUpdateCompleted_ = false;
  bool hasUserConsent_ = false;
  float interstitialCooldownSeconds_ = 40.0f;
  bool isMrecFirstSuccessLoad_ = false;
  bool initServicesStarted_ = false;
  // What the save strategies read; outlives the save manager built over it.
  SaveLoad::GameSaveContext saveContext_;
  // Subscriptions and SDK state of the outside services, dropped with the context.
  std::shared_ptr<ServiceState> services_;
};

// Declares the context's component type.
void RegisterGameContextTypes(Engine::TypeRegistry& registry);

}  // namespace Games
