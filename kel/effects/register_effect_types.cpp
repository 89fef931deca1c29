/*
 * Registers the trail effect under a fixed type name, with its _maxTransparency field and
 * ResetTexture method reachable through the registry.
 */
#include "kel/effects/register_effect_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/effects/clear_flags_image_effect.hpp"

namespace Kel::Effects {

void RegisterEffectTypes(Engine::TypeRegistry& registry) {
  registry.Register<ClearFlagsImageEffect>("Kel.Effects.ClearFlagsImageEffect")
      .Field("_maxTransparency", &ClearFlagsImageEffect::_maxTransparency)
      .Method("ResetTexture", &ClearFlagsImageEffect::ResetTexture);
}

}  // namespace Kel::Effects
