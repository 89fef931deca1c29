#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/registry/type_builder.hpp"
#include "games/game_scene/game_scene.hpp"
#include "games/messages/game_messages.hpp"
#include "games/remote_level/level_repository.hpp"
#include "games/tracking/tracking_contracts.hpp"
#include "kel/event_system/messenger.hpp"
#include "kel/pooling/internal_pool_service.hpp"
#include "kel/pooling/pool_manager.hpp"
#include "kel/save_load/i_save_manager.hpp"
#include "kel/services/service_locator.hpp"
#include "kel/ui/base_scene_presenter.hpp"
#include "quova/events/async_bus/async_message_bus.hpp"
#include "tests/games/games_fixture.hpp"
#include "tests/support/game_neighbour_fakes.hpp"
#include "tests/support/recording_services.hpp"
#include "visualflow/actions/visual_action.hpp"
#include "visualflow/hints/base_hint.hpp"

namespace GameSceneTests {

// Stands in for the HUD's countdown running out: the step announces the failure as the HUD does.
class FailLevel : public VisualFlow::Actions::VisualAction {
 protected:
  // Listeners run inside the broadcast, so the failure has been handled by the time this step
  // completes and the sequence moves on.
  Engine::Task<> OnExecuting(Engine::CancellationToken) override {
    Kel::EventSystem::Messenger::Broadcast<>("lvfalse");
    co_return;
  }
};

// Hints are created from JSON and the tests hold no pointer to them, so the count is static and
// shared by all instances. SetUp resets it to zero, otherwise it would carry over from one test to
// the next.
class CountingHint : public VisualFlow::Hints::BaseHint {
 public:
  static inline int shown = 0;

 protected:
  Engine::Task<> OnExecuting(Engine::CancellationToken) override {
    ++shown;
    co_return;
  }
};

// Keeps nothing and counts requests: `saves` goes up for both the plain and the asynchronous save,
// so a test can compare the count before and after an action whichever path was taken.
class CountingSaveManager final : public Kel::SaveLoad::ISaveManager {
 public:
  void SetDisableAsync(bool) override {}
  bool DisableAsync() const override { return true; }
  bool NeedRecoverFromCorruptedSave() const override { return false; }
  void AddSaveLoadStrategy(std::shared_ptr<Kel::SaveLoad::IGameSaver>,
                           std::shared_ptr<Kel::SaveLoad::IGameLoader>) override {}
  void Save() override { ++saves; }
  // The callback runs before this returns, so code waiting for the save continues within the same
  // call and no frame has to be stepped. An empty callback is skipped, because invoking an empty
  // std::function throws.
  void SaveAsync(std::function<void()> onComplete) override {
    ++saves;
    if (onComplete) onComplete();
  }
  void Load() override {}
  void LoadAsync(std::function<void()> onComplete) override {
    if (onComplete) onComplete();
  }
  std::shared_ptr<Kel::SaveLoad::IGameSaver> GetSaver(int) const override { return nullptr; }
  std::shared_ptr<Kel::SaveLoad::IGameLoader> GetLoader(int) const override { return nullptr; }
  std::string GetRawFileContent() const override { return {}; }
  void ParseRootToSaveFile(const Kel::SaveLoad::ISaveRoot&, int) override {}
  int saves = 0;
};

// Answers the keys it holds; any other key has no value, so the scene uses its built-in default.
class MapConfig final : public Quova::Configs::IConfigProvider {
 public:
  Engine::Event<>& OnFetchSuccess() override { return onFetchSuccess_; }
  std::unique_ptr<Quova::Configs::IConfigValue> GetValue(std::string_view key) const override {
    // The map is looked up at every call, so a test may change `values` after the scene was
    // entered. The key is copied into a std::string because this map's default comparison cannot
    // search by string_view.
    auto it = values.find(std::string(key));
    if (it == values.end()) return nullptr;
    return std::make_unique<Value>(it->second);
  }
  Engine::Task<> SetDefaultValues(std::shared_ptr<Quova::Configs::IConfigBlueprint>) override {
    return Engine::Task<>::CompletedTask();
  }
  Engine::Task<> Fetch() override { return Engine::Task<>::CompletedTask(); }
  std::map<std::string, float> values;

