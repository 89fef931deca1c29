#pragma once
#include "engine/math/vector.hpp"

namespace Engine {

// Axis-aligned 2D rectangle: position of the minimum corner plus size (y grows upwards).
struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  Rect(const Vector2& position, const Vector2& size) : Rect(position.x, position.y, size.x, size.y) {}

  static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax);

  float XMin() const { return x; }
  float YMin() const { return y; }
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vector2 Position() const { return Vector2(x, y); }
  Vector2 Min() const { return Vector2(XMin(), YMin()); }
  Vector2 Max() const { return Vector2(XMax(), YMax()); }
  Vector2 Size() const { return Vector2(width, height); }
  Vector2 Center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }
  void SetCenter(const Vector2& center);
  // Moves the edges, keeping the opposite ones in place.
  void SetMinMax(const Vector2& min, const Vector2& max);

  // Min edges inclusive, max edges exclusive, so that tiled rects never both claim a point. With
  // allowInverse a rect of negative width or height is treated as its normalised form.
  bool Contains(const Vector2& point, bool allowInverse = false) const;
  // True when the interiors overlap (touching edges do not count).
  bool Overlaps(const Rect& other, bool allowInverse = false) const;

  // Point to [0, 1] coordinates inside the rect (clamped), and back.
  static Vector2 PointToNormalized(const Rect& rect, const Vector2& point);
  static Vector2 NormalizedToPoint(const Rect& rect, const Vector2& normalized);

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine
