#include "visualflow/drag/header_graphic.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"

namespace VisualFlow::Drag {

void BaseHeaderGraphic::Awake() {
  trans = customPivot ? customPivot : Engine::RefTo(&GetTransform());
  SetActive(false);
}

Engine::Vector3 BaseHeaderGraphic::Center() const { return trans->Position(); }

Engine::Bounds MeshHeader::GraphicBounds() const { return meshRenderer->GetBounds(); }

void MeshHeader::SetActive(bool active) { GetSceneObject().SetActive(active); }

Engine::Bounds SpriteHeader::GraphicBounds() const { return spriteRenderer->GetBounds(); }

void SpriteHeader::SetActive(bool active) {
  // Called from the creation step too, where a template without its renderer must not break the spawn.
  if (auto* renderer = spriteRenderer.TryGet())
    renderer->SetEnabled(active);
  else
    Engine::Log::Warning("SpriteHeader: spriteRenderer is not set on " + GetSceneObject().Name());
}

}  // namespace VisualFlow::Drag
