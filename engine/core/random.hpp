#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/math/vector.hpp"

namespace Engine {

enum class RandomDrawKind { Int, Float };

// One draw as the random source saw it: its kind, bounds and result.
struct RandomDraw {
  RandomDrawKind kind = RandomDrawKind::Float;
  double min = 0;
  double max = 0;
  double result = 0;
  bool scripted = false;
};

// Test control of the random source: queued results are handed to the next draws in order (an
// int draw must meet a queued int, a float draw a queued float, and the value must lie within the
// draw's bounds; anything else is a test bug and throws std::logic_error). With recording on,
// every draw is kept.
class RandomScript {
 public:
  RandomScript& PushInt(int value);
  RandomScript& PushFloat(float value);
  size_t Pending() const { return queue_.size(); }
  void SetRecording(bool on) { recording_ = on; }
  bool Recording() const { return recording_; }
  const std::vector<RandomDraw>& Draws() const { return draws_; }
  void Clear();

  struct Entry {
    RandomDrawKind kind;
    double value;
  };

 private:
  friend class Random;
  std::deque<Entry> queue_;
  std::vector<RandomDraw> draws_;
  bool recording_ = false;
};

// The engine's global random source: xorshift128 (Marsaglia, 2003), seeded by InitState with the
// Mersenne-Twister style spread s[i+1] = s[i] * 1812433253 + 1, so a seed gives the same sequence
// on every platform and compiler. Main thread only.
class Random {
 public:
  // [min, max); min when min == max; when max < min, a value in (max, min].
  static int Range(int min, int max);
  // [min, max] with both ends possible (order of the bounds does not matter).
  static float Range(float min, float max);
  // [0, 1] with both ends possible.
  static float Value();
  static void InitState(int seed);

  // A point inside (or on) the unit circle / on the unit sphere; each uses float draws.
  static Vector2 InsideUnitCircle();
  static Vector3 OnUnitSphere();

  static RandomScript& Script();
  // A fresh source: the default seed, no script, no record.
  static void Reset();
};

}  // namespace Engine
