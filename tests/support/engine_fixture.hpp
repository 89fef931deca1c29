#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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

 private:
  std::shared_ptr<Engine::CaptureLogSink> log_;
  std::filesystem::path dataFolder_;
};

}  // namespace TestSupport
