/*
 * Describes the two fade steps to the type registry, giving each a type name, its base and its
 * fields bound by name to members.
 */
#include "visualflow/sprites/register_sprite_types.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/registry/type_builder.hpp"
#include "visualflow/sprites/fades.hpp"

namespace VisualFlow::Sprites {

void RegisterSpriteTypes(Engine::TypeRegistry& r) {
  using Actions::VisualAction;
  // The registered names are plain strings: renaming a C++ member does not change them, but
  // changing a string breaks data that uses the old name.
  r.Register<FadeImage>("VisualFlow.Sprites.FadeImage")
      .Base<VisualAction>()
      .Field("target", &FadeImage::target)
      .Field("startAlpha", &FadeImage::startAlpha)
      .Field("endAlpha", &FadeImage::endAlpha)
      .Field("ease", &FadeImage::ease)
      .Field("duration", &FadeImage::duration);
  // Shares no field list with FadeImage, so a field added to both classes must be added in both
  // places.
  r.Register<FadeSprite>("VisualFlow.Sprites.FadeSprite")
      .Base<VisualAction>()
      .Field("target", &FadeSprite::target)
      .Field("startAlpha", &FadeSprite::startAlpha)
      .Field("endAlpha", &FadeSprite::endAlpha)
      .Field("ease", &FadeSprite::ease)
      .Field("duration", &FadeSprite::duration)
      .Field("fadeSound", &FadeSprite::fadeSound);
}

}  // namespace VisualFlow::Sprites
