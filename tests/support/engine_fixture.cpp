#include "tests/support/engine_fixture.hpp"

#include <atomic>
#include <string>
#include <unistd.h>

#include "engine/core/paths.hpp"

namespace TestSupport {

void EngineTest::SetUp() {
  Engine::Log::ResetToDefaults();
  Engine::Log::SetConsoleOutput(false);
  log_ = std::make_shared<Engine::CaptureLogSink>();
  Engine::Log::AddCaptureSink(log_);
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dataFolder_ = std::filesystem::temp_directory_path() / "kel-tests" /
                (std::string(info->test_suite_name()) + "." + info->name() + "." +
                 std::to_string(::getpid()) + "." + std::to_string(counter++));
  std::filesystem::remove_all(dataFolder_);
  std::filesystem::create_directories(dataFolder_);
  Engine::Paths::SetDataFolder(dataFolder_);
  Engine::Paths::SetContentRoot(KEL_CONTENT_DIR);
}

void EngineTest::TearDown() {
  Engine::Log::ResetToDefaults();
  std::error_code ec;
  std::filesystem::remove_all(dataFolder_, ec);
}

}  // namespace TestSupport
