/*
 * Resets the static Engine::Random around each test and records its draws, so a test can push
 * values through Script(), call a helper, and compare DrawBounds() with the IntDraw and FloatDraw
 * ranges it expects.
 */
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/core/random.hpp"
#include "tests/support/kel_fixture.hpp"

namespace KelTests {

// One recorded draw as (kind, min, max).
struct RecordedDraw {
  Engine::RandomDrawKind kind;
  double min, max;
  friend bool operator==(const RecordedDraw&, const RecordedDraw&) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; the brackets
// mark the upper bound as exclusive.
inline void PrintTo(const RecordedDraw& b, std::ostream* os) {
  *os << (b.kind == Engine::RandomDrawKind::Int ? "int[" : "float[") << b.min << "," << b.max << ")";
}

// A fresh random source that records every draw, for checking which draws a helper makes.
class RandomRecordingTest : public TestSupport::KelTest {
 protected:
  void SetUp() override {
    KelTest::SetUp();
    Engine::Random::Reset();
    // Comes after the reset, so the recording starts with no earlier draws.
    Engine::Random::Script().SetRecording(true);
  }
  void TearDown() override {
    Engine::Random::Reset();
    KelTest::TearDown();
  }
  static Engine::RandomScript& Script() { return Engine::Random::Script(); }
  static const std::vector<Engine::RandomDraw>& Draws() { return Engine::Random::Script().Draws(); }

  using Bounds = RecordedDraw;
  // Keeps kind and range, in draw order.
  static std::vector<Bounds> DrawBounds() {
    std::vector<Bounds> out;
    for (const auto& d : Draws()) out.push_back({d.kind, d.min, d.max});
    return out;
  }
  static Bounds IntDraw(double min, double max) { return {Engine::RandomDrawKind::Int, min, max}; }
  static Bounds FloatDraw(double min, double max) { return {Engine::RandomDrawKind::Float, min, max}; }
};

}  // namespace KelTests
