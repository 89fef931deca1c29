#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/bounds.hpp"
#include "engine/math/color.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/material.hpp"
#include "engine/render/material_property_block.hpp"
#include "engine/render/sprite.hpp"

namespace Engine {

// World-space box of a local box under a transform matrix (the box of its eight corners).
Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local);

// Base of everything that draws: sorting, materials and bounds. Renderers hold data only; a
// backend reads them.
//
// Materials follow the shared/instance rule of the mobile engines: SharedMaterial() is the asset
// the renderer was given and may be used by many renderers; GetMaterial() makes a private copy the
// first time it is called on a slot and returns that copy from then on, so changing it never
// touches other renderers.
class Renderer : public Component {
 public:
  bool WantsFrameSteps() const override { return false; }

  int SortingLayerID() const { return sortingLayerId_; }
  // An unknown id or name is logged and falls back to Default.
  void SetSortingLayerID(int id);
  std::string SortingLayerName() const;
  void SetSortingLayerName(std::string_view name);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // Drawing position of the layer (its place in the layer list).
  int SortingLayerValue() const;

  std::shared_ptr<Material> SharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // This renderer's own copy of the first material (made on first call); null without a material.
  std::shared_ptr<Material> GetMaterial();
  // Uses `material` as this renderer's own, without copying it.
  void SetMaterial(std::shared_ptr<Material> material);
  // Own copies of every slot.
  std::vector<std::shared_ptr<Material>> GetMaterials();
  // Values laid over the material for this renderer alone: Get copies the current block into
  // `block` (replacing what it held), Set stores a copy (an empty block removes the overrides).
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = propertyBlock_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
  bool HasPropertyBlock() const { return !propertyBlock_.IsEmpty(); }

  // World-space box of what the renderer draws.
  Bounds GetBounds() const;
  virtual Bounds LocalBounds() const { return {}; }
  // Whether the renderer has anything to draw (a sprite, points, a mesh).
  virtual bool HasContent() const { return true; }
  // Active, enabled, with content, and passing the visibility test: the installed one, else the
  // main camera's culling mask and view; with neither everything counts as seen.
  bool IsVisible() const;
  // Installs the per-engine visibility test (null: back to the main camera's view).
  static void SetVisibilityTest(std::function<bool(const Bounds&)> test);

 private:
  int sortingLayerId_ = 0;
  int sortingOrder_ = 0;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> ownsMaterial_;
  MaterialPropertyBlock propertyBlock_;
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Draws a sprite as a quad around the transform's origin.
class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }
  SpriteDrawMode DrawMode() const { return drawMode_; }
  void SetDrawMode(SpriteDrawMode mode) { drawMode_ = mode; }
  // Simple mode: the sprite's size; sliced and tiled: the size set here (units).
  Vector2 Size() const;
  void SetSize(const Vector2& size) { size_ = size; }
  SpriteMaskInteraction MaskInteraction() const { return maskInteraction_; }
  void SetMaskInteraction(SpriteMaskInteraction m) { maskInteraction_ = m; }

  Bounds LocalBounds() const override;
  bool HasContent() const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::white;
  bool flipX_ = false;
  bool flipY_ = false;
  SpriteDrawMode drawMode_ = SpriteDrawMode::Simple;
  Vector2 size_{1.0f};
  SpriteMaskInteraction maskInteraction_ = SpriteMaskInteraction::None;
};

}  // namespace Engine
