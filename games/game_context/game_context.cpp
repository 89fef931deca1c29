/*
 * Brings up the game's services in stages and holds them for the rest of the program.
 * PreInitialize builds the local services in a fixed order, since later steps use what earlier
 * ones made. InitConfigService then creates the configuration, and InitServices refuses to run
 * without it. InitServices goes through attribution, consent and ads, where an error is logged and
 * start-up goes on, and then through currencies, levels and the save, where an error ends start-up
 * before the context is marked initialised. Other code reaches the services through the service
 * locator, the getters or the bundle that SceneServices fills.
 */
#include "games/game_context/game_context.hpp"

#include <cfloat>
#include <exception>
#include <locale>
#include <stdexcept>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/sdk/sdk_services.hpp"
#include "engine/tasks/async.hpp"
#include "games/ads/null_adapters.hpp"
#include "games/audio_service/bus_audio_service.hpp"
#include "games/config_keys/config_key.hpp"
#include "games/config_keys/level_lists.hpp"
#include "games/framework/currency.hpp"
#include "games/game_context/publisher_sdk_wait.hpp"
#include "games/messages/game_messages.hpp"
#include "games/neighbours/neighbour_services.hpp"
#include "games/save_load/game_save_strategies.hpp"
#include "games/screens/logging_presenters.hpp"
#include "games/vibration_service/haptic_vibration.hpp"
#include "kel/localization/localization_service.hpp"
#include "kel/pooling/internal_pool_service.hpp"
#include "kel/services/service_locator.hpp"
#include "kel/sheet/rsd_converter.hpp"
#include "kel/sheet/rsd_serializer.hpp"
#include "quova/actions/async/bus/command_bus.hpp"
#include "quova/assets/addressable_asset_request.hpp"
#include "quova/configs/config_cache.hpp"
#include "quova/configs/platform/platform_config_provider.hpp"

