/*
 * Drives the module installers with fake modules that log their start and end and can suspend for
 * a number of frames or fail. A test puts an installer and its modules under an inactive root,
 * switches the root on so that the installer collects them, and then steps frames to let suspended
 * modules resume. The shared call log shows the order, and that a module starts only after the one
 * before it has ended.
 */
#include "kel/module/module_installer.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/tasks/async.hpp"
#include "tests/support/kel_fixture.hpp"

namespace {

using Engine::LogLevel;
using Engine::Ref;
using Engine::SceneObject;
using namespace Kel::Module;

// Points at the running fixture's log. SetUp sets it before any module can run and TearDown clears
// it, since the vector dies with the fixture.
std::vector<std::string>* gCalls = nullptr;

// Takes `frames` frames to install and to uninstall; frames < 0 fails at once.
class TestModule : public MonoModule {
 public:
  void Setup(std::string name, int frames) {
    name_ = std::move(name);
    frames_ = frames;
  }
  Engine::Task<> Install() override { return Run("install"); }
  Engine::Task<> Uninstall() override { return Run("uninstall"); }

 private:
  // The text is taken by value because it has to live in the coroutine across the delay, after the
  // caller's argument is gone.
  Engine::Task<> Run(std::string what) {
    gCalls->push_back(name_ + ":" + what + ":start");
    // Throws after the start entry, so a broken module leaves a start without an end. Inside a
    // coroutine the exception ends up in the task instead of leaving through the call.
    if (frames_ < 0) throw std::runtime_error(name_ + " broke");
    // With 0 frames nothing suspends, and the module finishes within the call that started it.
    if (frames_ > 0) co_await Engine::Async::DelayFrame(frames_);
    gCalls->push_back(name_ + ":" + what + ":end");
  }
  std::string name_;
  int frames_ = 0;
};

class ModuleInstallerTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    gCalls = &calls;
    // Installer on an inactive root, so the modules are in place when it is created.
    root = SceneObject::Create("Modules", nullptr, false);
  }
  void TearDown() override {
    gCalls = nullptr;
    KelTest::TearDown();
  }
  // A null parent stands for the fixture's root.
  void AddModule(Engine::Transform* parent, const std::string& name, int frames) {
    auto go = SceneObject::Create(name, parent ? parent : &root->GetTransform());
    go->AddComponent<TestModule>()->Setup(name, frames);
  }
  std::vector<std::string> calls;
  Ref<SceneObject> root;
};

TEST_F(ModuleInstallerTest, InstallAndUninstallWalkTheModulesInHierarchyOrderOneAfterAnother) {
  auto installer = root->AddComponent<MonoModuleInstaller>();
  AddModule(nullptr, "A", 2);
  AddModule(nullptr, "B", 1);
  auto off = SceneObject::Create("Off", &root->GetTransform(), false);
  AddModule(&off->GetTransform(), "Hidden", 0);  // under a switched-off object: not collected
  root->SetActive(true);
  ASSERT_EQ(installer->Modules().size(), 2u);

  auto install = installer->Install();
  EXPECT_EQ(calls, (std::vector<std::string>{"A:install:start"}));  // B waits for A
  EXPECT_FALSE(installer->IsInstallingCompleted());
  // A needs two frames and B one after it, so four steps leave one to spare.
  StepFrames(4);
  ASSERT_TRUE(install.IsCompletedSuccessfully());
  EXPECT_TRUE(installer->IsInstallingCompleted());

  calls.clear();
  auto uninstall = installer->Uninstall();
  StepFrames(4);
  EXPECT_TRUE(uninstall.IsCompletedSuccessfully());
  EXPECT_EQ(calls, (std::vector<std::string>{"A:uninstall:start", "A:uninstall:end", "B:uninstall:start",
                                             "B:uninstall:end"}));  // same order, not reversed
  // Uninstalling does not take the completed flag back.
  EXPECT_TRUE(installer->IsInstallingCompleted());
}

TEST_F(ModuleInstallerTest, InstallerWithoutModulesCompletesAtOnce) {
  auto installer = root->AddComponent<MonoModuleInstaller>();
  root->SetActive(true);
  auto install = installer->Install();
  EXPECT_TRUE(install.IsCompletedSuccessfully());
  EXPECT_TRUE(installer->IsInstallingCompleted());
}

TEST_F(ModuleInstallerTest, FailingModuleEndsTheWalk) {
  auto installer = root->AddComponent<MonoModuleInstaller>();
  AddModule(nullptr, "A", 0);
  AddModule(nullptr, "Broken", -1);
  AddModule(nullptr, "C", 0);
  root->SetActive(true);
  auto install = installer->Install();
  // None of these modules waits, so the walk is over when Install returns and no frame has to be
  // stepped. C is never started, and A is not uninstalled again.
  EXPECT_TRUE(install.IsFaulted());
  EXPECT_FALSE(installer->IsInstallingCompleted());
  EXPECT_EQ(calls, (std::vector<std::string>{"A:install:start", "A:install:end", "Broken:install:start"}));
}

TEST_F(ModuleInstallerTest, AutoInstallerInstallsOnCreationAndReportsFailuresToTheLog) {
  auto installer = root->AddComponent<AutoModuleInstaller>();
  AddModule(nullptr, "A", 1);
  root->SetActive(true);
  // Nobody calls Install here: switching the root on creates the installer, which starts A before
  // a frame has passed.
  EXPECT_EQ(calls, (std::vector<std::string>{"A:install:start"}));
  StepFrames(2);
  EXPECT_TRUE(installer->IsInstallingCompleted());

  // The automatic installer hands its task to no caller, so the log is where the failure shows. It
  // gets a root of its own because the first one is already active.
  auto broken = SceneObject::Create("Broken", nullptr, false);
  broken->AddComponent<AutoModuleInstaller>();
  AddModule(&broken->GetTransform(), "X", -1);
  broken->SetActive(true);
  StepFrames(1);
  EXPECT_TRUE(LogCapture().Contains("X broke"));
}

}  // namespace