 private:
  class Value final : public Quova::Configs::IConfigValue {
   public:
    explicit Value(float value) : value_(value) {}
    float Float() const override { return value_; }
    // The cast drops the fraction, so 2.0 reads as 2 and 2.9 would read as 2 too.
    std::int32_t Int() const override { return static_cast<std::int32_t>(value_); }
    std::string String() const override { return std::to_string(value_); }
    bool Boolean() const override { return value_ != 0.0f; }

   private:
    float value_;
  };
  Engine::Event<> onFetchSuccess_;
};

// The game presenter's boot: builds the recording screens and passes its gate.
class TestGamePresenter : public Kel::UI::BaseScenePresenter, public Games::IGameScenePresenter {
 public:
  // Creates the four screens on this object, keeps typed pointers for the tests and hands the same
  // instances to the base presenter. The gate is passed last, so the screens are registered before
  // the boot can finish.
  Engine::Task<> StartLoadingScene() override {
    auto self = Engine::RefTo<Kel::UI::BaseScenePresenter>(this);
    auto transform = GetSceneObject().TransformRef();
    hud = std::make_shared<TestSupport::RecordingGameplayViewPresenter>(self, transform);
    win = std::make_shared<TestSupport::RecordingWinViewPresenter>(self, transform);
    lose = std::make_shared<TestSupport::RecordingLoseViewPresenter>(self, transform);
    home = std::make_shared<TestSupport::RecordingHomeViewPresenter>(self, transform);
    // The four pointers have different types; the vector of base pointers converts them so that
    // one loop can register them.
    for (const std::shared_ptr<Kel::UI::BaseViewPresenter>& p :
         std::vector<std::shared_ptr<Kel::UI::BaseViewPresenter>>{hud, win, lose, home})
      AddViewPresenter(p);
    return boot.Pass();
  }
  std::shared_ptr<TestSupport::RecordingGameplayViewPresenter> hud;
  std::shared_ptr<TestSupport::RecordingWinViewPresenter> win;
  std::shared_ptr<TestSupport::RecordingLoseViewPresenter> lose;
  std::shared_ptr<TestSupport::RecordingHomeViewPresenter> home;
  TestSupport::FakeGate boot;
};

// A level template: the level player over a sequence of `steps` (JSON of child objects), and an
// optional hint player whose one hint is about the step with id "hold".
inline std::string LevelJson(const std::string& name, const std::string& steps, bool withHint = false) {
  // Components refer to each other by id: the level player names "timeline", and the timeline
  // starts the action with id "script", which is the sequence built below. Changing an id means
  // changing it at both ends.
  std::string components = R"({"type": "Games.LevelPlayer", "fields": {"timeline": "timeline"}},
    {"type": "VisualFlow.Timelines.Timeline", "id": "timeline", "fields": {"startingAction": "script"}})";
  // `steps` is pasted unescaped between the brackets of the children array, so it must be a
  // comma-separated list of JSON objects without a trailing comma. The sequence's steps are these
  // child objects.
  std::string children =
      R"({"name": "Script", "components": [{"type": "VisualFlow.ControlFlow.Sequence", "id": "script"}],
    "children": [)" +
      steps + "]}";
  // The hint refers to an action with id "hold", so it belongs with kHoldSteps or kFailSteps,
  // which declare that id; kWinSteps does not.
  if (withHint) {
    components += R"(, {"type": "Games.HintPlayer", "fields": {"hints": ["hint"]}})";
    children +=
        R"(, {"name": "Hint", "components": [{"type": "Tests.CountingHint", "id": "hint", "fields": {"hintedAction": "hold"}}]})";
  }
  return R"({"name": ")" + name + R"(", "components": [)" + components + R"(], "children": [)" + children + "]}";
}