namespace Games {

namespace {

using Kel::Services::ServiceLocator;

// The two-letter language of a culture name ("hi-IN" -> "hi"), lower-cased with plain ASCII
// rules whatever the locale.
std::string CultureLanguage(const std::string& cultureName) {
  // Without a separator find_first_of gives npos and substr takes the whole name, so "HI" ends as
  // "hi" and an empty name stays empty.
  std::string language = cultureName.substr(0, cultureName.find_first_of("-_"));
  for (char& c : language)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return language;
}

}  // namespace

// The three level configs exist from construction on and are later filled in place, so a pointer
// taken from a getter before the boot sees the values once they arrive.
GameContext::GameContext()
    : addressableRequestFactory_(std::make_shared<Quova::Games::AssetManagement::AddressableRequestFactory>()),
      gameSession_(std::make_shared<SessionManagement::GameSession>()),
      rateConfig_(std::make_shared<LevelConfig>()),
      hintLevelConfig_(std::make_shared<LevelConfig>()),
      showAdLevelConfig_(std::make_shared<LevelConfig>()),
      keepWaitingUpdateNewVer_(true) {}

GameContext::~GameContext() = default;

void GameContext::SetSheetAssets(std::shared_ptr<Kel::Sheet::RSDAsset> gameSheetData,
                                 std::shared_ptr<Kel::Sheet::RSDAsset> localizeData) {
  // PreInitialize calls Init on both assets, so they have to be here before it runs.
  // InitLevelsAndSave reads the game sheets once more, much later in the boot.
  gameSheetData_ = std::move(gameSheetData);
  localizeData_ = std::move(localizeData);
}

void GameContext::SetDialogManagerRef(Engine::Ref<VisualFlow::Services::DialogManager> manager) {
  dialogManager_ = std::move(manager);
}

void GameContext::OnEnable() {
  // Without a starting scene there is no scene controller to enter: the host boots the game
  // presenter itself (InitializeWithoutScene), so the base context's first-scene entry, which
  // would only report the missing scene, is not armed.
  if (_startingScene.Name().empty()) return;
  BaseContext::OnEnable();
}

void GameContext::OnDestroy() {
  // NetworkStateChanged and PlaceMrec test this pointer and return when it is null, so a late SDK
  // or monitor callback does no work after this point.
  services_.reset();
  BaseContext::OnDestroy();
}

void GameContext::PreInitialize() {
  BaseContext::PreInitialize();
  gameSession_->RecordSession();
  // Has to be set before InitLocalizeService, which reads it to choose the language.
  isUsingHindiLanguage_ = CultureLanguage(Engine::Application::Device().cultureName) == "hi";
  // Every later parse and print of numbers on the main thread uses the classic rules, whatever
  // the device's locale (the engine's own parsers already do; this covers library code).
  std::locale::global(std::locale::classic());
  globalAssetLoader_ = std::make_shared<Quova::Games::AssetManagement::AssetLoader>(addressableRequestFactory_);
  Engine::Application::SetTargetFrameRate(60);
  Engine::Application::SetSleepTimeout(Engine::Application::NeverSleep);
  // InitGameData comes first because it makes the serializer that InitLocalizeService hands to the
  // localization sheets.
  InitGameData();
  InitEventBus();
  InitCommandBus();
  InitAudioService();
  InitPoolService();
  InitLocalizeService();
  InitVibrationService();
  InitDialog();
}

void GameContext::InitGameData() {
  gameData_ = ::Games::GameData::New();
  sheetSerializer_ =
      std::make_shared<Kel::Sheet::RSDSerializerDefaultMini>(std::make_shared<Kel::Sheet::RSDConverterAOT>());
  // The game sheets are optional: without them InitLevelsAndSave passes empty level sheets on.
  if (gameSheetData_) gameSheetData_->Init(Engine::RefTo<Engine::Component>(this), sheetSerializer_);
}

void GameContext::InitEventBus() {
  auto& bus = Quova::Events::AsyncBus::AsyncMessageBus::Default();
  // Both pointers are views of one bus, so whatever is published through eventPublisher_ can reach
  // those who subscribed through eventSubscriber_ or the locator.
  eventSubscriber_ = &bus;
  eventPublisher_ = &bus;
  // The bus is process-wide and outlives every context; the locator holds it without owning it.
  ServiceLocator::Register<Quova::Events::AsyncBus::IAsyncSubscriber>(
      std::shared_ptr<Quova::Events::AsyncBus::IAsyncSubscriber>(std::shared_ptr<void>(), &bus));
  ServiceLocator::Register<Quova::Events::AsyncBus::IAsyncPublisher>(
      std::shared_ptr<Quova::Events::AsyncBus::IAsyncPublisher>(std::shared_ptr<void>(), &bus));
}

void GameContext::InitCommandBus() {
  commandBus_ = std::make_shared<Quova::Actions::Async::Bus::CommandBus>();
  ServiceLocator::Register<Quova::Actions::Async::Bus::ICommandBus>(commandBus_);
}

void GameContext::InitAudioService() {
  audioService_ = std::make_shared<::Games::AudioService::BusAudioService>();
  ServiceLocator::Register<VisualFlow::Services::IAudioService>(audioService_);
}

void GameContext::InitPoolService() {
  ServiceLocator::Register<Kel::Pools::IPoolService>(std::make_shared<Kel::Pooling::InternalPoolService>());
}

void GameContext::InitLocalizeService() {
  if (localizeData_) localizeData_->Init(Engine::RefTo<Engine::Component>(this), sheetSerializer_);
  // The service gets a raw pointer, null when no sheets were set. The context's localizeData_ is
  // the owner here, so it must not be replaced while the service is in use.
  auto service = std::make_shared<Kel::Localization::LocalizationService>(localizeData_.get());
  ServiceLocator::Register<Kel::Localization::ILocalizationService>(service);
  const auto system = Engine::Application::Language();
  // The device language is taken only when it is supported and the culture is not Hindi. A
  // supported French device gets French; an unsupported language gets English, and so does a
  // "hi-IN" device even if Hindi is supported.
  const auto language =
      !isUsingHindiLanguage_ && service->SupportLanguage(system) ? system : Engine::SystemLanguage::English;
  service->SetLanguage(language);
}

void GameContext::InitVibrationService() {
  vibrationService_ = std::make_shared<::Games::VibrationService::HapticVibration>();
  ServiceLocator::Register<VisualFlow::Services::IVibrationService>(vibrationService_);
}

void GameContext::InitDialog() {
  if (!dialogManager_) {
    // No manager set: the logging one stands in, so every dialog the game shows is at least seen.
    dialogManager_ = SceneObjectRef()->AddComponent<Screens::LoggingDialogManager>();
  }
  if (!dialogManager_) {
    Engine::Log::Error("[GameContext] No dialog manager could be made; dialogs will not show");
    return;
  }
  ServiceLocator::Register<VisualFlow::Services::DialogManager>(dialogManager_.Lock());
}

Engine::Task<> GameContext::Initialize() {
  co_await BaseContext::Initialize();
  // The stand-in analytics platform has no dependency check; its status would not be read anyway.
}

// Initialize is protected, so this gives a host without a scene controller a public way to await
// the same work.
Engine::Task<> GameContext::InitializeWithoutScene() { return Initialize(); }

Engine::Task<> GameContext::InitConfigService() {
  // This is a plain function, not a coroutine: config_ is set as soon as it is called. The null
  // test in InitServices therefore shows that this step was started, not that its task has ended,
  // so the caller must await the task first.
  config_ = std::make_shared<Quova::Configs::Platform::PlatformConfigProvider>(
      std::make_shared<Quova::Configs::PlayPrefCache>(), Engine::Sdk::SdkServices::Get().RemoteConfig());
  return ConfigKey::InitConfigService(config_, Engine::Application::Version(), showAdLevelConfig_);
}

// Runs the step at once and catches only what derives from std::exception. It suits plain
// functions; the steps that are coroutines are awaited in InitServices inside their own try
// blocks, because their errors surface at the co_await.
template <class Step>
void GameContext::Guarded(const char* name, Step&& step) {
  try {
    step();
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("[GameContext] ") + name + " failed: " + error.what() +
                       "; start-up goes on without it");
  }
}

