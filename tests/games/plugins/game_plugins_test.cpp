#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_manager.hpp"
#include "engine/core/player.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "games/audio_service/bus_audio_service.hpp"
#include "games/audio_service/pause_audio_on_paused_plugin.hpp"
#include "games/game_data/game_data.hpp"
#include "games/messages/game_messages.hpp"
#include "games/plugins/game_plugin_installer.hpp"
#include "tests/games/games_fixture.hpp"

namespace GamesTests {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Task;
using Games::GamePaused;
using Games::GamePluginInstaller;
using Games::GameResumed;
using Quova::Events::AsyncBus::AsyncMessageBus;

// A game context reduced to what the plugins read; the test flips the start-up flag.
class FakeContext final : public Engine::Component, public Games::IGameContextView {
 public:
  bool initialized = false;
  std::shared_ptr<AsyncMessageBus> bus = std::make_shared<AsyncMessageBus>();
  std::shared_ptr<VisualFlow::Services::IAudioService> audio;
  std::shared_ptr<Games::GameData> data = Games::GameData::New();

  bool IsInitialized() const override { return initialized; }
  Quova::Events::AsyncBus::IAsyncSubscriber* EventSubscriber() const override { return bus.get(); }
  std::shared_ptr<VisualFlow::Services::IAudioService> AudioService() const override { return audio; }
  std::shared_ptr<Games::GameData> GameData() const override { return data; }
  bool WantsFrameSteps() const override { return false; }
};

struct Seen : Quova::Events::AsyncBus::IMessage {};

std::vector<std::string> phaseLog;

// Logs "<label>.<phase>" and, while installed, every Seen message it hears; can fail a phase.
class RecordingPlugin final : public Quova::Games::Plugins::MonoPlugin {
 public:
  std::string label;
  std::string failIn;
  Ref<FakeContext> context;

  Task<> Install() override {
    Log("Install");
    subscription = context->bus->Subscribe<Seen>([this](const Seen&, Engine::CancellationToken) {
      phaseLog.push_back(label + ".heard");
      return Task<>::CompletedTask();
    });
    co_return;
  }
  Task<> Uninstall() override {
    Log("Uninstall");
    if (subscription) subscription->Dispose();
    co_return;
  }
  Task<> Begin() override {
    Log("Begin");
    co_return;
  }
  Task<> End() override {
    Log("End");
    co_return;
  }

 private:
  void Log(const std::string& phase) {
    phaseLog.push_back(label + "." + phase);
    if (failIn == phase) throw std::runtime_error(label + " failed in " + phase);
  }
  std::shared_ptr<Engine::IDisposable> subscription;
};

class GamePluginInstallerTest : public GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    phaseLog.clear();
    context = SceneObject::Create("context")->AddComponent<FakeContext>();
  }

  // An installer with plugins A (on it) and B (on a child), created when its object turns on.
  Ref<GamePluginInstaller> Build(bool persistent, const std::string& failIn = "", const std::string& failing = "") {
    root = SceneObject::Create("plugins", nullptr, false);
    AddPlugin(root, "A");
    AddPlugin(SceneObject::Create("child", &root->GetTransform()), "B");
    for (auto& plugin : root->GetComponentsInChildren<RecordingPlugin>(true))
      if (plugin->label == failing) plugin->failIn = failIn;
    auto installer = root->AddComponent<GamePluginInstaller>();
    installer->gameContext = context;
    installer->persistent = persistent;
    root->SetActive(true);
    return installer;
  }
  void AddPlugin(const Ref<SceneObject>& object, std::string label) {
    auto plugin = object->AddComponent<RecordingPlugin>();
    plugin->label = std::move(label);
    plugin->context = context;
  }
  void Publish() { context->bus->PublishAsync(Seen{}).Forget(); }

  Ref<FakeContext> context;
  Ref<SceneObject> root;
};

// Until start-up ends no plugin is installed and a message reaches none; the frame after the
// flag is set every plugin is installed, then every plugin begun, in hierarchy order.
TEST_F(GamePluginInstallerTest, WaitsForInitialisationThenInstallsAndBeginsEachPlugin) {
  auto installer = Build(false);
  StepFrames(5);
  Publish();
  EXPECT_TRUE(phaseLog.empty());

  context->initialized = true;
  EXPECT_TRUE(phaseLog.empty());  // noticed on the next frame, not inside the assignment
  StepFrames(1);
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.Install", "B.Install", "A.Begin", "B.Begin"}));
  EXPECT_TRUE(installer->HasStarted());

  phaseLog.clear();
  Publish();
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.heard", "B.heard"}));
}