// The 100 ms wait leaves the level running for a few frames, so a test can look at the started
// level before the script wins it.
inline const char* kWinSteps =
    R"({"name": "Wait", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "fields": {"ms": 100}}]},
    {"name": "Win", "components": [{"type": "Games.Actions.LevelComplete"}]})";
// The wait lasts 1,000,000 ms, or 1000 seconds, far longer than the tests step. Such a level stays
// in play until a test ends it with a broadcast.
inline const char* kHoldSteps =
    R"({"name": "Hold", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "id": "hold", "fields": {"ms": 1000000}}]})";
// The long hold after the failure keeps the sequence from running out, so the level is still in
// play once it has failed.
inline const char* kFailSteps =
    R"({"name": "Wait", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "fields": {"ms": 100}}]},
    {"name": "Fail", "components": [{"type": "Tests.FailLevel"}]},
    {"name": "Hold", "components": [{"type": "VisualFlow.ControlFlow.WaitMs", "id": "hold", "fields": {"ms": 1000000}}]})";

// An entered game scene over two small catalogues, with recording screens, ads, bus and save.
// Normal: 1 win, 2 hold (with a hint), 3 hold, 4 win, 5 a missing template, 6 fail.
// Premium: 1 hold, 2 hold, 3 win.
class GameSceneTest : public GamesTests::GamesTest {
 protected:
  // The order matters: types are registered and templates written before anything can load them,
  // listeners are added before the scene can signal, and Enter comes last, once the scene has its
  // presenter and services.
  void SetUp() override {
    GamesTest::SetUp();
    auto& registry = Engine::TypeRegistry::Instance();
    registry.Register<FailLevel>("Tests.FailLevel").Base<VisualFlow::Actions::VisualAction>();
    registry.Register<CountingHint>("Tests.CountingHint").Base<VisualFlow::Hints::BaseHint>();
    CountingHint::shown = 0;
    UseTempContentRoot();
    WriteContent("levels/win1.json", LevelJson("Level_win1", kWinSteps));
    WriteContent("levels/hold2.json", LevelJson("Level_hold2", kHoldSteps, true));
    WriteContent("levels/hold3.json", LevelJson("Level_hold3", kHoldSteps));
    WriteContent("levels/win4.json", LevelJson("Level_win4", kWinSteps));
    WriteContent("levels/fail6.json", LevelJson("Level_fail6", kFailSteps));
    WriteContent("premium/p1.json", LevelJson("Premium_1", kHoldSteps));
    WriteContent("premium/p2.json", LevelJson("Premium_2", kHoldSteps));
    WriteContent("premium/p3.json", LevelJson("Premium_3", kWinSteps));

    auto keeperObject = Engine::SceneObject::Create("Pools");
    keeperObject->AddComponent<Kel::Pooling::PoolManager>();
    Kel::Services::ServiceLocator::Register<Kel::Pools::IPoolService>(
        std::make_shared<Kel::Pooling::InternalPoolService>());
    // Records each spawn by its plain name, in spawn order. A null object is noted as "?" so that
    // it still shows up in a comparison.
    Kel::Pooling::PoolManager::OnSpawnEvent().Add(Engine::Delegate<void(Engine::Ref<Engine::SceneObject>)>(
        [this](Engine::Ref<Engine::SceneObject> go) { spawned.push_back(go ? Plain(go->Name()) : "?"); }));

    // A row's position is its level order, counted from 1. Only L1 carries steps, hearts and a
    // countdown (3, 1 and 30 seconds), which the start test reads back from the HUD. L5 points at
    // an address for which no content is written.
    normal = Catalogue({{"L1", "levels/win1", 3, 1, 30.0f},
                        {"L2", "levels/hold2", 0, 0, 0.0f},
                        {"L3", "levels/hold3", 0, 0, 0.0f},
                        {"L4", "levels/win4", 0, 0, 0.0f},
                        {"L5", "levels/missing", 0, 0, 0.0f},
                        {"L6", "levels/fail6", 0, 0, 0.0f}});
    premium = Catalogue(
        {{"P1", "premium/p1", 0, 0, 0.0f}, {"P2", "premium/p2", 0, 0, 0.0f}, {"P3", "premium/p3", 0, 0, 0.0f}});
    // The tutorial and the rating prompt are held at zero, so that starts and wins run straight
    // through. The tests about them raise these values to 1.
    config->values = {{"show_tutorial", 0.0f}, {"rating_popup", 0.0f}};
    data->SetLastCompletedLevelOrder(0);
    data->SetLevelTop(1);

    // The returned subscriptions are kept so that TearDown can dispose them; their handlers
    // capture this fixture.
    subscriptions.push_back(bus->Subscribe<Games::LevelStarted>(Record<Games::LevelStarted>("started")));
    subscriptions.push_back(bus->Subscribe<Games::LevelCompleted>(Record<Games::LevelCompleted>("completed")));
    subscriptions.push_back(
        bus->Subscribe<Games::Tracking::LevelFailed>(Record<Games::Tracking::LevelFailed>("failed")));
    // The name is captured by value because the callback runs after the loop has ended. It points
    // to a string literal, which lives as long as the program.
    for (const char* name : {"lvcomplete", "resetprogressbar"})
      Kel::EventSystem::Messenger::AddListener<>(
          name, Kel::EventSystem::Callback<>([this, name] { hub.emplace_back(name); }), true);
    // The argument is written into the entry, so showing and hiding can be told apart as
    // "showgameplayelement true" and "showgameplayelement false".
    Kel::EventSystem::Messenger::AddListener<bool>(
        "showgameplayelement", Kel::EventSystem::Callback<bool>([this](bool show) {
          hub.push_back(std::string("showgameplayelement ") + (show ? "true" : "false"));
        }),
        true);

    auto canvas = Engine::SceneObject::CreateUI("Canvas");
    presenter = canvas->AddComponent<TestGamePresenter>();
    scene = Engine::SceneObject::Create("GameScene")->AddComponent<Games::GameScene>();
    scene->_scenePresenter = presenter;
    scene->UseServices(Services());
    scene->Enter();
  }
  // Subscriptions go first, since their handlers write into this fixture's vectors. The base
  // teardown runs last, mirroring SetUp.
  void TearDown() override {
    for (auto& s : subscriptions) s->Dispose();
    Kel::Services::ServiceLocator::RemoveService<Kel::Pools::IPoolService>();
    GamesTest::TearDown();
  }

