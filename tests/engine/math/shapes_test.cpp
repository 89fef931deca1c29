/*
 * Pins down the edge rules of the colour, rectangle and box types with small literal values. The
 * cases centre on where the types differ: a rectangle leaves out its far edges and does not
 * overlap a neighbour it touches, while a box includes its faces and does intersect one. The
 * colour cases go from text or floats to bytes and back, and check that rejected text leaves the
 * output alone.
 */
#include <gtest/gtest.h>

#include "engine/math/bounds.hpp"
#include "engine/math/color.hpp"
#include "engine/math/rect.hpp"

namespace {

using Engine::Bounds;
using Engine::Color;
using Engine::Color32;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;
namespace ColorUtility = Engine::ColorUtility;

TEST(Color, HexRoundTripAndRejects) {
  const char* codes[] = {"#000000", "#FFFFFF", "#FF8000", "#12AB34", "#0A0B0C80", "#FFFFFF00"};
  for (const char* code : codes) {
    Color c;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString(code, c)) << code;
    const std::string hex(code + 1);
    // Six digits mean no alpha was given, so the length picks the formatter that reproduces the
    // input without its leading #.
    EXPECT_EQ(hex.size() == 6 ? ColorUtility::ToHtmlStringRGB(c) : ColorUtility::ToHtmlStringRGBA(c), hex);
  }
  Color c;
  // Each short digit is doubled: f, 0, a become FF, 00, AA, or 255, 0, 170, and the absent alpha
  // becomes 255.
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("#f0a", c));
  EXPECT_EQ(Color32(c), Color32(255, 0, 170, 255));
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("#ff000080", c));
  EXPECT_EQ(Color32(c), Color32(255, 0, 0, 128));

  const Color before = Color::magenta;
  for (const char* bad : {"", "#", "FF0000", "#FF000", "#GG0000", "#FF0000FF00", "# FF0000"}) {
    // The output starts with a known colour so that a partial write before the rejection would
    // show.
    Color out = before;
    EXPECT_FALSE(ColorUtility::TryParseHtmlString(bad, out)) << bad;
    EXPECT_EQ(out, before) << bad;
  }
}

TEST(Color, ByteConversionClampsAndRounds) {
  // Out-of-range channels clamp to 0 or 255, and 0.5 * 255 = 127.5 rounds up to 128.
  EXPECT_EQ(Color32(Color(2.0f, -1.0f, 0.5f, 1.0f)), Color32(255, 0, 128, 255));
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color::clear), "00000000");
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(Rect, ContainmentIsHalfOpenAndOverlapIsStrict) {
  const Rect r(0, 0, 10, 5);
  struct Case {
    Vector2 point;
    bool inside;
  } cases[] = {{{0, 0}, true}, {{9.99f, 4.99f}, true}, {{10, 2}, false}, {{5, 5}, false}, {{-0.01f, 1}, false}};
  for (const auto& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;

  // The negative size spans the same area from the opposite corner. It contains points only when
  // the second argument allows inverted rectangles.
  const Rect flipped(10, 5, -10, -5);
  EXPECT_FALSE(flipped.Contains({5, 2}));
  EXPECT_TRUE(flipped.Contains({5, 2}, true));

  EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));  // only touching
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
  EXPECT_EQ(r.Center(), Vector2(5, 2.5f));
  // The y ratio is 10 / 5 = 2, clamped to 1.
  EXPECT_EQ(Rect::PointToNormalized(r, {5, 10}), Vector2(0.5f, 1.0f));
  EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 0.2f}), Vector2(5, 1));
}

TEST(Bounds, ContainmentEncapsulationAndClosestPoint) {
  // The arguments are centre and full size, so the box reaches 1, 2 and 3 from the centre.
  Bounds b(Vector3(0), Vector3(2, 4, 6));
  EXPECT_EQ(b.Min(), Vector3(-1, -2, -3));
  EXPECT_TRUE(b.Contains({1, 2, 3}));  // faces count
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
  EXPECT_TRUE(b.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching faces
  EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.5f, 0, 0), Vector3(2, 2, 2))));
  // Each axis clamps on its own: 5 to 1, 0 stays, -10 to -3.
  EXPECT_EQ(b.ClosestPoint({5, 0, -10}), Vector3(1, 0, -3));
  EXPECT_EQ(b.ClosestPoint({0.5f, 0.5f, 0.5f}), Vector3(0.5f, 0.5f, 0.5f));

  b.Encapsulate(Vector3(3, 0, 0));
  EXPECT_EQ(b.Min(), Vector3(-1, -2, -3));
  EXPECT_EQ(b.Max(), Vector3(3, 2, 3));
  b.Encapsulate(Bounds(Vector3(0, 0, 10), Vector3(2)));
  EXPECT_EQ(b.Max(), Vector3(3, 2, 11));
  // The amount is added to the full size, not to each side: (4, 4, 14) becomes (6, 6, 16).
  b.Expand(2);
  EXPECT_EQ(b.Size(), Vector3(6, 6, 16));
}

}  // namespace
