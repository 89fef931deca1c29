/*
 * Records what the scene framework calls and in what order, so that tests can compare it with an
 * expected list. The doubles write to one process-wide log through Call, and SceneTest::Take hands
 * that log over and empties it. The fakes in Services, the Wishes list and the loading progress
 * are static as well, so SceneTest::SetUp renews them before a test runs. GameContext puts the
 * fakes into the ServiceLocator, and the controllers request whatever assets a test has put into
 * Wishes beforehand.
 */
#pragma once
// Stand-ins for the game's context, scene controller, presenters and services, built on the
// framework bases the way the game layers will build the real ones.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "engine/templates/instantiate.hpp"
#include "kel/localization/i_localization_service.hpp"
#include "kel/pooling/i_pool_service.hpp"
#include "kel/scene_management/base_context.hpp"
#include "kel/scene_management/loading_scene.hpp"
#include "kel/scene_management/register_scene_management_types.hpp"
#include "kel/scene_management/scene_controller.hpp"
#include "kel/services/service_locator.hpp"
#include "kel/ui/base_scene_presenter.hpp"
#include "kel/ui/base_view_presenter.hpp"
#include "tests/support/kel_fixture.hpp"

namespace SceneTests {

// A static inside an inline function is one object for the whole program, so the files that
// include this header share a single log.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
inline void Call(std::string text) { Calls().push_back(std::move(text)); }

// The field is registered in RegisterSceneTestTypes, which lets asset data set it.
class TestSettings : public Engine::DataAsset {
 public:
  int value = 0;
};

// Copies templates on spawn and destroys them on despawn, recording both.
class FakePoolService : public Kel::Pools::IPoolService {
 public:
  void Preload(const TemplatePtr&, int) override {}
  // A null template gives an empty reference and is not counted, so spawns holds just the real
  // copies. The overload with a position does the same.
  ObjectRef Spawn(const TemplatePtr& source) override {
    if (!source) return {};
    ++spawns;
    return Engine::Instantiate(*source);
  }
  ObjectRef Spawn(const TemplatePtr& source, const Engine::Vector3& position, const Engine::Quaternion& rotation) override {
    if (!source) return {};
    ++spawns;
    return Engine::Instantiate(*source, position, rotation);
  }
  void Despawn(const ObjectRef& go) override {
    if (!go) return;
    ++despawns;
    // The name is taken before Destroy, while the object can still be asked for it.
    despawned.push_back(go->Name());
    Engine::Object::Destroy(go);
  }
  // Counts the call and nothing more: objects already spawned stay alive and the other counters
  // keep their values.
  void Reset() override { ++resets; }
  int spawns = 0;
  int despawns = 0;
  int resets = 0;
  std::vector<std::string> despawned;
};

class FakeLocalizationService : public Kel::Localization::ILocalizationService {
 public:
  Kel::Localization::SystemLanguage CurrentLanguage() const override { return language; }
  // Calls the listener back at once, so it starts with the current language. Repeats are not
  // filtered out: a listener registered twice is stored twice, and Count then returns 2.
  void Register(const std::shared_ptr<Kel::Localization::ILocalizable>& l) override {
    listeners.push_back(l);
    l->OnLocalizing(language);
  }
  void Unregister(const Kel::Localization::ILocalizable* l) override {
    // An expired entry locks to null, so it does not match a live listener and stays in the list;
    // ApplyCurrentLanguage skips it.
    std::erase_if(listeners, [l](const auto& w) { return w.lock().get() == l; });
  }
  void SetLanguage(Kel::Localization::SystemLanguage lang) override {
    language = lang;
    ApplyCurrentLanguage();
  }
  bool SupportLanguage(Kel::Localization::SystemLanguage) const override { return true; }
  void ApplyCurrentLanguage() override {
    // Walks a copy, because a listener may register or unregister from inside its callback, which
    // would invalidate a loop over the list itself.
    for (auto& w : std::vector(listeners))
      if (auto l = w.lock()) l->OnLocalizing(language);
  }
  // The prefix tells a test which overload was used: "title" becomes "T:title" here and "F:title"
  // from the one with parameters, which ignores their values.
  std::string GetLocalizedString(std::string_view id) override { return "T:" + std::string(id); }
  std::string GetLocalizedString(std::string_view id, Kel::Localization::FormatParameters) override {
    return "F:" + std::string(id);
  }
  void ClearListeners() override { listeners.clear(); }
  size_t Count(const Kel::Localization::ILocalizable* l) const {
    return static_cast<size_t>(std::count_if(listeners.begin(), listeners.end(), [l](const auto& w) { return w.lock().get() == l; }));
  }
  Kel::Localization::SystemLanguage language = Kel::Localization::SystemLanguage::English;
  std::vector<std::weak_ptr<Kel::Localization::ILocalizable>> listeners;
};

// Holds the fakes where both the tests and GameContext can reach them. The pointers are null until
// SceneTest::SetUp fills them.
struct Services {
  static inline std::shared_ptr<FakePoolService> pool;
  static inline std::shared_ptr<FakeLocalizationService> localization;
  static inline int preInitializes = 0;
};

// The game's context: builds its services in PreInitialize, counts itself initialised once the
// first scene is entered (unless told to stay uninitialised), and pauses game time on pause.
class GameContext : public Kel::SceneManagement::BaseContext {
 public:
  // Set to false, it leaves the context uninitialised after a scene has loaded; a test can then
  // choose the moment with MarkInitialized. It is also a registered field, so data can set it.
  bool autoInitialize = true;
  using BaseContext::GetSceneController;
  using BaseContext::LoadingRoutine;
  using BaseContext::MessengerCleanupRoutine;
  void MarkInitialized(bool value) { SetInitialized(value); }

