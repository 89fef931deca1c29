#include "engine/tween/tween_engine.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/math/quaternion.hpp"

namespace Engine::TweenDetail {
namespace {

constexpr int kCurveSamplesPerSegment = 16;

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

Vector3 PathData::Evaluate(const Sample* s, size_t n, float length, uint32_t& hint, float fraction) {
  if (n == 0) return Vector3(0.0f);
  if (length <= 0.0f || fraction <= 0.0f) return s[0].point;
  if (fraction >= 1.0f) return s[n - 1].point;
  const float target = fraction * length;
  // The first sample past the target, as the search below finds it: segment h holds it when the
  // sample before h is not past the target and h is (the lengths never decrease).
  const size_t last = n - 1;
  auto holds = [&](size_t h) { return h >= 1 && h <= last && s[h - 1].length <= target && target < s[h].length; };
  size_t j = hint;
  if (!holds(j) && !holds(++j)) {
    const Sample* it =
        std::upper_bound(s, s + n, target, [](float v, const Sample& sample) { return v < sample.length; });
    j = std::clamp<size_t>(static_cast<size_t>(it - s), 1, last);
  }
  hint = static_cast<uint32_t>(j);  // a hint only: one past 2^32 samples just searches again
  const float a = s[j - 1].length;
  const float b = s[j].length;
  const float t = b > a ? (target - a) / (b - a) : 0.0f;
  return s[j - 1].point + (s[j].point - s[j - 1].point) * t;
}

void WritePath(Transform& t, const PathData& path, float e) {
  const Vector3 p = path.Evaluate(e);
  if (path.local)
    t.SetLocalPosition(p);
  else
    t.SetPosition(p);
  if (path.options.lookAhead >= 0.0f) {
    float ahead = e + path.options.lookAhead;
    if (path.options.closed) ahead = ahead - std::floor(ahead);
    Vector3 dir = path.Evaluate(std::min(ahead, 1.0f)) - p;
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