Engine::Task<> GameContext::InitServices() {
  // The flag is set before the first co_await, so a second call made while the first is still
  // suspended is turned away too. That second call returns at once and does not wait for the first
  // to finish.
  if (initServicesStarted_) {
    Engine::Log::Error("[GameContext] InitServices runs once per process; the second call is ignored");
    co_return;
  }
  // Tested before the flag is set, so a call refused here can be repeated once the configuration
  // exists.
  if (!config_) {
    // The configuration step comes first; without it nothing below has its values.
    Engine::Log::Error("[GameContext] InitServices needs InitConfigService first; start-up stops here");
    throw std::logic_error("GameContext::InitServices called before InitConfigService");
  }
  initServicesStarted_ = true;
  // Keeps the context alive across the waits below, since the steps after each co_await use its
  // members.
  const auto self = SharedFromThis();
  co_await WaitForPublisherSdk(Neighbours::NeighbourServices::Get().VarnelMain());
  Guarded("InitAttribution", [this] { InitAttribution(); });
  Guarded("InitAnalyticService", [this] { InitAnalyticService(); });
  try {
    co_await InitSecondaryConsent();
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("[UMP] ") + error.what());
    // Marks the step as finished even after an error. When the error came before the consent
    // result was read, hasUserConsent_ is still false and the next step hands out no identifier.
    isSecondaryConsentUpdateCompleted_ = true;
  }
  // The identifiers of the player go out only now that the consent result is known.
  Guarded("ApplyConsent", [this] { ApplyConsentToIdentifiers(); });
  // Starting is kept apart from InitAttribution so that, with consent, the customer user id is
  // already set when the SDK starts.
  Guarded("StartAttribution", [] {
    if (auto attribution = Engine::Sdk::SdkServices::Get().Attribution()) attribution->StartSdk();
  });
  try {
    co_await InitSecondaryAds();
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("[GameContext] InitSecondaryAds failed: ") + error.what() +
                       "; the collapsible banner is off");
  }
  // Covers an error thrown before InitSecondaryAds chose a banner; from here on users of the
  // banner need no null check.
  if (!collapsibleBanner_) collapsibleBanner_ = Ads::NullCollapsible::Instance();
  co_await Engine::Async::Delay(3.0);
  try {
    co_await InitAdsService();
  } catch (const std::exception& error) {
    Engine::Log::Error(std::string("[GameContext] InitAdsService failed: ") + error.what() +
                       "; the game plays on without ads");
  }
  // InitAdsService leaves ads_ null when there is no mediation SDK or when it throws early. The
  // debug adapter fills the gap, so ads_ is set from here on.
  if (!ads_) ads_ = Ads::DebugAdAdapter::Instance();
  co_await Engine::Async::Delay(3.0);
  // These steps are not guarded: an error in one of them skips SetInitialized below. Currencies
  // come before the save, because the save context takes the currency repository.
  InitCurrencies();
  LevelListSetup::InitRateConfig(*rateConfig_, *config_);
  LevelListSetup::InitHintLevelConfig(*hintLevelConfig_, *config_);
  InitLevelsAndSave();
  Guarded("InitRemoteMessage", [this] { InitRemoteMessage(); });
  SetInitialized(true);
}