  // Builds a new bundle around the same shared fakes on each call, so a test can fill in one more
  // field, such as DialogManager, and pass it to UseServices again while its recordings continue.
  // The publisher comes from bus.get(), which shares no ownership, so the `bus` member has to
  // outlive its use by the scene.
  Games::GameSceneServices Services() {
    Games::GameSceneServices s;
    s.GameData = data;
    s.SaveManager = save;
    s.AudioService = audio;
    s.Config = config;
    s.LevelRepository = normal;
    s.PremiumLevelRepository = premium;
    s.EventPublisher = bus.get();
    s.Ads = ads;
    s.CollapsibleBanner = collapsible;
    return s;
  }

  struct Row {
    std::string id, address;
    int step, live;
    float countDown;
  };
  // Fills two lists in step, one with level content and one with the play order. Both take the
  // address from the same row, and the rows' sequence becomes the level order.
  static std::shared_ptr<Games::RemoteLevel::SheetLevelRepository> Catalogue(const std::vector<Row>& rows) {
    std::vector<std::shared_ptr<Games::LevelRepoData>> content;
    std::vector<std::shared_ptr<Games::SheetLevelOrderData>> order;
    for (const auto& r : rows) {
      content.push_back(GamesTests::Content(r.id, r.address, r.step, r.live, r.countDown));
      order.push_back(GamesTests::Order(r.address));
    }
    return std::make_shared<Games::RemoteLevel::SheetLevelRepository>(GamesTests::Rows(content), order);
  }

