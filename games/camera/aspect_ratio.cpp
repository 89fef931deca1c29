#include "games/camera/aspect_ratio.hpp"

#include <cfenv>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/format.hpp"
#include "engine/core/log.hpp"

namespace Games::Camera {

namespace {

bool UsableScreen(float width, float height) {
  return std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f;
}

// Halves to even, as the classifier's rounding is specified (the default rounding mode).
double RoundHalfEven(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::nearbyint(value * scale) / scale;
}

struct Bucket {
  float lower;
  float upper;
  float x;
  float y;
};

// Contiguous: each lower bound is the previous upper bound; the bounds are floats so that a ratio
// of exactly 0.42 or 0.7 lands where a single-precision comparison puts it.
constexpr Bucket kBuckets[] = {
    {0.35f, 0.42f, 9.0f, 22.0f}, {0.42f, 0.44f, 9.0f, 21.0f}, {0.44f, 0.46f, 9.0f, 20.0f}, {0.46f, 0.5f, 18.0f, 39.0f},
    {0.5f, 0.56f, 9.0f, 18.0f},  {0.56f, 0.6f, 9.0f, 16.0f},  {0.6f, 0.7f, 2.0f, 3.0f},
};

// Every finite ratio has a b at or below 200 within 0.005 of a whole number, so the search
// ends long before this; the cap only keeps a rounding surprise from looping for ever.
constexpr int kMaxDenominator = 1000;

}  // namespace

bool AspectRatio::GetAspectRatio(float width, float height, Engine::Vector2& ratio) {
  ratio = Engine::Vector2(1.0f, 1.0f);
  if (!UsableScreen(width, height)) return false;
  const float r = width / height;
  for (const auto& bucket : kBuckets) {
    if (r >= bucket.lower && r < bucket.upper) {
      ratio = Engine::Vector2(bucket.x, bucket.y);
      return true;
    }
  }
  if (r >= 0.7f) {
    ratio = Engine::Vector2(3.0f, 4.0f);
    return true;
  }
  return false;
}

Engine::Vector2Int AspectRatio::GetAspectRatio(float width, float height, bool debug) {
  if (!UsableScreen(width, height)) {
    Engine::Log::Error(Engine::Format("Aspect ratio of an unusable screen ({0}x{1}): no ratio", width, height));
    return {0, 0};
  }
  const float f = width / height;
  for (int b = 1; b <= kMaxDenominator; ++b) {
    const float v = f * static_cast<float>(b);
    const double whole = RoundHalfEven(v, 0);
    if (RoundHalfEven(v, 2) != whole) continue;
    if (whole > static_cast<double>(INT_MAX)) break;
    if (debug) {
      Engine::Log::Info(Engine::Format("Aspect ratio is {0}:{1} (Resolution: {2}x{3})", v, b, width, height));
    }
    return {static_cast<int>(whole), b};
  }
  Engine::Log::Error(Engine::Format("Aspect ratio of {0}x{1} has no small whole-number form", width, height));
  return {0, 0};
}

}  // namespace Games::Camera
