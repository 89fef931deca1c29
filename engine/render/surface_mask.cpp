/*
 * Tells how much of a masked sprite shows at a point, falling back to fully visible whenever there
 * is no usable mask.
 */
#include "engine/render/surface_mask.hpp"

#include <algorithm>

namespace Engine {

bool HasSurfaceMask(const Material& material) { return material.ShaderName() == "ScratchCard/Mask"; }

float SurfaceMaskVisibility(const Material& material, float u, float v) {
  if (!HasSurfaceMask(material)) return 1.0f;
  const auto texture = material.GetTexture("_MaskTex");
  if (!texture) return 1.0f;
  const Texture2D* pixels = dynamic_cast<const Texture2D*>(texture.get());
  // A render target without a buffer counts as unrubbed; asking for ColorBuffer without this test
  // would allocate one.
  if (auto* rt = dynamic_cast<RenderTexture*>(texture.get())) pixels = rt->IsCreated() ? &rt->ColorBuffer() : nullptr;
  if (!pixels) return 1.0f;
  // Staying below 1 keeps the right and top edges from wrapping to texel 0 under Repeat. An alpha
  // of 51 means 0.2 rubbed and 0.8 visible.
  const float rubbed =
      static_cast<float>(pixels->SampleNearest(std::clamp(u, 0.0f, 0.9999f), std::clamp(v, 0.0f, 0.9999f)).a) / 255.0f;
  return 1.0f - rubbed;
}

}  // namespace Engine
