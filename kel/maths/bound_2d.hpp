#pragma once
#include "engine/math/vector.hpp"

namespace Kel::Maths {

// An axis-aligned 2D range; edges count as inside.
struct Bound2D {
  float XLow = 0.0f;
  float XHigh = 0.0f;
  float YLow = 0.0f;
  float YHigh = 0.0f;

  constexpr Bound2D() = default;
  constexpr Bound2D(float xLow, float xHigh, float yLow, float yHigh)
      : XLow(xLow), XHigh(xHigh), YLow(yLow), YHigh(yHigh) {}

  // The all-zero range. Read-only: a shared zero that anyone could change would leak one
  // caller's edits into every other user.
  static const Bound2D& Zero() {
    static constexpr Bound2D zero{};
    return zero;
  }

  void Set(float xLow, float xHigh, float yLow, float yHigh) {
    XLow = xLow;
    XHigh = xHigh;
    YLow = yLow;
    YHigh = yHigh;
  }
  void Copy(const Bound2D& bounds) { *this = bounds; }

  float Width() const { return XHigh - XLow; }
  float Height() const { return YHigh - YLow; }
  Engine::Vector2 Center() const { return {(XLow + XHigh) / 2.0f, (YLow + YHigh) / 2.0f}; }
  float CenterX() const { return (XLow + XHigh) / 2.0f; }

  // z is ignored.
  bool Contains(const Engine::Vector3& position) const {
    return XLow <= position.x && position.x <= XHigh && YLow <= position.y && position.y <= YHigh;
  }
  bool Contains(const Engine::Vector2& position) const { return Contains(Engine::Vector3(position, 0.0f)); }

  friend constexpr bool operator==(const Bound2D&, const Bound2D&) = default;
};

}  // namespace Kel::Maths
