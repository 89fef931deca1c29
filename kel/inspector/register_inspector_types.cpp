/*
 * Gives the type registry the string names and member pointers of the sprite filling component and
 * the scene reference.
 */
#include "kel/inspector/register_inspector_types.hpp"

#include "engine/registry/type_builder.hpp"
#include "kel/inspector/asset_path.hpp"
#include "kel/inspector/fill_sprite_renderer.hpp"

namespace Kel::Inspector {

void RegisterInspectorTypes(Engine::TypeRegistry& registry) {
  // The names are plain strings, so renaming a C++ member leaves its registered name unchanged.
  // SetSpriteRenderers is not registered.
  registry.Register<FillSpriteRenderer>("Kel.Inspector.FillSpriteRenderer")
      .Field("spriteRenderers", &FillSpriteRenderer::spriteRenderers)
      .Field("sprites", &FillSpriteRenderer::sprites)
      .Field("root", &FillSpriteRenderer::root)
      .Method("FillSprites", &FillSpriteRenderer::FillSprites)
      .Method("FlipChildIndex", &FillSpriteRenderer::FlipChildIndex);
  // Only the stored fields are declared, not the accessors; isInBuild is derived from
  // m_BuildIndex.
  registry.Register<SceneReference>("Kel.Inspector.SceneReference")
      .Field("m_Name", &SceneReference::m_Name)
      .Field("m_Path", &SceneReference::m_Path)
      .Field("m_BuildIndex", &SceneReference::m_BuildIndex);
}

}  // namespace Kel::Inspector
