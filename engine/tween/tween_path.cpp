/*
 * Turns waypoints into a curve measured by distance and places a transform on it. Build lays out
 * the points, samples them into short straight pieces and stores the running length at each
 * sample; FindSegment searches such lengths for the piece that holds a given distance. WritePath
 * evaluates the path at a progress value and can also turn the transform towards a point further
 * on.
 */
#include "engine/tween/tween_engine.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

namespace Engine::TweenDetail {
namespace {

constexpr int kCurveSamplesPerSegment = 16;

// Gives p1 at t = 0 and p2 at t = 1, so the curve passes through its points; p0 and p3 only shape
// the bend.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

}  // namespace

void PathData::Build(const Vector3& start) {
  points.clear();
  points.push_back(start);
  points.insert(points.end(), waypoints.begin(), waypoints.end());
  if (options.closed && points.size() > 1) points.push_back(start);
  std::vector<Vector3> curve;
  const auto& p = points;
  const size_t n = p.size();
  if (options.type == PathType::Linear || n < 2) {
    curve = p;
  } else {
    // Closed paths wrap their control points; open ones repeat the end points.
    auto at = [&](long i) -> const Vector3& {
      if (options.closed) {
        // For points A, B, C, A, m is 3: index -1 becomes 2 (C) and index 4 becomes 1 (B), so the
        // join bends smoothly.
        const long m = static_cast<long>(n) - 1;  // last point repeats the first
        return p[static_cast<size_t>(((i % m) + m) % m)];
      }
      return p[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    curve.push_back(p[0]);
    for (long i = 0; i + 1 < static_cast<long>(n); ++i)
      for (int s = 1; s <= kCurveSamplesPerSegment; ++s)
        curve.push_back(
            CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), static_cast<float>(s) / kCurveSamplesPerSegment));
  }
  samples.assign(curve.size(), Sample{Vector3(0.0f), 0.0f});
  for (size_t i = 0; i < curve.size(); ++i) {
    samples[i].point = curve[i];
    if (i > 0) samples[i].length = samples[i - 1].length + glm::length(curve[i] - curve[i - 1]);
  }
  length = samples.empty() ? 0.0f : samples.back().length;
}

// Needs n of at least 2. With lengths 0, 2, 5, a target of 2 gives 2; a target of 5 runs off the
// end and is clamped to 2.
size_t PathData::FindSegment(const Sample* s, size_t n, float target) {
  // The first sample past the target.
  const Sample* it =
      std::upper_bound(s, s + n, target, [](float v, const Sample& sample) { return v < sample.length; });
  return std::clamp<size_t>(static_cast<size_t>(it - s), 1, n - 1);
}

void WritePath(Transform& t, const PathData& path, float e) {
  const Vector3 p = path.Evaluate(e);
  if (path.local)
    t.SetLocalPosition(p);
  else
    t.SetPosition(p);
  if (path.options.lookAhead >= 0.0f) {
    float ahead = e + path.options.lookAhead;
    // On a closed path 0.95 plus 0.1 wraps to 0.05; an open path stops at 1.
    if (path.options.closed) ahead = ahead - std::floor(ahead);
    Vector3 dir = path.Evaluate(std::min(ahead, 1.0f)) - p;
    // At the end of an open path both points coincide, and normalizing a zero vector gives no
    // direction, so the old rotation stays.
    if (glm::dot(dir, dir) > 1e-12f) {
      const Quaternion look = Quat::LookRotation(glm::normalize(dir));
      if (path.local)
        t.SetLocalRotation(look);
      else
        t.SetRotation(look);
    }
  }
}

}  // namespace Engine::TweenDetail
