/*
 * Serves random draws from one process-wide state that pairs a xorshift generator with a test
 * script. Both Range overloads ask TakeScripted first, fall back to the generator when the queue
 * is empty, and then record the draw if recording is on. Value and the two shape functions are
 * built on the float Range, so scripts and recording cover them too. A scripted draw does not
 * advance the generator.
 */
#include "engine/core/random.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {

constexpr int kDefaultSeed = 0x2545F491;

struct Xorshift128 {
  std::uint32_t x = 0, y = 0, z = 0, w = 0;

  // Unsigned arithmetic wraps, so overflow is defined. Seed 0 gives y = 1, so the state is never
  // all zero, from which Next would return 0 forever.
  void Seed(int seed) {
    x = static_cast<std::uint32_t>(seed);
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
  }
  std::uint32_t Next() {
    const std::uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ (t ^ (t >> 8));
    return w;
  }
};

struct RandomState {
  Xorshift128 generator;
  RandomScript script;
  // The same seed as Random::Reset, so a process that never seeds starts with the sequence a reset
  // gives.
  RandomState() { generator.Seed(kDefaultSeed); }
};

RandomState& State() {
  static RandomState state;
  return state;
}

std::string Describe(RandomDrawKind kind, double min, double max) {
  return std::string(kind == RandomDrawKind::Int ? "int" : "float") + " draw in " + std::to_string(min) + ".." +
         std::to_string(max);
}

float UnitFromGenerator() {
  // 23 random bits over 2^23 - 1 steps: 0 and 1 are both reachable and every step is exact.
  return static_cast<float>(State().generator.Next() & 0x7FFFFFu) / 8388607.0f;
}

}  // namespace

RandomScript& RandomScript::PushInt(int value) {
  queue_.push_back({RandomDrawKind::Int, static_cast<double>(value)});
  return *this;
}

RandomScript& RandomScript::PushFloat(float value) {
  queue_.push_back({RandomDrawKind::Float, static_cast<double>(value)});
  return *this;
}

// Also turns recording off; a test that records has to switch it on again after a clear or
// Random::Reset.
void RandomScript::Clear() {
  queue_.clear();
  draws_.clear();
  recording_ = false;
}

// Hands out the next scripted value for a draw of `kind`, or nothing when the queue is empty.
static bool TakeScripted(RandomScript::Entry& out, std::deque<RandomScript::Entry>& queue, RandomDrawKind kind,
                         double low, double high) {
  if (queue.empty()) return false;
  const auto entry = queue.front();
  // Both checks come before pop_front, so a draw that throws leaves its entry in the queue.
  if (entry.kind != kind)
    throw std::logic_error("Random script: the next scripted value is " +
                           std::string(entry.kind == RandomDrawKind::Int ? "an int" : "a float") +
                           " but the game made " + Describe(kind, low, high));
  if (entry.value < low || entry.value > high)
    throw std::logic_error("Random script: scripted value " + std::to_string(entry.value) + " is outside the " +
                           Describe(kind, low, high));
  queue.pop_front();
  out = entry;
  return true;
}

int Random::Range(int min, int max) {
  auto& s = State();
  int result = min;
  bool scripted = false;
  // Equal bounds take neither a scripted value nor a generator step, though the draw is still
  // recorded.
  if (min != max) {
    // Bounds of the possible results, inclusive: [min, max - 1] or [max + 1, min].
    const double low = max > min ? min : static_cast<double>(max) + 1;
    // Doubles hold every int exactly, and the - 1 and + 1 cannot overflow at the int limits.
    // Range(0, 10) allows 0 to 9; Range(5, 2) allows 3 to 5.
    const double high = max > min ? static_cast<double>(max) - 1 : min;
    RandomScript::Entry entry{};
    if (TakeScripted(entry, s.script.queue_, RandomDrawKind::Int, low, high)) {
      result = static_cast<int>(entry.value);
      scripted = true;
    } else {
      // 64 bits, as the span can exceed int. The product shifted down by 32 maps the 32-bit draw
      // onto 0 to span - 1: with span 10, a draw of 0x80000000 gives 5.
      const std::int64_t span = max > min ? static_cast<std::int64_t>(max) - min : static_cast<std::int64_t>(min) - max;
      const auto offset = static_cast<std::int64_t>(
          (static_cast<std::uint64_t>(s.generator.Next()) * static_cast<std::uint64_t>(span)) >> 32);
      result = static_cast<int>(max > min ? min + offset : min - offset);
    }
  }
  if (s.script.recording_)
    s.script.draws_.push_back({RandomDrawKind::Int, static_cast<double>(min), static_cast<double>(max),
                               static_cast<double>(result), scripted});
  return result;
}

float Random::Range(float min, float max) {
  auto& s = State();
  float result = 0;
  bool scripted = false;
  RandomScript::Entry entry{};
  // fmin and fmax order the bounds for the check, as callers may pass them either way round.
  // Unlike the int overload, equal bounds still consume a draw.
  if (TakeScripted(entry, s.script.queue_, RandomDrawKind::Float, std::fmin(min, max), std::fmax(min, max))) {
    result = static_cast<float>(entry.value);
    scripted = true;
  } else {
    // lerp gives exactly `max` at 1 and never leaves the bounds.
    result = std::lerp(min, max, UnitFromGenerator());
  }
  if (s.script.recording_) s.script.draws_.push_back({RandomDrawKind::Float, min, max, result, scripted});
  return result;
}

float Random::Value() { return Range(0.0f, 1.0f); }

// Leaves the script alone, so queued values still come before the new sequence.
void Random::InitState(int seed) { State().generator.Seed(seed); }

Vector2 Random::InsideUnitCircle() {
  // Square root of the radius draw keeps the points uniform over the area.
  const float angle = Value() * 2.0f * std::numbers::pi_v<float>;
  // Second draw, after the angle; a script must queue them in that order. Scripted 0 then 1 gives
  // the point (1, 0).
  const float radius = std::sqrt(Value());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vector3 Random::OnUnitSphere() {
  // A uniform height gives points uniform over the sphere's surface; r is the radius of the circle
  // at that height, about 0.8 for z = 0.6.
  const float z = Range(-1.0f, 1.0f);
  const float angle = Value() * 2.0f * std::numbers::pi_v<float>;
  const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

RandomScript& Random::Script() { return State().script; }

void Random::Reset() {
  auto& s = State();
  s.generator.Seed(kDefaultSeed);
  s.script.Clear();
}

}  // namespace Engine
