#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset.hpp"
#include "engine/math/bounds.hpp"
#include "engine/math/rect.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

// Up to four bones moving one vertex, with their weights (unused slots weigh 0).
struct BoneWeight {
  int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
  float weight0 = 0.0f, weight1 = 0.0f, weight2 = 0.0f, weight3 = 0.0f;
  bool operator==(const BoneWeight&) const = default;
};

// A bone of a sprite's rig, in the sprite's pixel space; parentId -1 for a root.
struct SpriteBone {
  std::string name;
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float length = 0.0f;
  int parentId = -1;
};

// A rectangle of a texture drawn as a quad: the rect in texture pixels, the pivot (normalized
// within the rect) that sits at the owner's origin, and the pixels-per-unit scale into world units.
class Sprite : public Asset {
 public:
  // Null, with a log line, when the texture is missing, the rect leaves the texture or ppu <= 0.
  // border: left, bottom, right, top in pixels (for sliced drawing).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                        const Vector2& pivot = Vector2(0.5f), float pixelsPerUnit = 100.0f,
                                        const Vector4& border = Vector4(0.0f));
  // The whole texture, centred pivot.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  const Rect& GetRect() const { return rect_; }
  const Rect& TextureRect() const { return rect_; }
  // Normalized pivot, and the same in pixels from the rect's lower-left corner.
  Vector2 PivotNormalized() const { return pivot_; }
  Vector2 PivotPixels() const { return pivot_ * rect_.Size(); }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  const Vector4& Border() const { return border_; }
  // Size in world units: rect size / pixels per unit.
  Vector2 Size() const { return rect_.Size() / pixelsPerUnit_; }
  // Local bounds around the pivot (z extent 0).
  Bounds LocalBounds() const;

  // Texel for normalized coordinates within the sprite's rect (0..1 each, lower-left origin).
  Color32 Sample(float u, float v) const;

  // The sprite's mesh: vertices in local units around the pivot and triangle indices. A quad over
  // the rect unless the geometry was overridden.
  const std::vector<Vector2>& Vertices() const { return vertices_; }
  const std::vector<uint16_t>& Triangles() const { return triangles_; }
  // Vertices in pixels of the rect (0..width, 0..height). Refused, with a log line and the mesh
  // unchanged, when a vertex leaves the rect, the index count is not a multiple of 3 or an index
  // names no vertex.
  bool OverrideGeometry(std::span<const Vector2> pixelVertices, std::span<const uint16_t> triangles);

  // Skinning data: one weight per vertex (or none), the rig and its bind poses.
  const std::vector<BoneWeight>& GetBoneWeights() const { return boneWeights_; }
  void SetBoneWeights(std::vector<BoneWeight> weights) { boneWeights_ = std::move(weights); }
  const std::vector<SpriteBone>& GetBones() const { return bones_; }
  void SetBones(std::vector<SpriteBone> bones) { bones_ = std::move(bones); }
  const std::vector<Matrix4x4>& GetBindPoses() const { return bindPoses_; }
  void SetBindPoses(std::vector<Matrix4x4> poses) { bindPoses_ = std::move(poses); }

 private:
  void SetQuadGeometry();

  std::vector<Vector2> vertices_;
  std::vector<uint16_t> triangles_;
  std::vector<BoneWeight> boneWeights_;
  std::vector<SpriteBone> bones_;
  std::vector<Matrix4x4> bindPoses_;
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f};
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_{0.0f};
};

}  // namespace Engine
