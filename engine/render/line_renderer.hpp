#pragma once
#include <vector>

#include "engine/render/renderer.hpp"

namespace Engine {

// A polyline through points, with width and colour running from start to end.
class LineRenderer : public Renderer {
 public:
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  // Growing adds points at the origin; negative counts are treated as 0.
  void SetPositionCount(int count);
  // Index out of range: log line, nothing changes (Get returns zero).
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& GetPositions() const { return positions_; }

  float StartWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float EndWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  float WidthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
  // Width at a fraction t of the line (0 start, 1 end).
  float WidthAt(float t) const;
  const Color& StartColor() const { return startColor_; }
  void SetStartColor(const Color& c) { startColor_ = c; }
  const Color& EndColor() const { return endColor_; }
  void SetEndColor(const Color& c) { endColor_ = c; }
  bool UseWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool on) { useWorldSpace_ = on; }
  bool Loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  int NumCornerVertices() const { return numCornerVertices_; }
  void SetNumCornerVertices(int n) { numCornerVertices_ = n; }
  int NumCapVertices() const { return numCapVertices_; }
  void SetNumCapVertices(int n) { numCapVertices_ = n; }

  // Points in world space, whichever space they are stored in.
  std::vector<Vector3> WorldPositions() const;

  // In local space; with world-space points GetBounds is still right because LocalBounds is
  // expressed back in the transform's space.
  Bounds LocalBounds() const override;
  bool HasContent() const override { return positions_.size() >= 2; }

 private:
  std::vector<Vector3> positions_;
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  float widthMultiplier_ = 1.0f;
  Color startColor_ = Color::white;
  Color endColor_ = Color::white;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  int numCornerVertices_ = 0;
  int numCapVertices_ = 0;
};

}  // namespace Engine
