/*
 * Gives each test an engine with known state and removes its traces afterwards. SetUp resets the
 * process state first, then puts the log sink, the folders, the registered types, the clock and
 * the device facts on top of that reset. Tests then write content under the data folder and
 * advance the simulated clock frame by frame through the step helpers.
 */
#include "tests/support/engine_fixture.hpp"

#include <atomic>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/application.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/player.hpp"
#include "engine/core/time.hpp"
#include "engine/registry/type_registry.hpp"
#include "engine/runtime/process_state.hpp"
#include "engine/runtime/register_engine_types.hpp"

namespace TestSupport {

void EngineTest::SetUp() {
  Engine::ResetProcessState();
  Engine::Log::SetConsoleOutput(false);
  log_ = std::make_shared<Engine::CaptureLogSink>();
  Engine::Log::AddCaptureSink(log_);
  // The counter and the process id keep folder names apart when a test repeats in one process or
  // when several test processes run side by side.
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dataFolder_ = std::filesystem::temp_directory_path() / "kel-tests" /
                (std::string(info->test_suite_name()) + "." + info->name() + "." +
                 std::to_string(::getpid()) + "." + std::to_string(counter++));
  std::filesystem::remove_all(dataFolder_);
  std::filesystem::create_directories(dataFolder_);
  Engine::Paths::SetDataFolder(dataFolder_);
  Engine::Paths::SetContentRoot(KEL_CONTENT_DIR);
  // Idempotent; every test can load templates that name engine components.
  Engine::RegisterEngineTypes();
  // Real time follows the simulated clock so nothing in a unit test depends on the wall clock.
  Engine::Time::SetRealtimeClock([] { return Engine::Time::UnscaledElapsed(); });
  Engine::DeviceFacts facts;
  facts.deviceUniqueIdentifier = "test-device-id";
  facts.platform = Engine::RuntimePlatform::LinuxEditor;
  Engine::Application::SetDevice(facts);
}

const std::filesystem::path& EngineTest::UseTempContentRoot() {
  contentRoot_ = dataFolder_ / "content";
  std::filesystem::create_directories(contentRoot_);
  Engine::Paths::SetContentRoot(contentRoot_);
  return contentRoot_;
}

void EngineTest::WriteContent(const std::string& relative, const std::string& text) {
  // The first write switches to the temporary root, so test files don't land in the
  // KEL_CONTENT_DIR folder that SetUp selected.
  if (contentRoot_.empty()) UseTempContentRoot();
  auto file = contentRoot_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

void EngineTest::StepFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Engine::Player::Step(dt);
}

void EngineTest::StepSeconds(double seconds, float dt) {
  // The small tolerance absorbs rounding in the summed frame times, so a sum that falls a hair
  // short of the end does not cost an extra frame.
  const double end = Engine::Time::UnscaledElapsed() + seconds - 1e-9;
  while (Engine::Time::UnscaledElapsed() < end) Engine::Player::Step(dt);
}

void EngineTest::TearDown() {
  Engine::ResetProcessState();
  std::error_code ec;
  // The error_code overload reports a failed removal through ec instead of throwing out of the
  // teardown.
  std::filesystem::remove_all(dataFolder_, ec);
}

}  // namespace TestSupport
