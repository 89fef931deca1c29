#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.hpp"

namespace TestSupport {

// Base fixture for every test that touches the engine: a fresh engine, a captured log and a
// private data folder per test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Steps `frames` frames of `dt` seconds each on the simulated clock.
  static void StepFrames(int frames, float dt = kFrame);
  // Steps frames of `dt` until at least `seconds` of unscaled time have passed.
  static void StepSeconds(double seconds, float dt = kFrame);
  static constexpr float kFrame = 1.0f / 60.0f;

  Engine::CaptureLogSink& LogCapture() { return *log_; }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  // Points the content root at an empty folder inside the test's data folder and returns it.
  const std::filesystem::path& UseTempContentRoot();
  // Writes a file under the temporary content root (folders made as needed).
  void WriteContent(const std::string& relative, const std::string& text);
  const std::filesystem::path& ContentRoot() const { return contentRoot_; }

 private:
  std::shared_ptr<Engine::CaptureLogSink> log_;
  std::filesystem::path dataFolder_;
  std::filesystem::path contentRoot_;
};

}  // namespace TestSupport
