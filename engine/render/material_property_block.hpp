#pragma once
#include "engine/render/shader_properties.hpp"

namespace Engine {

// Per-renderer property values laid over its shared material without copying the material.
// A plain value: renderers store a copy (GetPropertyBlock fills one, SetPropertyBlock takes one).
class MaterialPropertyBlock : public ShaderProperties {};

}  // namespace Engine