void GameContext::InitCurrencies() {
  currencyRepository_ = std::make_shared<Framework::CurrencyRepository>();
  currencyRepository_->AddCurrency(
      std::make_shared<Framework::Currency>("Coin", Framework::CurrencyType::Coin, FLT_MAX));
  currencyRepository_->AddCurrency(
      std::make_shared<Framework::Currency>("Hint", Framework::CurrencyType::Hint, FLT_MAX));
  // The consumer works on the same repository the save context is given later, so spending and
  // saving see the same balances.
  currencyConsumer_ = std::make_shared<Framework::LocalCurrencyConsumer>(currencyRepository_, dialogManager_);
}

void GameContext::InitLevelsAndSave() {
  const LevelSheets sheets = gameSheetData_ ? LevelSheets::From(*gameSheetData_) : LevelSheets{};
  auto catalogues = LevelListSetup::InitLevels(*config_, sheets);
  levelRepoDatabase_ = std::move(catalogues.LevelRepoDatabase);
  levelRepository_ = std::move(catalogues.LevelRepository);
  premiumLevelRepository_ = std::move(catalogues.PremiumLevelRepository);
  // The context is filled completely before InitSave gets it. The catalogues and currencies must
  // therefore exist by now, and a new service the save strategies need has to be added above that
  // call.
  saveContext_.GameData = gameData_;
  saveContext_.CurrencyRepository = currencyRepository_;
  saveContext_.LevelRepository = levelRepository_;
  saveContext_.AudioService = audioService_;
  saveContext_.VibrationService = vibrationService_;
  saveManager_ = SaveLoad::GameSaveSetup::InitSave(saveContext_, Engine::RefTo<Engine::Component>(this));
}

void GameContext::OnPause(bool pause) {
  BaseContext::OnPause(pause);
  // The publisher is set by InitEventBus; before that a pause changes neither the time scale nor
  // sends a message.
  if (!eventPublisher_) return;
  if (pause) {
    Engine::Time::SetTimeScale(0.0f);
    eventPublisher_->PublishAsync(GamePaused{}).Forget();
  } else {
    // Resuming sets the scale to 1 whatever it was before the pause.
    Engine::Time::SetTimeScale(1.0f);
    eventPublisher_->PublishAsync(GameResumed{}).Forget();
  }
}

bool GameContext::CanMonitorInternet() const {
  if (!gameData_) return false;
  // The configured value replaces this default when the key is present. With 5, a top level of 4
  // gives false and 5 gives true.
  int required = 5;
  if (config_)
    if (auto value = config_->GetValue(ConfigKey::RequiredInternetLevel)) required = value->Int();
  return gameData_->LevelTop() >= required;
}

Quova::Network::Monitors::IInternetMonitor* GameContext::InternetMonitor() const { return internetMonitor_.TryGet(); }

GameSceneServices GameContext::SceneServices() const {
  // The bundle is a picture of this moment: a service created after the call does not appear in a
  // bundle handed out before it.
  GameSceneServices services;
  services.GameData = gameData_;
  services.SaveManager = saveManager_;
  services.AudioService = audioService_;
  services.Config = config_;
  services.LevelRepository = levelRepository_;
  services.PremiumLevelRepository = premiumLevelRepository_;
  services.GlobalAssetLoader = globalAssetLoader_;
  services.EventPublisher = eventPublisher_;
  services.Ads = ads_;
  services.CollapsibleBanner = collapsibleBanner_;
  services.DialogManager = dialogManager_;
  return services;
}

void RegisterGameContextTypes(Engine::TypeRegistry& registry) {
  // The strings are the names templates use for the type and its fields, so renaming a member is
  // free but changing a string breaks the templates that use it. The function is a friend because
  // the three fields are private.
  registry.Register<GameContext>("Games.GameContext")
      .Base<Kel::SceneManagement::BaseContext>()
      .Field("gameSheetData", &GameContext::gameSheetData_)
      .Field("localizeData", &GameContext::localizeData_)
      .Field("dialogManager", &GameContext::dialogManager_);
}

}  // namespace Games
