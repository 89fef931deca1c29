#pragma once
#include "engine/render/material.hpp"

namespace Engine {

// The surface shader of the scratch card draws its sprite through a mask: the material's
// "_MaskTex" alpha is the rubbed share of each texel. Returns how much of the sprite shows at
// normalized sprite coordinates (1 for any other material, or without a mask).
bool HasSurfaceMask(const Material& material);
float SurfaceMaskVisibility(const Material& material, float u, float v);

}  // namespace Engine