TEST_F(GamePluginInstallerTest, DestructionEndsThenUninstallsUnlessPersistent) {
  Build(false);
  context->initialized = true;
  StepFrames(1);
  phaseLog.clear();
  Engine::Object::DestroyImmediate(root);
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.End", "B.End", "A.Uninstall", "B.Uninstall"}));
  phaseLog.clear();
  Publish();
  EXPECT_TRUE(phaseLog.empty());

  // A persistent installer survives the scene change and keeps its plugins subscribed.
  phaseLog.clear();
  Build(true);
  StepFrames(1);
  SceneObject::DontDestroyOnLoad(context->SceneObjectRef());  // the real context survives too
  Engine::Player::CurrentWorld().ReplaceActiveScene(
      std::make_unique<Engine::Scene>("next", Engine::Player::CurrentWorld().NextSceneHandle()));
  StepFrames(1);
  ASSERT_TRUE(root);
  phaseLog.clear();
  Publish();
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.heard", "B.heard"}));
  phaseLog.clear();
  Engine::Object::DestroyImmediate(root);
  EXPECT_TRUE(phaseLog.empty());
}

// Destroyed before start-up ended: nothing was installed, so nothing is ended, and a later
// initialisation installs nothing.
TEST_F(GamePluginInstallerTest, AnInstallerGoneBeforeInitialisationNeverInstalls) {
  Build(false);
  StepFrames(2);
  Engine::Object::DestroyImmediate(root);
  context->initialized = true;
  StepFrames(3);
  EXPECT_TRUE(phaseLog.empty());
}

TEST_F(GamePluginInstallerTest, AFailingPluginStopsTheSequenceThereAndIsLogged) {
  struct Case {
    std::string phase;
    std::vector<std::string> expected;
  };
  for (const Case& c :
       {Case{"Install", {"A.Install", "B.Install"}}, Case{"Begin", {"A.Install", "B.Install", "A.Begin", "B.Begin"}}}) {
    phaseLog.clear();
    // B fails, A first: for Install nothing is begun; for Begin both were installed.
    Build(false, c.phase, "B");
    context->initialized = true;
    StepFrames(1);
    EXPECT_EQ(phaseLog, c.expected) << c.phase;
    EXPECT_TRUE(LogCapture().Contains("B failed in " + c.phase)) << c.phase;
    Engine::Object::DestroyImmediate(root);
    context->initialized = false;
  }
}

class PauseAudioPluginTest : public GamePluginInstallerTest {
 protected:
  Ref<Games::AudioService::PauseAudioOnPausedPlugin> Installed() {
    context->audio = std::make_shared<Games::AudioService::BusAudioService>();
    auto plugin = SceneObject::Create("audio")->AddComponent<Games::AudioService::PauseAudioOnPausedPlugin>();
    plugin->gameContext = context;
    EXPECT_TRUE(plugin->Install().IsCompletedSuccessfully());
    return plugin;
  }
  static float Bus(const char* name) { return Engine::AudioManager::GetBusVolume(name); }
};

// Pause mutes both buses; resume sets each from the record's switch, whatever it was before
// the pause, so a switched-off bus stays off.
TEST_F(PauseAudioPluginTest, PauseMutesBothBusesAndResumeRestoresThemFromTheRecord) {
  struct Case {
    bool sound, music;
  };
  auto plugin = Installed();
  for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    context->data->Sound = c.sound;
    context->data->Music = c.music;
    context->audio->SetSoundVol(100.0f);
    context->audio->SetMusicVol(100.0f);
    context->bus->PublishAsync(GamePaused{}).Forget();
    EXPECT_EQ(Bus("SFX"), 0.0f);
    EXPECT_EQ(Bus("Music"), 0.0f);
    context->bus->PublishAsync(GameResumed{}).Forget();
    EXPECT_EQ(Bus("SFX"), c.sound ? 100.0f : 0.0f) << c.sound << c.music;
    EXPECT_EQ(Bus("Music"), c.music ? 100.0f : 0.0f) << c.sound << c.music;
  }

  // Uninstalled: a pause no longer reaches it.
  EXPECT_TRUE(plugin->Uninstall().IsCompletedSuccessfully());
  context->data->Sound = true;
  context->audio->SetSoundVol(100.0f);
  context->bus->PublishAsync(GamePaused{}).Forget();
  EXPECT_EQ(Bus("SFX"), 100.0f);
}

TEST_F(PauseAudioPluginTest, WithoutAnAudioServiceOrRecordNothingChangesOrFails) {
  Installed();
  auto audio = context->audio;
  context->data = nullptr;
  context->bus->PublishAsync(GamePaused{}).Forget();
  context->bus->PublishAsync(GameResumed{}).Forget();
  EXPECT_EQ(Bus("SFX"), 0.0f);  // muted; the resume has no switches to restore from
  EXPECT_TRUE(LogCapture().Contains("no player record"));

  context->audio = nullptr;
  audio->SetSoundVol(100.0f);
  EXPECT_TRUE(context->bus->PublishAsync(GamePaused{}).IsCompletedSuccessfully());
  EXPECT_EQ(Bus("SFX"), 100.0f);
}

}  // namespace
}  // namespace GamesTests
