/*
 * Checks in which order plugins are collected and run through their phases, and how delays,
 * failures and object lifetime affect that. TestPlugin writes each phase it enters to the shared
 * phaseLog, so comparing that list shows the order across the whole object tree. An installer
 * collects its plugins in its creation step, which runs only on an active object, so tests add the
 * plugins first or keep the root inactive until the tree is complete. MonoPluginInstaller runs a
 * phase when called, while PluginAutoInstaller starts Install itself on creation. The last test
 * builds the same setup from a template.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/core/player.hpp"
#include "engine/registry/type_builder.hpp"
#include "engine/runtime/register_engine_types.hpp"
#include "engine/tasks/async.hpp"
#include "engine/templates/instantiate.hpp"
#include "engine/templates/template.hpp"
#include "quova/plugins/mono_plugin_installer.hpp"
#include "quova/plugins/plugin_auto_installer.hpp"
#include "quova/plugins/register_plugin_types.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Task;
using Quova::Games::Plugins::MonoPlugin;
using Quova::Games::Plugins::MonoPluginInstaller;
using Quova::Games::Plugins::PluginAutoInstaller;

// Global and shared by the plugins of a test, so it outlives each fixture and has to be cleared in
// SetUp.
std::vector<std::string> phaseLog;

// Logs "<label>.<phase>"; can fail a phase (in its task, or by throwing from the call) or wait
// for a few seconds in Install.
class TestPlugin final : public MonoPlugin {
 public:
  std::string label;
  std::string failIn;
  bool throwFromCall = false;
  double installSeconds = 0.0;

  Task<> Install() override { return Enter("Install"); }
  Task<> Uninstall() override { return Enter("Uninstall"); }
  Task<> Begin() override { return Enter("Begin"); }
  Task<> End() override { return Enter("End"); }

 private:
  // This is a plain function, so its throw leaves the call before a task exists and before
  // anything is logged. Run is a coroutine, so its throw ends up in the returned task, after the
  // log entry was made.
  Task<> Enter(const char* phase) {
    if (throwFromCall && failIn == phase) throw std::runtime_error(label + " threw");
    return Run(phase);
  }
  // Takes the phase by value so that the coroutine keeps its own copy across the delay. A
  // reference would point to a temporary string that is gone once the caller continues.
  Task<> Run(std::string phase) {
    phaseLog.push_back(label + "." + phase);
    if (failIn == phase) throw std::runtime_error(label + " failed");
    if (phase == "Install" && installSeconds > 0) co_await Engine::Async::Delay(installSeconds);
  }
};

class PluginInstallerTest : public TestSupport::QuovaTest {
 protected:
  void SetUp() override {
    QuovaTest::SetUp();
    phaseLog.clear();
  }

  static Ref<TestPlugin> AddPlugin(const Ref<SceneObject>& object, std::string label) {
    // The label is set only after the component has been added, so an installer that runs on
    // creation must be added later than the plugins, or else its log entries would lack their
    // labels.
    auto plugin = object->AddComponent<TestPlugin>();
    plugin->label = std::move(label);
    return plugin;
  }
  static Ref<SceneObject> Child(const Ref<SceneObject>& parent, std::string name, bool active = true) {
    return SceneObject::Create(std::move(name), &parent->GetTransform(), active);
  }
  // Plugins A (root), B (first child), C (child of B), D (second child), a plugin on an inactive
  // child and a disabled plugin E after D. The installer comes last, so it sees them all.
  Ref<SceneObject> BuildTree() {
    auto root = SceneObject::Create("root");
    AddPlugin(root, "A");
    auto first = Child(root, "first");
    AddPlugin(first, "B");
    AddPlugin(Child(first, "deep"), "C");
    auto second = Child(root, "second");
    AddPlugin(second, "D");
    AddPlugin(second, "E")->SetEnabled(false);
    AddPlugin(Child(root, "off", false), "Hidden");
    return root;
  }
};

TEST_F(PluginInstallerTest, EveryPhaseWalksTheActiveHierarchyInOrder) {
  auto root = BuildTree();
  auto installer = root->AddComponent<MonoPluginInstaller>();
  // Five means A to E: the disabled E is collected, while Hidden is left out because its object is
  // inactive.
  ASSERT_EQ(installer->Modules().size(), 5u);

  // Uninstall is expected in the same order as Install, not reversed.
  for (const char* phase : {"Install", "Begin", "End", "Uninstall"}) {
    phaseLog.clear();
    Task<> task = std::string(phase) == "Install"   ? installer->Install()
                  : std::string(phase) == "Begin"   ? installer->Begin()
                  : std::string(phase) == "End"     ? installer->End()
                                                    : installer->Uninstall();
    EXPECT_TRUE(task.IsCompletedSuccessfully()) << phase;
    std::vector<std::string> expected;
    for (const char* label : {"A", "B", "C", "D", "E"}) expected.push_back(std::string(label) + "." + phase);
    EXPECT_EQ(phaseLog, expected);
  }
}

TEST_F(PluginInstallerTest, AnInstallerWithoutPluginsCompletesAtOnce) {
  auto installer = SceneObject::Create("empty")->AddComponent<MonoPluginInstaller>();
  EXPECT_TRUE(installer->Install().IsCompletedSuccessfully());
  EXPECT_TRUE(installer->End().IsCompletedSuccessfully());
}

TEST_F(PluginInstallerTest, APhaseBeforeCollectionFailsWithoutCallingAnyPlugin) {
  auto root = SceneObject::Create("root", nullptr, false);
  AddPlugin(root, "A");
  auto installer = root->AddComponent<MonoPluginInstaller>();  // inactive: not created yet
  // The failure comes back inside the task and not as a throw from Install, so a caller that
  // ignores the task does not see it here.
  Task<> task = installer->Install();
  EXPECT_TRUE(task.IsFaulted());
  EXPECT_THROW(task.GetResult(), Engine::NullReferenceException);
  EXPECT_TRUE(phaseLog.empty());
}

TEST_F(PluginInstallerTest, AWaitingPluginDelaysTheOnesAfterIt) {
  auto root = SceneObject::Create("root");
  AddPlugin(root, "A");
  AddPlugin(root, "B")->installSeconds = 2.0;
  AddPlugin(root, "C");
  auto installer = root->AddComponent<MonoPluginInstaller>();

  Task<> task = installer->Install();
  // A finishes synchronously, and B logs its entry before it starts to wait, so both are present
  // while C has not been called.
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.Install", "B.Install"}));
  // B waits for 2.0 s: after 1.9 s nothing has changed, and after 2.1 s in total C has run and the
  // phase is complete.
  StepSeconds(1.9);
  EXPECT_EQ(phaseLog.size(), 2u);
  StepSeconds(0.2);
  EXPECT_EQ(phaseLog.back(), "C.Install");
  EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(PluginInstallerTest, AFailingInstallStopsThePhase) {
  struct Case {
    bool throwFromCall;
  };
  // A plugin may fail inside its task or throw from the call itself. The installer has to turn
  // both into a faulted task of its own, so its callers need only one way of handling errors.
  for (Case c : {Case{false}, Case{true}}) {
    phaseLog.clear();
    auto root = SceneObject::Create("root");
    AddPlugin(root, "A");
    auto failing = AddPlugin(root, "B");
    failing->failIn = "Install";
    failing->throwFromCall = c.throwFromCall;
    AddPlugin(root, "C");
    auto installer = root->AddComponent<MonoPluginInstaller>();

    Task<> task = installer->Install();
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), std::runtime_error);
    std::vector<std::string> expected{"A.Install"};
    // Only a failure inside the task leaves an entry for B. In neither case may C appear.
    if (!c.throwFromCall) expected.push_back("B.Install");
    EXPECT_EQ(phaseLog, expected) << "throwFromCall=" << c.throwFromCall;
  }
}

TEST_F(PluginInstallerTest, AutoInstallerInstallsOnCreationAndUninstallsOnDestruction) {
  auto root = SceneObject::Create("root", nullptr, false);
  AddPlugin(root, "A");
  AddPlugin(Child(root, "child"), "B");
  root->AddComponent<PluginAutoInstaller>();
  // Nothing was installed while the root was inactive. Activation runs the creation step, which
  // collects A and B and installs them before SetActive returns.
  root->SetActive(true);
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.Install", "B.Install"}));

  phaseLog.clear();
  // Uninstall runs during the destruction and has finished when this call returns, so the plugins,
  // including B on the child object, must still be callable at that point.
  Engine::Object::DestroyImmediate(root);
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.Uninstall", "B.Uninstall"}));
}

TEST_F(PluginInstallerTest, AFailingAutoInstallIsLoggedAsUnobserved) {
  auto root = SceneObject::Create("root", nullptr, false);
  AddPlugin(root, "A")->failIn = "Install";
  AddPlugin(root, "B");
  root->AddComponent<PluginAutoInstaller>();
  root->SetActive(true);
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.Install"}));
  // No caller receives the auto-installer's task, so the failure shows up in the log and does not
  // come out of SetActive.
  EXPECT_TRUE(LogCapture().Contains("A failed"));
}

TEST_F(PluginInstallerTest, APersistentAutoInstallerSurvivesSceneLoadsAndNeverUninstalls) {
  auto root = SceneObject::Create("root");
  AddPlugin(root, "A");
  // The root is already active, so the installation happens inside this call. The argument makes
  // the installer persistent.
  root->AddComponent<PluginAutoInstaller>(true);
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.Install"}));

  Engine::Player::CurrentWorld().ReplaceActiveScene(
      std::make_unique<Engine::Scene>("next", Engine::Player::CurrentWorld().NextSceneHandle()));
  StepFrames(1);
  EXPECT_TRUE(root);
  Engine::Object::DestroyImmediate(root);
  // The log was not cleared after the installation, so the single entry shows that neither the
  // scene change nor the destruction ran Uninstall.
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.Install"}));
}

}  // namespace

namespace {

// Adds the registrations that templates depend on. A template names components and fields by
// strings, so TestPlugin needs a registered name, base and label field before it can be built from
// one.
class PluginTemplateTest : public PluginInstallerTest {
 protected:
  void SetUp() override {
    PluginInstallerTest::SetUp();
    Engine::RegisterEngineTypes();
    Quova::Games::Plugins::RegisterPluginTypes(Engine::TypeRegistry::Instance());
    Engine::TypeRegistry::Instance()
        .Register<TestPlugin>("Tests.TestPlugin")
        .Base<MonoPlugin>()
        .Field("label", &TestPlugin::label);
  }
};

// A template is built inactive and switched on at the end, so the installer's creation step runs
// before its children are marked active; it must still collect the active ones.
TEST_F(PluginTemplateTest, AnInstantiatedAutoInstallerCollectsItsActiveChildren) {
  const char* text = R"({"name": "Plugins", "components": [
      {"type": "Tests.TestPlugin", "fields": {"label": "A"}},
      {"type": "Quova.Games.Plugins.PluginAutoInstaller", "fields": {"persistent": true}}],
    "children": [
      {"name": "ads", "components": [{"type": "Tests.TestPlugin", "fields": {"label": "B"}}]},
      {"name": "off", "active": false, "components": [{"type": "Tests.TestPlugin", "fields": {"label": "Hidden"}}]}]})";
  std::string error;
  auto source = Engine::Template::Parse(Engine::Json::parse(text), "plugins.json", error);
  ASSERT_TRUE(source) << error;
  auto copy = Engine::Instantiate(*source);
  ASSERT_TRUE(copy);
  // A sits on the root and B on an active child. Hidden is skipped because the template marks its
  // object inactive, although the whole copy was inactive while it was being built.
  EXPECT_EQ(phaseLog, (std::vector<std::string>{"A.Install", "B.Install"}));
  auto installer = copy->GetComponent<PluginAutoInstaller>();
  ASSERT_TRUE(installer);
  EXPECT_TRUE(installer->persistent);
}

}  // namespace
