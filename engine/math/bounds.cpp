/*
 * Keeps the box as centre and half size while working in corners: queries rebuild both corners
 * from Min() and Max(), and the Encapsulate calls merge corners and pass them to SetMinMax, which
 * turns them back into the stored form.
 */
#include "engine/math/bounds.hpp"

namespace Engine {

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  extents = (max - min) * 0.5f;
  center = min + extents;
}

bool Bounds::Contains(const Vector3& point) const {
  const Vector3 lo = Min(), hi = Max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z && point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vector3 aMin = Min(), aMax = Max(), bMin = other.Min(), bMax = other.Max();
  return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
         aMax.z >= bMin.z;
}

// A default box is a single point at the origin, so growing one keeps the origin inside.
void Bounds::Encapsulate(const Vector3& point) { SetMinMax(glm::min(Min(), point), glm::max(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) { SetMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max())); }

// Expand(2) adds 1 to each extent, so the size grows by 2 about a fixed centre.
void Bounds::Expand(float amount) { extents += Vector3(amount * 0.5f); }
void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

Vector3 Bounds::ClosestPoint(const Vector3& point) const { return glm::clamp(point, Min(), Max()); }

float Bounds::SqrDistance(const Vector3& point) const {
  const Vector3 d = ClosestPoint(point) - point;
  return glm::dot(d, d);
}

}  // namespace Engine