 protected:
  void PreInitialize() override {
    BaseContext::PreInitialize();
    ++Services::preInitializes;
    Call("context:PreInitialize");
    // Registers the very instances the test holds, so the test can look up afterwards what the
    // framework did with them.
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(Services::pool);
    Kel::Services::ServiceLocator::Register<Kel::Localization::ILocalizationService>(Services::localization);
  }
  Engine::Task<> Initialize() override {
    co_await BaseContext::Initialize();
    // Logged after the base has been awaited, so the entry marks the end of its work and not the
    // start.
    Call("context:Initialize");
  }
  void OnPause(bool pause) override {
    Call(pause ? "context:OnPause true" : "context:OnPause false");
    // A scale of 0 stops scaled time. Unpausing sets 1, whatever the scale was before the pause.
    Engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
  }
  void OnFocus(bool focus) override { Call(focus ? "context:OnFocus true" : "context:OnFocus false"); }
  void OnQuit() override { Call("context:OnQuit"); }
  void OnLoadSceneProgress(float p) override { progress.push_back(p); }
  void OnLoadSceneComplete() override {
    Call("context:OnLoadSceneComplete");
    if (autoInitialize) SetInitialized(true);
  }

 public:
  // Progress values in the order they came. They stay out of the call log, so the number of
  // progress steps does not affect comparisons there.
  std::vector<float> progress;
};

// Declared ahead because the two classes need each other: GamePresenter names GameScene as a
// template argument, and GameScene's base names GamePresenter.
class GameScene;

class GamePresenter : public Kel::UI::BaseScenePresenterOf<GameScene> {
 public:
  using BaseScenePresenterOf<GameScene>::Initialize;
  // Declaring this overload would hide the base's other Initialize by name. The using line above
  // keeps it callable, and a test relies on that to pass in a controller that is not a GameScene.
  void Initialize(GameScene&) override { Call("presenter:Initialize"); }
  void Execute() override {
    // Counted instead of logged, so that calls made every frame do not fill the log.
    ++executes;
    BaseScenePresenter::Execute();
  }
  void Exit() override {
    // Logged before the base runs, which puts this entry ahead of those from the view presenters
    // that the base then hides and exits.
    Call("presenter:Exit");
    BaseScenePresenter::Exit();
  }
  void Focus() override {
    Call("presenter:Focus");
    BaseScenePresenter::Focus();
  }
  void Unfocus() override {
    Call("presenter:Unfocus");
    BaseScenePresenter::Unfocus();
  }
  int executes = 0;
};

// Assets a controller asks for while it prepares (id, path).
struct AssetWish {
  std::string id;
  std::string path;
};
// One list for all controllers: each one that runs RequestAssets asks for every entry, whichever
// scene it belongs to.
inline std::vector<AssetWish>& Wishes() {
  static std::vector<AssetWish> wishes;
  return wishes;
}

// Self is not used in the body. It gives each scene a base class of its own, which can be
// registered under its own name.
template <class Self>
class RecordingController : public Kel::SceneManagement::BaseSceneControllerOf<GameContext, GamePresenter> {
 public:
  // Prefix of this controller's log entries; scene data can set it for GameScene and MenuScene,
  // where it is registered as a field.
  std::string label = "scene";
  Engine::Task<> RequestAssets() override {
    Call(label + ":RequestAssets");
    for (const auto& wish : Wishes()) RequestAsset<TestSettings>(wish.id, wish.path);
    // Makes the function a coroutine, though it waits for nothing: the requests are issued in one
    // go.
    co_return;
  }
  void Exit(bool reload) override {
    Call(label + (reload ? ":Exit true" : ":Exit false"));
    BaseSceneController::Exit(reload);
  }
  using BaseSceneController::GetRequestedAsset;
  using BaseSceneController::HasRequestedAsset;
  using BaseSceneController::RequestAsset;