  template <class T>
  Quova::Events::AsyncBus::AsyncHandler<T> Record(std::string what) {
    // `what` is copied into the handler, which outlives this call. The handler returns a completed
    // task, so recording never holds up the publisher; a started message for level 2 becomes
    // "started 2".
    return Quova::Events::AsyncBus::AsyncHandler<T>([this, what](const T& message, Engine::CancellationToken) {
      int order = 0;
      // The requires test asks whether LevelOrder can be called. For a message where it is a field
      // the call would not compile, so the other branch is chosen and this one is discarded.
      if constexpr (requires { message.LevelOrder(); })
        order = message.LevelOrder();
      else
        order = message.LevelOrder;  // the failed message carries a field
      published.push_back(what + " " + std::to_string(order));
      return Engine::Task<>::CompletedTask();
    });
  }

  // The three senders below reach the scene as the game does, through the hub. Listeners run
  // inside the call, so effects that need no loading can be asserted on the next line.
  static void Broadcast(const char* name) { Kel::EventSystem::Messenger::Broadcast<>(name); }
  static void Play(int order) { Kel::EventSystem::Messenger::Broadcast<int>("playlv", order); }
  static void PlayPremium(int order) { Kel::EventSystem::Messenger::Broadcast<int>("playpremiumlevel", order); }
  std::string RootName() const { return scene->LevelRoot() ? Plain(scene->LevelRoot()->Name()) : "none"; }
  // A spawned copy's name without the copy mark.
  static std::string Plain(std::string name) {
    const std::string mark = "(Clone)";
    // The size is checked first because the subtraction is unsigned and would wrap for a name
    // shorter than the mark. "Level_win1(Clone)" has 17 characters and the mark 7, so the
    // comparison starts at 10 and the name is cut to "Level_win1".
    if (name.size() >= mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
      name.resize(name.size() - mark.size());
    return name;
  }

  std::shared_ptr<Games::GameData> data = Games::GameData::New();
  std::shared_ptr<CountingSaveManager> save = std::make_shared<CountingSaveManager>();
  std::shared_ptr<TestSupport::RecordingAudioService> audio = std::make_shared<TestSupport::RecordingAudioService>();
  std::shared_ptr<MapConfig> config = std::make_shared<MapConfig>();
  std::shared_ptr<Games::RemoteLevel::SheetLevelRepository> normal;
  std::shared_ptr<Games::RemoteLevel::SheetLevelRepository> premium;
  std::shared_ptr<Quova::Events::AsyncBus::AsyncMessageBus> bus =
      std::make_shared<Quova::Events::AsyncBus::AsyncMessageBus>();
  std::shared_ptr<TestSupport::RecordingAdAdapter> ads = std::make_shared<TestSupport::RecordingAdAdapter>();
  std::shared_ptr<TestSupport::RecordingCollapsible> collapsible =
      std::make_shared<TestSupport::RecordingCollapsible>();
  std::vector<std::shared_ptr<Engine::IDisposable>> subscriptions;

  // These references do not keep their objects alive; they test false once the object is
  // destroyed.
  Engine::Ref<TestGamePresenter> presenter;
  Engine::Ref<Games::GameScene> scene;
  std::vector<std::string> published;  // bus messages: "started 2", "completed 1", "failed 2"
  std::vector<std::string> hub;        // the scene's event-hub answers
  std::vector<std::string> spawned;    // names of the objects the pools handed out
};

}  // namespace GameSceneTests
