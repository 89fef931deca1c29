#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"

namespace Kel::Inspector {

// Authoring tool: gives renderers the sprite of their object's name, and reverses child order.
class FillSpriteRenderer : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::SpriteRenderer>> spriteRenderers;
  std::vector<std::shared_ptr<Engine::Sprite>> sprites;
  Engine::Ref<Engine::Transform> root;

  // Each renderer shows the sprite named like its object, case ignored; the last match wins.
  void FillSprites();
  // Reverses the children of root, writing each target index to the error log as it goes.
  void FlipChildIndex();
  void SetSpriteRenderers(std::vector<Engine::Ref<Engine::SpriteRenderer>> renderers) {
    spriteRenderers = std::move(renderers);
  }
  bool WantsFrameSteps() const override { return false; }
};

}  // namespace Kel::Inspector