 protected:
  void AfterPresenterInitialization() override { Call(label + ":AfterPresenterInitialization"); }
  // The suffix records whether IsEnter was already true when OnEnter ran, so a test can check that
  // order too.
  void OnEnter() override { Call(label + (IsEnter() ? ":OnEnter entered" : ":OnEnter")); }
};

class GameScene : public RecordingController<GameScene> {};
class MenuScene : public RecordingController<MenuScene> {};
// Named in scene data but never placed: the search still takes the first root controller.
class GhostScene : public RecordingController<GhostScene> {};

// Records what the context tells it, with the frame it happened in.
class RecordingLoadingScene : public Kel::SceneManagement::BaseLoadingScene {
 public:
  void StartLoading(Kel::SceneManagement::BaseContext& context) override {
    BaseLoadingScene::StartLoading(context);
    Call("loading:Start");
  }
  void LoadingProgress(float p) override { progress.push_back(p); }
  void EndLoading() override {
    Call("loading:End");
    // Removes the loading scene as soon as it is told that loading has ended.
    Despawn();
  }
  // Static, so the values can still be read after the loading scene has despawned itself.
  static inline std::vector<float> progress;
};

class RecordingTransition : public Kel::SceneManagement::NullSceneTransition {
 public:
  std::string label = "transition";
  void StartTransition() override {
    Call(label + ":Start");
    NullSceneTransition::StartTransition();
  }
};

// Makes the doubles known by name, so that scene and template data can refer to them by the
// strings given here.
inline void RegisterSceneTestTypes() {
  using namespace Kel::SceneManagement;
  Engine::RegisterEngineTypes();
  RegisterSceneManagementTypes(Engine::TypeRegistry::Instance());
  auto& r = Engine::TypeRegistry::Instance();
  r.Register<TestSettings>("Tests.TestSettings").Base<Engine::DataAsset>().Field("value", &TestSettings::value);
  r.Register<GameContext>("Tests.GameContext").Base<BaseContext>().Field("autoInitialize", &GameContext::autoInitialize);
  r.Register<GamePresenter>("Tests.GamePresenter").Base<Kel::UI::BaseScenePresenter>();
  // The label is inherited, so &GameScene::label is a pointer to a member of
  // RecordingController<GameScene>, the class being registered.
  r.Register<RecordingController<GameScene>>("Tests.GameSceneBase").Base<BaseSceneController>().Field("label", &GameScene::label);
  r.Register<RecordingController<MenuScene>>("Tests.MenuSceneBase").Base<BaseSceneController>().Field("label", &MenuScene::label);
  r.Register<GameScene>("Tests.GameScene").Base<RecordingController<GameScene>>();
  r.Register<MenuScene>("Tests.MenuScene").Base<RecordingController<MenuScene>>();
  // Registered directly under BaseSceneController and without a label field, unlike the two scenes
  // above.
  r.Register<GhostScene>("Tests.GhostScene").Base<BaseSceneController>();
  r.Register<RecordingLoadingScene>("Tests.RecordingLoadingScene").Base<BaseLoadingScene>();
  r.Register<RecordingTransition>("Tests.RecordingTransition").Base<NullSceneTransition>().Field("label", &RecordingTransition::label);
}

// A fresh engine, fresh services and an empty content root in the test's data folder.
class SceneTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    RegisterSceneTestTypes();
    // Drops services left over from before. The new fakes are not in the locator yet: a
    // GameContext or a derived fixture has to register them.
    Kel::Services::ServiceLocator::Clear();
    Services::pool = std::make_shared<FakePoolService>();
    Services::localization = std::make_shared<FakeLocalizationService>();
    Services::preInitializes = 0;
    Calls().clear();
    Wishes().clear();
    RecordingLoadingScene::progress.clear();
    UseTempContentRoot();
  }
  void TearDown() override {
    Kel::Services::ServiceLocator::Clear();
    KelTest::TearDown();
  }
  // The path is relative to the content root and includes the extension, whereas loading leaves it
  // out: "ui/hold.json" is loaded as "ui/hold".
  void Write(const std::string& relative, const std::string& text) { WriteContent(relative, text); }
  // Two calls in a row give the entries and then an empty list, so an empty result means nothing
  // was logged since the last call.
  static std::vector<std::string> Take() {
    auto out = Calls();
    Calls().clear();
    return out;
  }
};

}  // namespace SceneTests
