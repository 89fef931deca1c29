#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/texture.hpp"
#include "engine/scratch_card/scratch_mask.hpp"
#include "engine/touch/touch_selectable.hpp"

namespace Engine {

class SpriteRenderer;

// Erase rubs the surface away; restore starts from a fully rubbed mask and rubs it back.
enum class ScratchMode { Erase = 0, Restore = 1 };
// How the surface is drawn: a sprite renderer seen through a camera.
enum class ScratchCardRenderType { SpriteRenderer = 0 };

// What the card needs to turn finger positions into mask pixels.
struct ScratchData {
  // Null: the main camera at the time of painting.
  Ref<Camera> camera;
};

// A scratch card: a CPU mask over the sprite of its surface, painted by a brush stamp along the
// fingers' paths once Init has run. The surface material ("ScratchCard/Mask") gets the mask as
// "_MaskTex", so the software renderer draws rubbed texels transparent. The mask has one pixel per
// sprite pixel (sides at most ScratchMask::kMaxSide); the brush stamp is the brush material's main
// texture at BrushSize times its pixel size, or a disc of BrushStamp::kDefaultDiameter × BrushSize.
class ScratchCard : public Component {
 public:
  // The surface: its SpriteRenderer is the sprite that is rubbed. Null: the card's own transform.
  Ref<Transform> SurfaceTransform() const { return surface_; }
  void SetSurfaceTransform(Ref<Transform> surface) { surface_ = std::move(surface); }
  const std::shared_ptr<Material>& SurfaceMaterial() const { return surfaceMaterial_; }
  void SetSurfaceMaterial(std::shared_ptr<Material> material);
  const std::shared_ptr<Material>& BrushMaterial() const { return brushMaterial_; }
  void SetBrushMaterial(std::shared_ptr<Material> material) { brushMaterial_ = std::move(material); }
  float BrushSize() const { return brushSize_; }
  // A size that is not a positive finite number is refused with a log line.
  void SetBrushSize(float size);
  ScratchMode Mode() const { return mode_; }
  void SetMode(ScratchMode mode) { mode_ = mode; }
  void SetRenderType(ScratchCardRenderType type, Ref<Camera> camera);
  // Null until a render type was set.
  ScratchData* Data() { return hasData_ ? &data_ : nullptr; }

  // Offset in sprite pixels added to every painting point.
  const Vector2& ScratchOffset() const { return scratchOffset_; }
  void SetScratchOffset(const Vector2& offset) { scratchOffset_ = offset; }
  void SetScratchOffsetX(float x) { scratchOffset_.x = x; }
  // When set, painting happens only while it is selected.
  Ref<TouchSelectable> selectable;

  // (Re)creates the mask (untouched) and its texture for the surface's sprite and raises
  // OnRenderTextureInitialized; from then on the card paints along the fingers. False, with a log
  // line, without a surface sprite, or when a handler destroyed the card.
  bool Init();
  bool IsInitialized() const { return initialized_; }
  // Whole mask rubbed (Fill) or untouched (Clear); progressUpdate asks the progress component to
  // recompute at the end of the frame.
  void Fill(bool progressUpdate = true);
  void Clear(bool progressUpdate = true);
  // A new, untouched mask texture (raises OnRenderTextureInitialized).
  void ResetRenderTexture();

  // Paints one brush stamp at a mask pixel, and a line of stamps close enough to leave no gaps.
  void ScratchAt(const Vector2& maskPixel);
  void ScratchLine(const Vector2& fromMaskPixel, const Vector2& toMaskPixel);
  // Mask pixel under a screen point (through the scratch data's camera); false without a camera or
  // surface sprite.
  bool ScreenToMaskPixel(const Vector2& screen, Vector2& maskPixel) const;

  const ScratchMask& Mask() const { return mask_; }
  // Which mask pixels take part in the rubbed share (see ScratchMask::SetCounted).
  bool SetCountedPixels(std::vector<std::uint8_t> counted) { return mask_.SetCounted(std::move(counted)); }
  const std::shared_ptr<RenderTexture>& MaskTexture() const { return maskTexture_; }
  // Changes whenever the mask changed with a progress update asked (painting always asks).
  uint64_t PaintSerial() const { return paintSerial_; }
  // Changes whenever the mask is made anew (Init, ResetRenderTexture).
  uint64_t MaskSerial() const { return maskSerial_; }
  // The sprite renderer of the surface (null without one).
  SpriteRenderer* SurfaceRenderer() const;

  // Raised with the new mask texture by Init and ResetRenderTexture.
  Event<std::shared_ptr<RenderTexture>> OnRenderTextureInitialized;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  struct Track {
    uint64_t serial;
    Vector2 last;
  };
  bool MakeMaskTexture();
  void Mirror(const ScratchMask::Region& region);
  void MirrorAll();
  const BrushStamp& Brush();
  void Stamp(const Vector2& maskPixel);

  Ref<Transform> surface_;
  std::shared_ptr<Material> surfaceMaterial_;
  std::shared_ptr<Material> brushMaterial_;
  float brushSize_ = 1.0f;
  ScratchMode mode_ = ScratchMode::Erase;
  ScratchData data_;
  bool hasData_ = false;
  Vector2 scratchOffset_{0.0f};
  bool initialized_ = false;
  ScratchMask mask_;
  std::shared_ptr<RenderTexture> maskTexture_;
  uint64_t paintSerial_ = 0;
  uint64_t maskSerial_ = 0;
  bool paintedThisStep_ = false;
  BrushStamp brush_;
  std::shared_ptr<Texture> brushSource_;  // held, so a new texture at the same address is never taken for it
  float brushSourceSize_ = 0.0f;
  bool brushMade_ = false;
  std::vector<Track> tracks_, nextTracks_;
};

}  // namespace Engine
