/*
 * Builds rectangles from their corners, moves them, tests points and other rectangles against them
 * and maps points to and from fractions of their size. Stored sizes may be negative; just the two
 * tests can be asked to straighten a copy first, and the original stays as it was.
 */
#include "engine/math/rect.hpp"

#include "engine/math/mathf.hpp"

namespace Engine {
namespace {

// Moves the corner by the negative size, then flips the sign, so both edges stay put: x = 5, width
// = -3 becomes x = 2, width = 3.
Rect Normalised(const Rect& r) {
  Rect out = r;
  if (out.width < 0) {
    out.x += out.width;
    out.width = -out.width;
  }
  if (out.height < 0) {
    out.y += out.height;
    out.height = -out.height;
  }
  return out;
}

}  // namespace

Rect Rect::MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
  return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
}

void Rect::SetCenter(const Vector2& center) {
  x = center.x - width * 0.5f;
  y = center.y - height * 0.5f;
}

void Rect::SetMinMax(const Vector2& min, const Vector2& max) { *this = MinMaxRect(min.x, min.y, max.x, max.y); }

// Without allowInverse a negative size matches no point: x = 5, width = -3 would need x >= 5 and x
// < 2.
bool Rect::Contains(const Vector2& point, bool allowInverse) const {
  const Rect r = allowInverse ? Normalised(*this) : *this;
  return point.x >= r.XMin() && point.x < r.XMax() && point.y >= r.YMin() && point.y < r.YMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
  const Rect a = allowInverse ? Normalised(*this) : *this;
  const Rect b = allowInverse ? Normalised(other) : other;
  return b.XMax() > a.XMin() && b.XMin() < a.XMax() && b.YMax() > a.YMin() && b.YMin() < a.YMax();
}

Vector2 Rect::PointToNormalized(const Rect& rect, const Vector2& point) {
  return Vector2(Mathf::InverseLerp(rect.XMin(), rect.XMax(), point.x),
                 Mathf::InverseLerp(rect.YMin(), rect.YMax(), point.y));
}

Vector2 Rect::NormalizedToPoint(const Rect& rect, const Vector2& normalized) {
  return Vector2(Mathf::Lerp(rect.XMin(), rect.XMax(), normalized.x),
                 Mathf::Lerp(rect.YMin(), rect.YMax(), normalized.y));
}

}  // namespace Engine
