/*
 * Checks who sees a log line: an attached sink gets it only while output is enabled and the line
 * reaches the minimum level, whereas the fixture's capture gets it in either case.
 */
#include "engine/core/log.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class LogTest : public TestSupport::EngineTest {};

TEST_F(LogTest, CaptureSeesLinesWhileOutputIsOffButSinksObeyFilter) {
  auto sink = std::make_shared<Engine::CaptureLogSink>();
  Engine::Log::AddSink(sink);
  Engine::Log::SetMinimumLevel(Engine::LogLevel::Warning);
  Engine::Log::Info("quiet");
  Engine::Log::Error("loud");
  EXPECT_FALSE(sink->Contains("quiet"));
  EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "loud"));

  // Error is above the Warning minimum set earlier, so only the switch can be what keeps this line
  // from the sink.
  Engine::Log::SetEnabled(false);
  Engine::Log::Error("off");
  EXPECT_FALSE(sink->Contains("off"));
  EXPECT_TRUE(LogCapture().Contains("off"));
  EXPECT_TRUE(LogCapture().Contains("quiet"));
}

TEST_F(LogTest, DebugLinesStayOutOfOutputUntilTheMinimumIsLowered) {
  auto sink = std::make_shared<Engine::CaptureLogSink>();
  Engine::Log::AddSink(sink);
  Engine::Log::Debug("trace");
  EXPECT_FALSE(sink->Contains("trace")) << "the default minimum is Info";
  EXPECT_TRUE(LogCapture().Contains(Engine::LogLevel::Debug, "trace"));
  // The new minimum holds for later lines; "trace" is not replayed to the sink.
  Engine::Log::SetMinimumLevel(Engine::LogLevel::Debug);
  Engine::Log::Debug("shown");
  EXPECT_TRUE(sink->Contains(Engine::LogLevel::Debug, "shown"));
}

}  // namespace
