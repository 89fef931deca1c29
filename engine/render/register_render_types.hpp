#pragma once

namespace Engine {

class TypeRegistry;

// Render data types, their enums and the texture and sprite loaders (PNG files as Texture2D; a
// PNG as one centred sprite at 100 pixels per unit, or a sheet's sprites by "sheet[name]").
// Called by RegisterEngineTypes.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace Engine
